/*
 * Makes a projectile that spins in flight, sticks to what it touches, swells and then explodes. A
 * contact reaches StartExplode, which stops the spin, attaches the bomb and starts a delayed scale
 * tween whose completion calls the base explosion. Init must record the model's scale before the
 * first Reset, because Reset restores that value.
 */
#include "shooting/projectiles/bullet_sticky_d2d.h"

#include "characters/stick_component.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/physics/collider2d.h"
#include "platform/scene/component_extension.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BulletStickyD2D)

void BulletStickyD2D::EnableBullet(bool enable) {
  Reset();
  BulletBaseD2D::EnableBullet(enable);
}

void BulletStickyD2D::Init() {
  if (_rendererObject) originRendererScale = _rendererObject->transform().localScale();
}

void BulletStickyD2D::Fire(Vector2 direction, float force) {
  BulletBaseD2D::Fire(direction, force);
  transform().SetLocalEulerAngles(Vector3::zero());
  // The pooled bomb may still carry the spin of an earlier shot, which would turn the model
  // alongside the new one.
  rotateTween.Kill();
  rotateTween = RotateIcon(direction.x < 0.0f);
}

void BulletStickyD2D::Reset() {
  if (_rendererObject) _rendererObject->transform().SetLocalScale(originRendererScale);
  cachedRotZ = 0.0f;
  if (stick) stick->Reset();
}

void BulletStickyD2D::OnTriggerEnter2D(Collider2D& collider) {
  if (!collider.isTrigger()) StartExplode(collider);
}

void BulletStickyD2D::HandleCollideWithBombMap(Collider2D& collider) { StartExplode(collider); }

void BulletStickyD2D::StartExplode(Collider2D& collider) {
  // The first contact wins; later ones are ignored while the bomb is stuck, so one landing starts
  // one countdown.
  if (!stick || stick->hasSticking) return;
  rotateTween.Kill();
  stick->Stick(collider);
  ScaleUpThenExplode();
}

void BulletStickyD2D::ScaleUpThenExplode() {
  ComponentExtension::CallWithDelay(*this, SWELL_DELAY, [this] {
    if (!_rendererObject) return;
    // The target is a multiple of the recorded scale, not the current one, so swelling does not
    // build up over reuses.
    Tweens::DOScale(_rendererObject->transform(), originRendererScale * SWELL_SCALE, SWELL_DURATION).OnComplete([this] {
      // A level reset during the swell has put the bomb to rest; it must not go off where it rests.
      if (isActive) BulletBaseD2D::Explode(transform().position());
    });
  });
}

Tween BulletStickyD2D::RotateIcon(bool isFlyToLeft) { return SpinModel(_rendererObject, cachedRotZ, isFlyToLeft); }

}  // namespace game
