/*
 * Stores the projectile template it is given and hands out no projectiles. The event and enable
 * hooks have empty bodies.
 */
#include "shooting/bullet_manager.h"

#include "shooting/bullet_base_d2d.h"

namespace game {

GAME_COMPONENT_IMPL(BulletManager)

void BulletManager::OnEnable() {}
void BulletManager::OnDisable() {}
void BulletManager::Init() {}
// The parameter hides the field of the same name, so this-> is needed for the assignment to reach
// the field.
void BulletManager::Init(Ref<BulletBaseD2D> bulletTemplate) { this->bulletTemplate = bulletTemplate; }
void BulletManager::ChangeBulletTemplate(Ref<BulletBaseD2D> bulletTemplate) { this->bulletTemplate = bulletTemplate; }
// The result is null on every call, so callers must test it.
BulletBaseD2D* BulletManager::GetBullet() { return nullptr; }
void BulletManager::ClearBulletPool() {}
void BulletManager::HandleEventResetDataLevel(const EventParam&) {}
void BulletManager::HandleEventPlayerShot(const EventParam&) {}

}  // namespace game
