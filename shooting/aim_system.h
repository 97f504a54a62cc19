#pragma once

#include "platform/scene/component.h"

namespace game {

/// Aiming help: the predicted trajectory line and the body's aim rotation,
/// both arriving with the shooting work; today it only takes its place in
/// the initialisation.
class AimSystem : public Component {
 public:
  GAME_COMPONENT(AimSystem)

  ///  the trajectory line and the aim rotation, which arrive with the shooting work.:Sixth step of the gameplay scene's
  ///  initialisation.
  void Init();
};

}  // namespace game
