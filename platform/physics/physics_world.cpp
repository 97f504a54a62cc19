/*
 * Wraps one physics implementation and hands its work to PhysicsAccess, while keeping track of
 * which world is current. A new world becomes current and remembers the one before it, so nested
 * worlds should end in reverse order of creation. Step applies a requested rebuild before it
 * advances, and StateHash condenses a snapshot into one number for comparing runs.
 */
#include "platform/physics/physics_world.h"

#include "platform/base/log.h"
#include "platform/physics/box2d/box2d_world.h"
#include "platform/physics/detail/setter_checks.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace game {

using detail::PhysicsAccess;

namespace {

PhysicsWorld* currentWorld = nullptr;

// A layer indexes a row of the collision matrix and is also a shift count within a 32-bit row, so
// anything outside 0..31 must be stopped first.
bool ValidLayer(int layer) { return layer >= 0 && layer <= 31; }

}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(PhysicsAccess::NewWorld()), previous_(currentWorld) { currentWorld = this; }

PhysicsWorld::~PhysicsWorld() {
  PhysicsAccess::DeleteWorld(impl_);
  // A world that is no longer current leaves the newer one in place.
  if (currentWorld == this) currentWorld = previous_;
}

PhysicsWorld* PhysicsWorld::Current() { return currentWorld; }

void PhysicsWorld::Step(float seconds) {
  // The rebuild waits for the start of a step, so several requests before it cost one rebuild. It
  // may return a different implementation, so don't keep the old impl_ pointer across a step.
  if (rebuildPending_) {
    rebuildPending_ = false;
    impl_ = PhysicsAccess::RebuildWorld(impl_);
  }
  PhysicsAccess::Step(*impl_, seconds);
}

void PhysicsWorld::Rebuild() { rebuildPending_ = true; }

std::vector<PhysicsBodySnapshot> PhysicsWorld::Snapshot() const { return PhysicsAccess::Snapshot(*impl_); }

std::uint64_t PhysicsWorld::StateHash() const {
  // FNV-1a over the bit patterns, so that any difference at all shows.
  std::uint64_t hash = 1469598103934665603ull;
  // Each byte is XORed in before the multiplication, which wraps modulo 2^64. Order therefore
  // matters: the same bodies listed in another order will generally hash differently.
  auto bytes = [&hash](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash ^= p[i];
      hash *= 1099511628211ull;
    }
  };
  // Hashes the representation rather than the value: 0.0f and -0.0f compare equal but give
  // different bytes.
  auto number = [&bytes](float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    bytes(&bits, sizeof bits);
  };
  for (const PhysicsBodySnapshot& b : Snapshot()) {
    // Fields are fed one by one, so padding inside the snapshot struct never reaches the hash.
    const auto type = static_cast<std::uint8_t>(b.type);
    const auto awake = static_cast<std::uint8_t>(b.awake ? 1 : 0);
    bytes(&type, 1);
    bytes(&awake, 1);
    bytes(&b.shapes, sizeof b.shapes);
    bytes(&b.shapeHash, sizeof b.shapeHash);
    bytes(&b.dynamicsHash, sizeof b.dynamicsHash);
    for (const float f : {b.position.x, b.position.y, b.angle, b.velocity.x, b.velocity.y, b.angularVelocity}) {
      number(f);
    }
  }
  return hash;
}

Vector2 PhysicsWorld::gravity() const { return PhysicsAccess::Gravity(*impl_); }

void PhysicsWorld::SetGravity(Vector2 gravity) {
  if (!detail::CheckFinite(nullptr, "PhysicsWorld.SetGravity", "the gravity", gravity)) return;
  PhysicsAccess::SetGravity(*impl_, gravity);
}

int PhysicsWorld::velocityIterations() const { return PhysicsAccess::SettingsOf(*this).velocityIterations; }
void PhysicsWorld::SetVelocityIterations(int iterations) {
  // Zero and negative counts are stored as 1.
  PhysicsAccess::SettingsOf(*this).velocityIterations = std::max(1, iterations);
}
int PhysicsWorld::positionIterations() const { return PhysicsAccess::SettingsOf(*this).positionIterations; }
void PhysicsWorld::SetPositionIterations(int iterations) {
  PhysicsAccess::SettingsOf(*this).positionIterations = std::max(1, iterations);
}

float PhysicsWorld::timeStep() const {
  const Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->time().fixedDeltaTime : PHYSICS_TIME_STEP;
}

bool PhysicsWorld::queriesHitTriggers() const { return PhysicsAccess::SettingsOf(*this).queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool hit) { PhysicsAccess::SettingsOf(*this).queriesHitTriggers = hit; }

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error("IgnoreLayerCollision: layers must be 0..31");
    return;
  }
  auto& m = PhysicsAccess::SettingsOf(*this).collisionMatrix;
  const auto a = static_cast<std::size_t>(layerA);
  const auto b = static_cast<std::size_t>(layerB);
  // A set bit means the two layers collide. Both rows change together, which keeps the matrix
  // symmetric: ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  if (ignore) {
    m[a] &= ~(1u << layerB);
    m[b] &= ~(1u << layerA);
  } else {
    m[a] |= 1u << layerB;
    m[b] |= 1u << layerA;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  // One row is enough because the setter writes both. An invalid layer has already answered false,
  // without the error the setter logs.
  return ((PhysicsAccess::SettingsOf(*this).collisionMatrix[static_cast<std::size_t>(layerA)] >> layerB) & 1u) == 0;
}

int PhysicsWorld::OverlapCircle(Vector2 point, float radius, std::span<Collider2D*> results, int layerMask) const {
  return PhysicsAccess::OverlapCircle(*impl_, point, radius, results, layerMask);
}

RaycastHit2D PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) const {
  return PhysicsAccess::Raycast(*impl_, origin, direction, distance, layerMask);
}

int PhysicsWorld::bodyCount() const { return PhysicsAccess::BodyCount(*impl_); }
int PhysicsWorld::MovingBodyCount(float linearSpeed, float angularSpeed, float floorY) const {
  return PhysicsAccess::MovingBodyCount(*impl_, linearSpeed, angularSpeed, floorY);
}
float PhysicsWorld::LowestStaticY() const { return PhysicsAccess::LowestStaticY(*impl_); }
int PhysicsWorld::stepCount() const { return PhysicsAccess::SettingsOf(*this).steps; }

}  // namespace game
