#pragma once

#include "characters/stick_component.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "feedback/explosion_fx.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "shooting/projectiles/bullet_base_d2d.h"

#include <string>
#include <type_traits>
#include <vector>

namespace game::testing {

/// An explosion that records where, when and how large it was asked to explode, and carves and pushes nothing,
/// so a test sees every explosion of a projectile.
class CountingExplosion final : public D2DExplosionHDX {
 public:
  GAME_COMPONENT_INLINE(CountingExplosion)
  void Explode(Vector2 position) override {
    at.push_back(position);
    times.push_back(Time::time());
    sizes.push_back(StampSize);
  }
  std::vector<Vector2> at;
  std::vector<float> times;
  std::vector<Vector2> sizes;
};

/// Gives BULLET a counting explosion in place of its own.
inline CountingExplosion* CountExplosions(BulletBaseD2D& bullet) {
  auto* counter = bullet.gameObject().AddComponent<CountingExplosion>();
  bullet.explosion = counter;
  return counter;
}

/// How a hand-made projectile is put together.
struct BulletParts {
  float radius = 0.1f;
  bool trigger = false;
  float gravityScale = 1.0f;
  /// Turns the scene objects of the build into a template (inactive, for pools and child templates).
  bool asTemplate = false;
  std::string name = "bullet";
};

/// Puts a projectile together on ROOT as a template would: body, circle collider, the physics component
/// (PHYSICS, so a kind can bring its own), the kind KIND, an explosion, effects with a small explosion and a
/// trail, and a model child; a kind that sticks also gets its joint and StickComponent. Answers the kind.
template <class Kind, class Physics = BulletPhysicComponent>
Kind* AssembleBullet(SceneObject& root, const BulletParts& parts = {}) {
  static_assert(std::is_base_of_v<BulletBaseD2D, Kind>);
  auto* body = root.AddComponent<Rigidbody2D>();
  body->SetGravityScale(parts.gravityScale);
  body->SetCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  auto* collider = root.AddComponent<CircleCollider2D>(parts.radius);
  collider->SetTrigger(parts.trigger);
  auto* physics = root.AddComponent<Physics>();
  physics->_rb2D = body;
  physics->_collider = collider;
  auto* kind = root.AddComponent<Kind>();
  auto* explosion = root.AddComponent<D2DExplosionHDX>();
  auto* fx = root.AddComponent<BulletFXComponent>();
  SceneObject* model = SceneObject::Create("Model", &root.transform());
  SceneObject* trail = SceneObject::Create("Trail", &root.transform());
  ExplosionLook look;
  look.size = 0.3f;
  fx->fxExplode = BuildExplosionFX(&root.transform(), look);
  fx->fxTrail = trail;
  kind->_physicComponent = physics;
  kind->_fxComponent = fx;
  kind->_rendererObject = model;
  kind->explosion = explosion;
  if constexpr (requires { kind->stick; }) {
    auto* joint = root.AddComponent<FixedJoint2D>();
    auto* stick = root.AddComponent<StickComponent>();
    stick->_rb2D = body;
    stick->joint2D = joint;
    kind->stick = stick;
  }
  return kind;
}

/// A projectile in the scene at AT, as the pool hands it out before a shot: woken.
template <class Kind, class Physics = BulletPhysicComponent>
Kind* MakeBullet(Vector2 at, const BulletParts& parts = {}) {
  SceneObject* root = parts.asTemplate ? SceneObject::CreateTemplate(parts.name) : SceneObject::Create(parts.name);
  root->transform().SetPosition(Vector3{at.x, at.y, 0.0f});
  Kind* kind = AssembleBullet<Kind, Physics>(*root, parts);
  if (!parts.asTemplate) kind->EnableBullet(true);
  return kind;
}

}  // namespace game::testing
