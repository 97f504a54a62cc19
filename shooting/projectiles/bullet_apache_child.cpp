/*
 * Flies a small spinning rocket that is destroyed after use instead of being pooled. The base
 * class does the flight and the explosion; this code adds the spin and the two ways the object
 * ends, by a delay after the explosion or at once on the level reset.
 */
#include "shooting/projectiles/bullet_apache_child.h"

#include "core/event_dispatcher.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/scene/component_extension.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(BulletApacheChild)

void BulletApacheChild::OnEnable() {
  BulletBaseD2D::OnEnable();
  subscriptions_.Register(this, EventID::ResetDataLevel, &BulletApacheChild::HandleEventResetDataLevel);
}

void BulletApacheChild::OnDisable() {
  subscriptions_.RemoveAll();
  BulletBaseD2D::OnDisable();
}

void BulletApacheChild::HandleEventResetDataLevel(const EventParam& /*param*/) {
  // Put to rest first, so it is hidden and out of the simulation even if the object lasts a little
  // longer.
  EnableBullet(false);
  Destroy(&gameObject());
}

void BulletApacheChild::Explode(Vector3 explodePos) {
  BulletBaseD2D::Explode(explodePos);
  // The child is not pooled: it lives on only for its explosion effect to play out.
  ComponentExtension::CallWithDelay(*this, DESTROY_DELAY, [this] { Destroy(&gameObject()); });
}

void BulletApacheChild::Fire(Vector2 direction, float force) {
  BulletBaseD2D::Fire(direction, force);
  // The spin repeats forever, so the old one must end before another turns the same model.
  rotateTween.Kill();
  rotateTween = RotateIcon(direction.x < 0.0f);
}

Tween BulletApacheChild::RotateIcon(bool isFlyToLeft) { return SpinModel(_rendererObject, cachedRotZ, isFlyToLeft); }

}  // namespace game
