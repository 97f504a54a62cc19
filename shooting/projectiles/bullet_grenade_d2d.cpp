#include "shooting/projectiles/bullet_grenade_d2d.h"

#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(BulletGrenadeD2D)

void BulletGrenadeD2D::Explode(Vector3 explodePos) { GrenadeExplode(explodePos); }

void BulletGrenadeD2D::HandleCollideWithBombMap(Collider2D& /*collider*/) { GrenadeExplode(transform().position()); }

void BulletGrenadeD2D::GrenadeExplode(Vector3 /*explodePos*/) {
  if (hasExploded) return;
  hasExploded = true;
  // A step of the scene, not of the grenade: the fuse burns on whatever happens to the component meanwhile, and
  // the routine looks again at the end.
  Async::Run(BurnFuse(this, delayExplodeGrenade), gameObject().scene());
}

Routine BulletGrenadeD2D::BurnFuse(Ref<BulletGrenadeD2D> self, float delay) {
  co_await WaitForSeconds(delay);
  if (self && self->isActive) self->BulletBaseD2D::Explode(self->transform().position());
}

}  // namespace game
