/*
 * Supplies do-nothing defaults for the projectile hooks: setup, firing, collision and explosion. A
 * kind of projectile overrides the hooks it needs, as the laser does with Fire, and the rest stay
 * without effect.
 */
#include "shooting/bullet_base_d2d.h"

#include "platform/scene/scene_object.h"
#include "shooting/bullet_fx_component.h"
#include "shooting/bullet_physic_component.h"
#include "shooting/d2d_explosion_hdx.h"

namespace game {

GAME_COMPONENT_IMPL(BulletBaseD2D)

void BulletBaseD2D::SetInfo(Vector3, Vector3) {}
void BulletBaseD2D::EnableBullet(bool) {}
void BulletBaseD2D::HandleCollideWithBombMap(Collider2D&) {}
void BulletBaseD2D::Explode(Vector3) {}
void BulletBaseD2D::ExplodeImediatly() {}
void BulletBaseD2D::PlayExplodeSound() {}
// Triggers deliver a Collider2D and solid contacts a Collision2D, which is why the handlers below
// come in two overloads.
void BulletBaseD2D::OnTriggerEnter2D(Collider2D&) {}
void BulletBaseD2D::OnCollisionEnter2D(const Collision2D&) {}
void BulletBaseD2D::Fire(Vector2, float) {}
void BulletBaseD2D::HandleCollideWithNonDestructibleObject(Collider2D&) {}
void BulletBaseD2D::HandleCollideWithHuman(Collider2D&) {}
void BulletBaseD2D::HandleCollideWithGround(Collider2D&) {}
void BulletBaseD2D::HandleCollideWithBomb(Collider2D&) {}
void BulletBaseD2D::HandleCollideWithNonDestructibleObject(const Collision2D&) {}
void BulletBaseD2D::HandleCollideWithHuman(const Collision2D&) {}
void BulletBaseD2D::HandleCollideWithGround(const Collision2D&) {}
void BulletBaseD2D::HandleCollideWithBomb(const Collision2D&) {}
// The co_return is what makes this body a coroutine; it finishes without waiting or touching the
// projectile.
Routine BulletBaseD2D::ExplodeWithDelay(Ref<BulletBaseD2D>, float) { co_return; }

}  // namespace game
