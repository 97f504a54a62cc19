#pragma once

#include "platform/scene/component.h"

#include <functional>

namespace game {

/// Small helpers on components.
class ComponentExtension {
 public:
  /// Runs ACTION after SECONDS of real time (the time scale does not stretch
  /// it), as a routine of COMPONENT: it is dropped if the component is
  /// disabled or destroyed first. Answers the routine, empty when the
  /// component is not active and enabled.
  static RoutineHandle CallWithDelay(Component& component, float seconds, std::function<void()> action);
};

}  // namespace game
