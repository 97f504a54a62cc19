#pragma once

#include "platform/scene/component.h"

namespace game {

/// The gun catalogue, the gun in the player's hands and firing, all arriving
/// with the gun work; today it only takes its place in the initialisation.
class GunManager : public Component {
 public:
  GAME_COMPONENT(GunManager)

  /// Eighth step of the gameplay scene's initialisation.
  void Init();
};

}  // namespace game
