#pragma once

#include "platform/scene/component.h"

namespace game {

/// Turns its object clockwise for ever, one turn per durationOneRound seconds.
class RotateSelfUI : public Component {
 public:
  GAME_COMPONENT(RotateSelfUI)

  void Start() override;

  /// Seconds per turn; set with the scene.
  float durationOneRound = 4.0f;
};

}  // namespace game
