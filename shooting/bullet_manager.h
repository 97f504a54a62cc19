#pragma once

#include "platform/scene/component.h"

namespace game {

/// The projectile pool; its projectiles arrive with the projectile work, and
/// today it only takes its place in the initialisation.
class BulletManager : public Component {
 public:
  GAME_COMPONENT(BulletManager)

  /// Seventh step of the gameplay scene's initialisation.
  void Init();
};

}  // namespace game
