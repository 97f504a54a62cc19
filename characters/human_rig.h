#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Animator;
class CircleCollider2D;
class Collider2D;
class HingeJoint2D;
class ParticleSystem;
class Rigidbody2D;
class SceneObject;
class Transform;

/// Values set with the human templates.
struct HumanTemplateValues {
  /// Speeds per axis at or above which the player or an enemy dies, world units per second.
  float playerForceCanSuffer = 10.0f;
  float enemyForceCanSuffer = 10.0f;
  /// Radius of an enemy's dodge range, world units.
  float dodgeRangeRadius = 1.6f;

  static bool Load(HumanTemplateValues& out, std::string& error);
};

enum class HumanLook { Player, Enemy };

/// The scene objects of one human, built under a new inactive root (a template) named NAME.
struct HumanRig {
  SceneObject* root = nullptr;
  Rigidbody2D* mainBody = nullptr;
  Collider2D* mainCollider = nullptr;
  SceneObject* normalRenderObject = nullptr;
  SceneObject* animAndRagdollRenderObject = nullptr;
  Animator* animator = nullptr;
  Rigidbody2D* torsoBody = nullptr;
  std::vector<HingeJoint2D*> joints;
  Transform* gunTransform = nullptr;
  Transform* gunParentTransform = nullptr;
  Rigidbody2D* gunRigidBody = nullptr;
  Rigidbody2D* gunRigidBodyFake = nullptr;
  Collider2D* gunCollider = nullptr;
  ParticleSystem* fxBlood = nullptr;
  ParticleSystem* fxGunfire = nullptr;
  /// Enemies only (a trigger); null for the player.
  CircleCollider2D* dodgeRange = nullptr;
  std::vector<std::string> winAnimNames;
};

/// Every body starts as a standing human needs it: the main body dynamic with its collider; the ragdoll's bodies
/// static with joints and limb colliders off; the gun bodies static with the gun collider off.
HumanRig BuildHumanRig(const std::string& name, HumanLook look, int variant, const HumanTemplateValues& values,
                       std::uint64_t seed);

}  // namespace game
