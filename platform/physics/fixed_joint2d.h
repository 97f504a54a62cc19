#pragma once

#include "platform/physics/joint2d.h"

namespace game {

/// Holds the two bodies at their relative position and angle (a sticky bomb on
/// its target). Frequency 0 is rigid; above 0 the angle springs back.
class FixedJoint2D final : public Joint2D {
 public:
  GAME_COMPONENT_INLINE(FixedJoint2D)

  /// Hertz of the angular spring; 0 for a rigid hold.
  float frequency() const { return frequency_; }
  void SetFrequency(float hertz);
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float ratio);

 private:
  friend class detail::PhysicsAccess;

  float frequency_ = 0.0f;
  float dampingRatio_ = 0.0f;
};

}  // namespace game
