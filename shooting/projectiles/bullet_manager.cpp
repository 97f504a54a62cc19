/*
 * Keeps projectiles for reuse and counts the shots of a level. GetBullet hands out a resting
 * projectile or clones the template, while two events, subscribed only while the component is
 * enabled, count shots and put the whole pool to rest. A gun change needs both a new template and
 * ClearBulletPool, since pooled projectiles keep the kind they were cloned from.
 */
#include "shooting/projectiles/bullet_manager.h"

#include "core/event_dispatcher.h"
#include "platform/scene/scene_object.h"
#include "shooting/projectiles/bullet_base_d2d.h"

#include <string>

namespace game {

GAME_COMPONENT_IMPL(BulletManager)

void BulletManager::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &BulletManager::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::PlayerShot, &BulletManager::HandleEventPlayerShot);
}

void BulletManager::OnDisable() { subscriptions_.RemoveAll(); }

// Only forgets the references; ClearBulletPool is the one that destroys the objects.
void BulletManager::Init() { bulletPoolList_.clear(); }

void BulletManager::Init(Ref<BulletBaseD2D> bulletTemplate) { this->bulletTemplate = bulletTemplate; }

void BulletManager::ChangeBulletTemplate(Ref<BulletBaseD2D> bulletTemplate) { this->bulletTemplate = bulletTemplate; }

BulletBaseD2D* BulletManager::GetBullet() {
  for (auto it = bulletPoolList_.begin(); it != bulletPoolList_.end();) {
    // Destroyed elsewhere (a scene change, a test): forgotten, never handed out.
    if (!*it) {
      it = bulletPoolList_.erase(it);
      continue;
    }
    // Nothing is reserved here: until the caller wakes this projectile, another call returns the
    // same one.
    if (!(*it)->isActive) return it->Get();
    ++it;
  }
  if (!bulletTemplate) return nullptr;
  BulletBaseD2D* bullet = Instantiate(*bulletTemplate, &transform());
  bullet->gameObject().SetName("Bullet " + std::to_string(bulletPoolList_.size()));
  bullet->Init();
  bulletPoolList_.emplace_back(bullet);
  return bullet;
}

void BulletManager::ClearBulletPool() {
  for (const Ref<BulletBaseD2D>& bullet : bulletPoolList_) {
    if (bullet) Destroy(&bullet->gameObject());
  }
  bulletPoolList_.clear();
}

void BulletManager::HandleEventResetDataLevel(const EventParam& /*param*/) {
  for (const Ref<BulletBaseD2D>& bullet : bulletPoolList_) {
    if (bullet) bullet->EnableBullet(false);
  }
  bulletShootedAmountInLevel_ = 0;
}

void BulletManager::HandleEventPlayerShot(const EventParam& /*param*/) { ++bulletShootedAmountInLevel_; }

}  // namespace game
