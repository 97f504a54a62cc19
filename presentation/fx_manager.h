#pragma once

#include "platform/scene/component.h"

namespace game {

/// The coin and victory effects. The coin images, their pool and the
/// effects themselves arrive with the effects work.
class FXManager : public Component {
 public:
  GAME_COMPONENT(FXManager)

  /// Builds the coin image pool; second step of the gameplay scene's
  /// initialisation. There is no coin image template yet, so the pool stays empty.
  void InitCoinsImageQueue();
};

}  // namespace game
