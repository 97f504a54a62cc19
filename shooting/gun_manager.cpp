/*
 * Answers catalogue queries from gundata and leaves firing, unlocking and changing guns without
 * effect. The current gun is the catalogue's first entry.
 */
#include "shooting/gun_manager.h"

#include "platform/ui_toolkit/image.h"
#include "shooting/bullet_base_d2d.h"
#include "shooting/bullet_manager.h"
#include "shooting/player.h"

namespace game {

GAME_COMPONENT_IMPL(GunManager)

void GunManager::OnEnable() {}
void GunManager::OnDisable() {}
const std::vector<GunInfo>& GunManager::gunInfos() const {
  // A static list gives the returned reference something lasting to point at when there is no
  // catalogue.
  static const std::vector<GunInfo> none;
  return gundata ? gundata->gunInfos : none;
}
void GunManager::Init() {}
GunInfo GunManager::GetCurrentGunInfo() const { return GetGunInfoByID(0); }
GunInfo GunManager::GetGunInfoByID(int id) const {
  const auto& guns = gunInfos();
  // This test must precede front(), which needs at least one element; an ID out of range then
  // yields the first gun.
  if (guns.empty()) return {};
  return id >= 0 && id < static_cast<int>(guns.size()) ? guns[static_cast<std::size_t>(id)] : guns.front();
}
const std::vector<GunInfo>* GunManager::GetLockGunList() { return nullptr; }
bool GunManager::GunHasUnlock(int) const { return false; }
void GunManager::UnlockGun(int) {}
void GunManager::ChangeGun(int, bool, bool) {}
void GunManager::CheckHasGunCanBuy() {}
void GunManager::Shoot(GunType, Vector2, float) {}
void GunManager::GetAndFireBullet(Vector2, float) {}

}  // namespace game
