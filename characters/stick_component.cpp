/*
 * Holds a body to what it touched by switching on a fixed joint, and undoes that on Reset.
 * hasSticking makes the first Stick win until Reset clears it. Awake has to come before Reset,
 * which otherwise gives the body the default mass of 1 instead of its own.
 */
#include "characters/stick_component.h"

#include "platform/physics/collider2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(StickComponent)

namespace {

// The physics refuses a mass of 0; this is the lightest it keeps, so the stuck body drags nothing along.
constexpr float STUCK_MASS = 1e-6f;

}  // namespace

void StickComponent::Awake() {
  if (!_rb2D) _rb2D = GetComponent<Rigidbody2D>();
  if (!joint2D) joint2D = GetComponent<FixedJoint2D>();
  if (_rb2D) originMass = _rb2D->mass();
}

void StickComponent::Start() {
  if (joint2D) joint2D->SetEnabled(false);
}

void StickComponent::OnTriggerEnter2D(Collider2D& other) {
  if (isTesting && other.attachedRigidbody()) Stick(other);
}

void StickComponent::Stick(Collider2D& collider) {
  if (hasSticking) return;
  hasSticking = true;
  if (!joint2D) return;
  joint2D->SetEnabled(true);
  if (_rb2D) _rb2D->SetMass(STUCK_MASS);
  // The anchor is configured automatically while the body is being connected, so it matches the
  // present position; switching that off afterwards keeps it fixed there.
  joint2D->SetAutoConfigureConnectedAnchor(true);
  joint2D->SetConnectedBody(collider.attachedRigidbody());
  joint2D->SetAutoConfigureConnectedAnchor(false);
}

void StickComponent::Reset() {
  if (joint2D) {
    joint2D->SetAutoConfigureConnectedAnchor(true);
    joint2D->SetConnectedBody(nullptr);
  }
  if (_rb2D) _rb2D->SetMass(originMass);
  hasSticking = false;
  if (joint2D) joint2D->SetEnabled(false);
}

void StickComponent::Enable(bool enable) {
  if (joint2D) joint2D->SetEnabled(enable);
}

}  // namespace game
