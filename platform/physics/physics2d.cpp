/*
 * Forwards the static settings and queries to whichever world is current. The world is looked up
 * again on every call, so creating or destroying one redirects the next call. Pair ignores are the
 * exception: they go straight to PhysicsAccess without asking for a world.
 */
#include "platform/physics/physics2d.h"

#include "platform/physics/box2d/box2d_world.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"

namespace game {

// Without a world the settings answer the values a new world would start with.

Vector2 Physics2D::gravity() {
  const PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : PHYSICS_DEFAULT_GRAVITY;
}

void Physics2D::SetGravity(Vector2 gravity) {
  // Without a world the value is dropped, not kept for a world made later.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(gravity);
}

float Physics2D::timeStep() {
  if (const PhysicsWorld* w = PhysicsWorld::Current()) return w->timeStep();
  // An engine without a world still answers its own step; the constant serves only when neither
  // exists.
  const Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->time().fixedDeltaTime : PHYSICS_TIME_STEP;
}

int Physics2D::velocityIterations() {
  const PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->velocityIterations() : PHYSICS_VELOCITY_ITERATIONS;
}

int Physics2D::positionIterations() {
  const PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->positionIterations() : PHYSICS_POSITION_ITERATIONS;
}

bool Physics2D::queriesHitTriggers() {
  const PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->queriesHitTriggers() : true;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetQueriesHitTriggers(hit);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  const PhysicsWorld* w = PhysicsWorld::Current();
  // No world means nothing is ignored, so the answer is false.
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  detail::PhysicsAccess::IgnoreCollision(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
  return detail::PhysicsAccess::CollisionIgnored(a, b);
}

int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results, int layerMask) {
  const PhysicsWorld* w = PhysicsWorld::Current();
  // Without a world the buffer stays untouched, so read only as many entries as the returned
  // count.
  return w ? w->OverlapCircle(point, radius, results, layerMask) : 0;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  const PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

// Null means either a miss or a static collider; test the hit itself to tell them apart.
Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace game
