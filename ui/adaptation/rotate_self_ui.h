#pragma once

#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

/// Turns its object clockwise while it is shown, one turn per durationOneRound seconds of game time. Each showing
/// turns from the rotation it was made with: how far it has turned says only how long it has been shown, not what
/// was shown before (the won panel's glow looks the same at each win).
class RotateSelfUI : public Component {
 public:
  GAME_COMPONENT(RotateSelfUI)

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  /// Seconds per turn; set with the scene.
  float durationOneRound = 4.0f;

 private:
  Vector3 restAngles_;
  /// Seconds shown since it was last enabled, within the turn.
  float turnedSeconds_ = 0.0f;
};

}  // namespace game
