#pragma once

#include <string_view>

namespace game {

class BulletBaseD2D;
class SceneObject;

/// Adds to OBJECT the projectile component whose class is named KINDCLASS ("BulletBaseD2D", "BulletApacheD2D",
/// "BulletApacheChild", "BulletGrenadeD2D", "BulletShortGunD2D", "BulletBurstD2D", "BulletDiggerD2D",
/// "BulletStickyD2D", "BulletBounceD2D", "BulletLaserD2D", "BulletHailBombD2D", "BulletHailBombChild"), so authored
/// data can name the kind a template carries. Answers the component, or null (nothing added) for another name.
BulletBaseD2D* AddBulletComponent(SceneObject& object, std::string_view kindClass);

}  // namespace game
