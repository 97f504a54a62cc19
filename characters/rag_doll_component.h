#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <vector>

namespace game {

class HingeJoint2D;
class Rigidbody2D;

/// The jointed limbs of a human: held still while it stands, limp once it dies.
class RagDollComponent : public Component {
 public:
  GAME_COMPONENT(RagDollComponent)

  /// Counts the limbs of joint2DList and records their and the torso's local poses, which ResetState restores.
  void Init();
  /// Limbs and torso dynamic with joints and colliders on, each limb nudged a little so no two falls look
  /// alike; or everything static with joints and colliders off.
  void EnableRagdollState(bool enable);
  /// Torso and limbs back to their recorded local poses, the torso at rest.
  void ResetState();
  /// An impulse of FORCE on the torso.
  void AddForceMainBody(Vector2 force);

  std::vector<Ref<HingeJoint2D>> joint2DList;
  Ref<Rigidbody2D> mainBodyRb2D;
  std::vector<Vector3> startPosList;
  std::vector<Vector3> startRotList;
  Vector3 bodyStartPos;
  Vector3 bodyStartRot;
  int partAmount = 0;
  Vector2 cachedVector2;
};

}  // namespace game
