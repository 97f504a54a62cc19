/*
 * Maps class names to functions that add the matching projectile component. AddBulletComponent
 * searches a fixed table, and each entry points to an instantiation of one template, so a new kind
 * needs its include and a table row.
 */
#include "shooting/projectiles/bullet_kind_factory.h"

#include "platform/scene/scene_object.h"
#include "shooting/projectiles/bullet_apache_child.h"
#include "shooting/projectiles/bullet_apache_d2d.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_bounce_d2d.h"
#include "shooting/projectiles/bullet_burst_d2d.h"
#include "shooting/projectiles/bullet_digger_d2d.h"
#include "shooting/projectiles/bullet_grenade_d2d.h"
#include "shooting/projectiles/bullet_hail_bomb_child.h"
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"
#include "shooting/projectiles/bullet_laser_d2d.h"
#include "shooting/projectiles/bullet_short_gun_d2d.h"
#include "shooting/projectiles/bullet_sticky_d2d.h"

#include <array>
#include <utility>

namespace game {

namespace {

using AddKind = BulletBaseD2D* (*)(SceneObject&);

// Returning the base pointer gives every kind the same signature, which lets the functions share
// one table; Kind must therefore derive from BulletBaseD2D.
template <class Kind>
BulletBaseD2D* Add(SceneObject& object) {
  return object.AddComponent<Kind>();
}

// The array size must match the rows: too many rows do not compile, while too few leave a trailing
// pair with an empty name and a null function.
constexpr std::array<std::pair<std::string_view, AddKind>, 12> KINDS = {{
    {"BulletBaseD2D", &Add<BulletBaseD2D>},
    {"BulletApacheD2D", &Add<BulletApacheD2D>},
    {"BulletApacheChild", &Add<BulletApacheChild>},
    {"BulletGrenadeD2D", &Add<BulletGrenadeD2D>},
    {"BulletShortGunD2D", &Add<BulletShortGunD2D>},
    {"BulletBurstD2D", &Add<BulletBurstD2D>},
    {"BulletDiggerD2D", &Add<BulletDiggerD2D>},
    {"BulletStickyD2D", &Add<BulletStickyD2D>},
    {"BulletBounceD2D", &Add<BulletBounceD2D>},
    {"BulletLaserD2D", &Add<BulletLaserD2D>},
    {"BulletHailBombD2D", &Add<BulletHailBombD2D>},
    {"BulletHailBombChild", &Add<BulletHailBombChild>},
}};

}  // namespace

BulletBaseD2D* AddBulletComponent(SceneObject& object, std::string_view kindClass) {
  for (const auto& [name, add] : KINDS) {
    // The whole name must match, including case.
    if (name == kindClass) return add(object);
  }
  return nullptr;
}

}  // namespace game
