#pragma once

#include "platform/scene/component.h"

namespace game {

/// Frames each level with the main camera. The framing, zooms and the
/// death close-up arrive with the camera work.
class ResposiveCamera : public Component {
 public:
  GAME_COMPONENT(ResposiveCamera)

  /// Fourth step of the gameplay scene's initialisation.
  void Init();
};

}  // namespace game
