/*
 * Keeps the hinge's limits and motor in the component and has PhysicsAccess apply each change. The
 * setters do not go through Remake(), unlike those of the joint base.
 */
#include "platform/physics/hinge_joint2d.h"

#include "platform/physics/box2d/box2d_world.h"
#include "platform/physics/detail/setter_checks.h"

namespace game {

using detail::CheckFinite;
using detail::PhysicsAccess;

void HingeJoint2D::SetUseLimits(bool use) {
  // Stored before the call, because PhysicsAccess is handed only the component and no value.
  useLimits_ = use;
  PhysicsAccess::ApplyHingeUseLimits(*this);
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
  // Packing both limits into one Vector2 lets a single check cover them; the warning then shows
  // the pair, such as (-45, inf).
  if (!CheckFinite(this, "HingeJoint2D.SetLimits", "the limits", Vector2{limits.min, limits.max})) return;
  limits_ = limits;
  PhysicsAccess::ApplyHingeLimits(*this);
}

void HingeJoint2D::SetUseMotor(bool use) {
  useMotor_ = use;
  PhysicsAccess::ApplyHingeUseMotor(*this);
}

void HingeJoint2D::SetMotor(JointMotor2D motor) {
  if (!CheckFinite(this, "HingeJoint2D.SetMotor", "the motor speed and torque",
                   Vector2{motor.motorSpeed, motor.maxMotorTorque})) {
    return;
  }
  motor_ = motor;
  PhysicsAccess::ApplyHingeMotor(*this);
}

float HingeJoint2D::jointAngle() const { return PhysicsAccess::HingeAngle(*this); }

}  // namespace game
