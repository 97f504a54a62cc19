/*
 * Sets up small physics scenes for tests and records what the bodies in them run into. The fixture
 * ties an engine on a manual clock to a physics world, so simulated time passes only when a test
 * asks for frames or steps. The Make functions put objects into the scene, and a ContactLog added
 * to one of them keeps what its collision and trigger callbacks receive.
 */
#pragma once

#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <functional>
#include <string>
#include <vector>

namespace game::testing {

/// A headless engine with a physics world installed; frames of 1/60 s.
struct PhysicsFixture {
  ManualFrameClock clock;
  Engine engine{&clock};
  PhysicsWorld world;

  PhysicsFixture() { engine.SetPhysics(&world); }
  void Frames(int n) { engine.RunFrames(n, &clock); }
  /// Runs whole frames until N more physics steps have happened (at most one per frame).
  void Steps(int n) {
    // The target counts from the steps already done: at 5 steps, an N of 2 runs frames until the
    // count is 7. An N of zero runs none.
    const int target = world.stepCount() + n;
    while (world.stepCount() < target) engine.RunFrames(1, &clock);
  }
};

/// A static box: a collider with no Rigidbody2D.
inline SceneObject* MakeStaticBox(Vector2 center, Vector2 size, const std::string& name = "ground") {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition(center);
  o->AddComponent<BoxCollider2D>(size);
  return o;
}

inline SceneObject* MakeBall(Vector2 center, float radius, const std::string& name = "ball") {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition(center);
  o->AddComponent<Rigidbody2D>();
  o->AddComponent<CircleCollider2D>(radius);
  return o;
}

/// Records the contact and trigger begins its object receives.
class ContactLog : public Component {
 public:
  GAME_COMPONENT_INLINE(ContactLog)

  void OnCollisionEnter2D(const Collision2D& c) override {
    Entry e;
    e.other = c.collider ? c.collider->gameObject().name() : "";
    e.relativeVelocity = c.relativeVelocity;
    e.contactCount = c.contactCount;
    // Only the first contact point is kept; contactCount tells whether point and normal were
    // filled in at all.
    if (c.contactCount > 0) {
      e.point = c.contacts[0].point;
      e.normal = c.contacts[0].normal;
    }
    // In a contact the "other" body is the receiver's own, so this is its velocity at the time of
    // the callback, or zero when it has no body.
    e.ownVelocityNow = c.otherRigidbody ? c.otherRigidbody->velocity() : Vector2{};
    collisions.push_back(e);
    // Called after the entry is stored, so a callback finds this contact at the back of
    // collisions.
    if (onCollision) onCollision(c);
  }
  void OnTriggerEnter2D(Collider2D& other) override { triggers.push_back(other.gameObject().name()); }

  struct Entry {
    std::string other;
    Vector2 relativeVelocity;
    int contactCount = 0;
    Vector2 point;
    Vector2 normal;
    Vector2 ownVelocityNow;
  };
  std::vector<Entry> collisions;
  std::vector<std::string> triggers;
  std::function<void(const Collision2D&)> onCollision;
};

}  // namespace game::testing
