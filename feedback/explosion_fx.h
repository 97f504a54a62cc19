#pragma once

#include "util/color.h"

namespace game {

class ParticleSystem;
class Transform;

/// How one kind of explosion looks.
struct ExplosionLook {
  /// Scale of the fireball, 1 for a blast about two world units across.
  float size = 1.0f;
  Color flash{1.0f, 0.8f, 0.45f, 1.0f};
  /// The sparks' colours are drawn between these two.
  Color sparks = Color::FromBytes(255, 120, 30);
  Color sparksMax = Color::FromBytes(255, 224, 90);
};

/// An explosion effect under PARENT (a flash, smoke, sparks and debris), stopped until played. The returned root
/// system is the flash; the others are its children and are played with it.
ParticleSystem* BuildExplosionFX(Transform* parent, const ExplosionLook& look = {});

}  // namespace game
