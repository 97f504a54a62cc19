#include "platform/physics/joint2d.h"

#include "platform/physics/box2d/box2d_world.h"
#include "platform/physics/detail/setter_checks.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"

namespace game {

using detail::CheckFinite;
using detail::PhysicsAccess;

// A copy keeps the anchors and the connected body (Instantiate redirects it
// when the body was copied too) and makes its own joint when enabled.
Joint2D::Joint2D(const Joint2D& other)
    : Component(other),
      connectedBody_(other.connectedBody_),
      hasConnectedBody_(other.hasConnectedBody_),
      anchor_(other.anchor_),
      connectedAnchor_(other.connectedAnchor_),
      autoConfigure_(other.autoConfigure_),
      configured_(other.configured_),
      enableCollision_(other.enableCollision_) {}

Joint2D::~Joint2D() { PhysicsAccess::DestroyJoint(*this); }

void Joint2D::OnEnable() { PhysicsAccess::RequestJoint(*this); }
void Joint2D::OnDisable() { PhysicsAccess::DestroyJoint(*this); }

void Joint2D::Remake() {
  if (isActiveAndEnabled()) PhysicsAccess::RequestJoint(*this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_ = body;
  hasConnectedBody_ = body != nullptr;
  Remake();
}

void Joint2D::SetAnchor(Vector2 anchor) {
  if (!CheckFinite(this, "Joint2D.SetAnchor", "the anchor", anchor)) return;
  anchor_ = anchor;
  Remake();
}

void Joint2D::SetConnectedAnchor(Vector2 anchor) {
  if (!CheckFinite(this, "Joint2D.SetConnectedAnchor", "the connected anchor", anchor)) return;
  connectedAnchor_ = anchor;
  autoConfigure_ = false;
  configured_ = true;
  Remake();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool automatic) {
  if (autoConfigure_ == automatic) return;
  autoConfigure_ = automatic;
  // Switching it off keeps what was computed; switching it on recomputes now.
  if (automatic) Remake();
}

void Joint2D::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Remake();
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

}  // namespace game
