#pragma once

#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

/// The player's character. Today it places itself for each level and turns
/// the first press on the tap-to-play area into the start of play; aiming,
/// shooting, ammunition and death arrive with the shooting and character work.
class Player : public Component {
 public:
  GAME_COMPONENT(Player)

  /// Fifth step of the gameplay scene's initialisation.
  void Init();
  /// Places the character at POS (local position) and records it, with the
  /// current local rotation, as the pose every reset restores. GROUNDCENTERPOS
  /// does not move it.
  void InitTransform(Vector3 pos, Vector3 groundCenterPos);

  /// A press on the tap-to-play area with no popup open starts play.
  void Update() override;

  Vector3 startPos() const { return startPos_; }

 private:
  Vector3 startPos_;
  Vector3 startRot_;
};

}  // namespace game
