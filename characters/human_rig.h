#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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

/// Layer of the ragdoll parts. Parts of one figure overlap at their joints, so
/// the layer does not collide with itself; the parts still land on everything else.
inline constexpr int HUMAN_RAGDOLL_LAYER = 9;

/// The weight and bend of one ragdoll part.
struct RagdollPartValues {
  /// Kilograms.
  float mass = 1.0f;
  /// Degrees the part may turn from its pose when the ragdoll takes over,
  /// relative to the part it hangs from (unused for the torso).
  float minAngle = 0.0f;
  float maxAngle = 0.0f;
};

/// One celebration state of the enemies and the pose it plays.
struct WinAnimValues {
  std::string name;
  /// Index into the celebration poses: 0 cheer, 1 fist pump, 2 dance, 3 disco.
  int pose = 0;
};

/// Values set with the human templates, from data/humans.json (read with the data reader).
struct HumanTemplateValues {
  /// Speeds per axis, world units per second, at which a human dies.
  float playerForceCanSuffer = 0.0f;
  float enemyForceCanSuffer = 0.0f;
  /// The standing body: kilograms, friction.
  float mainBodyMass = 1.0f;
  float mainBodyFriction = 0.6f;
  /// In FigurePart order (hips, torso, head, upper arm front, forearm front,
  /// upper arm back, forearm back, thigh front, shin front, thigh back, shin back).
  std::array<RagdollPartValues, 11> ragdollParts{};
  /// Damping per second of the limp body, and its friction and bounce on what it lands on.
  float ragdollLinearDrag = 0.0f;
  float ragdollAngularDrag = 0.0f;
  float ragdollFriction = 0.6f;
  float ragdollBounciness = 0.0f;
  /// The gun and its second body (kilograms), the gun's friction and bounce.
  float gunMass = 0.3f;
  float gunFakeMass = 0.05f;
  float gunFriction = 0.5f;
  float gunBounciness = 0.2f;
  float gunAngularDrag = 0.5f;
  /// World units around the enemy's chest in which a passing projectile makes it duck.
  float dodgeRangeRadius = 1.0f;
  std::vector<WinAnimValues> winAnims;

  /// Reads humans.json from the data folder; false with ERROR naming file, record and field, OUT untouched.
  static bool Load(HumanTemplateValues& out, std::string& error);
  /// As Load, from TEXT named FILE.
  static bool Parse(std::string_view text, const std::string& file, HumanTemplateValues& out, std::string& error);
};

enum class HumanLook { Player, Enemy };

/// The scene objects of one human, built under a new inactive root (a template) named NAME.
struct HumanRig {
  /// Main body: Rigidbody2D (dynamic) + main collider, tag "Human"; feet at its origin, facing +X.
  SceneObject* root = nullptr;
  Rigidbody2D* mainBody = nullptr;
  Collider2D* mainCollider = nullptr;
  /// The standing visual (sprites), holding the gun.
  SceneObject* normalRenderObject = nullptr;
  /// The animated and ragdoll visual.
  SceneObject* animAndRagdollRenderObject = nullptr;
  /// On the root, posing both visuals: states "idle", "happy_idle", "dancing_win",
  /// "Dodge Ducking", "Victory" and the enemies' win states; triggers of the same names.
  Animator* animator = nullptr;
  /// The ragdoll's torso (mainBodyRb2D).
  Rigidbody2D* torsoBody = nullptr;
  /// Hips, head, upper and lower arms, upper and lower legs: each on its own body,
  /// connected to the part it hangs from (the hips and the head to the torso).
  std::vector<HingeJoint2D*> joints;
  /// The gun and the hand holding it.
  Transform* gunTransform = nullptr;
  Transform* gunParentTransform = nullptr;
  Rigidbody2D* gunRigidBody = nullptr;
  Rigidbody2D* gunRigidBodyFake = nullptr;
  Collider2D* gunCollider = nullptr;
  /// The blood burst (on the ragdoll's torso) and the muzzle flash (at the muzzle).
  ParticleSystem* fxBlood = nullptr;
  ParticleSystem* fxGunfire = nullptr;
  /// Enemies only (trigger); null for the player.
  CircleCollider2D* dodgeRange = nullptr;
  /// The enemies' celebration states; empty for the player.
  std::vector<std::string> winAnimNames;
};

/// Builds a human template. Every body starts as the standing human needs it:
/// main body dynamic with its collider; ragdoll bodies static, joints and limb
/// colliders off; gun bodies static, gun collider off. VARIANT picks the
/// enemy's outfit; SEED the painting. Sets HUMAN_RAGDOLL_LAYER not to collide
/// with itself in the current physics world.
HumanRig BuildHumanRig(const std::string& name, HumanLook look, int variant, const HumanTemplateValues& values,
                       std::uint64_t seed);

/// Plays the systems in `followers` whenever `leader` starts a cycle, so one
/// Play() of the leader fires a whole effect (flash, sparks and smoke).
class ParticleChain : public Component {
 public:
  GAME_COMPONENT(ParticleChain)

  void LateUpdate() override;

  Ref<ParticleSystem> leader;
  std::vector<Ref<ParticleSystem>> followers;

 private:
  bool wasPlaying_ = false;
  float lastTime_ = 0.0f;
};

}  // namespace game
