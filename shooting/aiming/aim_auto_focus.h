#pragma once

#include "platform/scene/component.h"
#include "util/vector.h"

#include <vector>

namespace game {

/// The authored aim of the first levels, indexed by level number minus 1; set with the scene.
class AimAutoFocus : public Component {
 public:
  GAME_COMPONENT(AimAutoFocus)

  /// The body's local rotation (degrees) for a press that does not move; read up to level 10.
  std::vector<Vector3> autoFocusLocalEulerAngle;
  /// The aim-assist line's start direction, multiplied by the fire force; read up to level 3.
  std::vector<Vector2> eulerAngleAimAssist;
};

}  // namespace game
