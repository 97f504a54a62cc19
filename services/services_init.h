#pragma once

#include "platform/scene/component.h"

namespace game {

/// Starts the makers' game services when its scene first runs.
class ServicesInit : public Component {
 public:
  GAME_COMPONENT_INLINE(ServicesInit)
  void Start() override;
};

}  // namespace game
