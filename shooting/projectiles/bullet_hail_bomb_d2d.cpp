/*
 * Watches the bomb's vertical speed and, once it stops rising, starts a routine that explodes the
 * bomb and spawns its children one after another. The routine runs on the scene, so it outlasts
 * the bomb's flight. Waking or resting the bomb goes through Reset, which destroys the children
 * listed so far.
 */
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"

#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/base/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "shooting/projectiles/bullet_hail_bomb_child.h"

namespace game {

GAME_COMPONENT_IMPL(BulletHailBombD2D)

void BulletHailBombD2D::Update() {
  // Both flags matter: hasDetach blocks a second split while the bomb is still active, and
  // isActive blocks it once resting has cleared hasDetach.
  if (!isActive || hasDetach || !_physicComponent) return;
  if (_physicComponent->GetCurrentVelocity().y <= 0.0f) Detach();
}

void BulletHailBombD2D::EnableBullet(bool enable) {
  BulletBaseD2D::EnableBullet(enable);
  Reset();
}

void BulletHailBombD2D::Reset() {
  ClearChild();
  hasDetach = false;
}

void BulletHailBombD2D::Detach() {
  // A step of the scene: the children keep coming while the bomb itself rests.
  Async::Run(DropHail(this), gameObject().scene());
}

void BulletHailBombD2D::ClearChild() {
  for (const Ref<BulletHailBombChild>& child : childList) {
    if (child) Destroy(&child->gameObject());
  }
  childList.clear();
}

Routine BulletHailBombD2D::DropHail(Ref<BulletHailBombD2D> self) {
  self->hasDetach = true;
  // Resting after the explosion runs Reset, which clears hasDetach again; the bomb is no longer in flight then.
  self->BulletBaseD2D::Explode(self->transform().position());
  self->childList.clear();
  for (int i = 0; i < self->childBombAmount; ++i) {
    co_await WaitForSeconds(CHILD_INTERVAL);
    // The bomb or its template may have been destroyed during the wait, so both are checked again
    // before each child.
    if (!self || !self->bulletChildTemplate) co_return;
    const Vector3 bomb = self->transform().position();
    // For a bomb at (2, 5) with the default ranges, the child appears at x between 1 and 3 and y
    // 4.5, so its launch direction always points downwards.
    const Vector3 at{bomb.x + Random::Range(self->rangeXLeft, self->rangeXRight), bomb.y + self->depthY, 0.0f};
    BulletHailBombChild* child = Instantiate(*self->bulletChildTemplate, &self->transform());
    child->SetInfo(at, Vector3::zero());
    self->PassShooterTo(*child);
    self->cachedChild = child;
    child->Fire(Vector2(at - bomb).Normalized(), CHILD_FORCE);
    self->childList.emplace_back(child);
  }
}

}  // namespace game
