#pragma once

#include "feedback/physic_component_base.h"

namespace game {

/// A human's main body and collider.
class HumanPhysicComponent : public PhysicComponentBase {
 public:
  GAME_COMPONENT(HumanPhysicComponent)
};

}  // namespace game
