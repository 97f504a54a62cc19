/*
 * Stores the spring settings of the joint and remakes it after each accepted change.
 */
#include "platform/physics/fixed_joint2d.h"

#include "platform/physics/detail/setter_checks.h"

#include <algorithm>

namespace game {

using detail::CheckFinite;

void FixedJoint2D::SetFrequency(float hertz) {
  if (!CheckFinite(this, "FixedJoint2D.SetFrequency", "the frequency", hertz)) return;
  // Negative input is raised to 0, so -2 gives a rigid hold without a warning.
  frequency_ = std::max(0.0f, hertz);
  Remake();
}

void FixedJoint2D::SetDampingRatio(float ratio) {
  if (!CheckFinite(this, "FixedJoint2D.SetDampingRatio", "the damping ratio", ratio)) return;
  dampingRatio_ = std::max(0.0f, ratio);
  Remake();
}

}  // namespace game
