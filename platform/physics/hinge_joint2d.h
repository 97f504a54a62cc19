#pragma once

#include "platform/physics/joint2d.h"

namespace game {

/// Lets the two bodies turn about the anchor (ragdoll limbs), within limits when asked.
class HingeJoint2D final : public Joint2D {
 public:
  GAME_COMPONENT_INLINE(HingeJoint2D)

  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool use);
  JointAngleLimits2D limits() const { return limits_; }
  void SetLimits(JointAngleLimits2D limits);
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool use);
  JointMotor2D motor() const { return motor_; }
  void SetMotor(JointMotor2D motor);

  /// Current angle between the bodies in degrees, relative to the angle when the joint was made.
  float jointAngle() const;

 private:
  friend class detail::PhysicsAccess;

  bool useLimits_ = false;
  JointAngleLimits2D limits_;
  bool useMotor_ = false;
  JointMotor2D motor_;
};

}  // namespace game
