/*
 * Runs the player's guns: which are unlocked, which is held, and how each type fires. The lock
 * state, unlock order and current gun live in UserData, while the catalogue comes from gundata,
 * and Init brings the two into agreement before other calls rely on them. Events for a loaded
 * level, a lent gun and new coins lead to ChangeGun and CheckHasGunCanBuy. Shoot picks a firing
 * style, and every style ends in GetAndFireBullet, once or several times.
 */
#include "shooting/guns/gun_manager.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/base/log.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui_toolkit/image.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_manager.h"

#include <algorithm>
#include <cstddef>

namespace game {

GAME_COMPONENT_IMPL(GunManager)

namespace {

// Seconds between the pellets of one spread.
constexpr float SPREAD_PELLET_DELAY = 0.01f;

void Play(SoundName sound) {
  // With no audio manager the sound is skipped and the shot goes on.
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(sound, false, false);
}

}  // namespace

void GunManager::OnEnable() {
  subscriptions_.Register(this, EventID::LoadLevel, &GunManager::HandleEventLoadLevel);
  subscriptions_.Register(this, EventID::TryGun, &GunManager::HandleEventTryGun);
  subscriptions_.Register(this, EventID::IncreaseCoins, &GunManager::HandleEventIncreaseCoins);
}

// Pairs with OnEnable, so a disabled manager does not react to events and enabling it again does
// not register twice.
void GunManager::OnDisable() { subscriptions_.RemoveAll(); }

const std::vector<GunInfo>& GunManager::gunInfos() const {
  static const std::vector<GunInfo> none;
  return gundata ? gundata->gunInfos : none;
}

// The order matters. First-run values are stored before anything reads them, the catalogue is
// counted before the lock state is fitted to it, and the buttons are set up last, when the stored
// data is consistent.
void GunManager::Init() {
  if (UserData::FirstOpen()) {
    InitFirstOpen();
    UserData::SetFirstOpen(false);
  }
  gunInfoAmount = static_cast<int>(gunInfos().size());
  HandleUpdateDataWhenAddNewGun();
  cachedGunInfoList.clear();
  gunUnlockedAmount = static_cast<int>(UserData::GunsUnlockedOrder().size());
  if (_gunButtonManager) _gunButtonManager->Init();
}

GunInfo GunManager::GetCurrentGunInfo() const { return GetGunInfoByID(UserData::CurrentGunID()); }

GunInfo GunManager::GetGunInfoByID(int id) const {
  const auto& guns = gunInfos();
  if (guns.empty()) return {};
  // An ID outside the catalogue, such as one stored when there were more guns, yields the first
  // gun.
  return id >= 0 && id < static_cast<int>(guns.size()) ? guns[static_cast<std::size_t>(id)] : guns.front();
}

// Rebuilds the shared list from the stored state, so {1, 0, 0} gives the guns at positions 1 and
// 2. The pointer leads into this component and its contents are replaced by the next call,
// including the one in CheckHasGunCanBuy. Null means that no gun is locked.
const std::vector<GunInfo>* GunManager::GetLockGunList() {
  cachedGunInfoList.clear();
  const std::vector<std::int32_t> lockState = UserData::GunsLockState();
  const auto& guns = gunInfos();
  for (std::size_t i = 0; i < lockState.size() && i < guns.size(); ++i) {
    if (lockState[i] == 0) cachedGunInfoList.push_back(guns[i]);
  }
  return cachedGunInfoList.empty() ? nullptr : &cachedGunInfoList;
}

bool GunManager::GunHasUnlock(int gunID) const {
  const std::vector<std::int32_t> lockState = UserData::GunsLockState();
  // An ID outside the stored state counts as locked.
  return gunID >= 0 && gunID < static_cast<int>(lockState.size()) && lockState[static_cast<std::size_t>(gunID)] == 1;
}

void GunManager::UnlockGun(int idGunUnlock) {
  std::vector<std::int32_t> lockState = UserData::GunsLockState();
  if (idGunUnlock < 0 || idGunUnlock >= static_cast<int>(lockState.size())) {
    Log::Warning("gun manager: no gun " + std::to_string(idGunUnlock) + " to unlock");
    return;
  }
  // The lock state and the unlock order are saved together; a purchase or an offer holds both in its own save.
  const SDKPrefs::Transaction saved;
  lockState[static_cast<std::size_t>(idGunUnlock)] = 1;
  UserData::SetGunsLockState(lockState);
  // The stored order is cut to the count this run knows, then extended.
  std::vector<std::int32_t> order = UserData::GunsUnlockedOrder();
  // With a count of 2 and a stored order of {0, 2}, unlocking gun 3 stores {0, 2, 3}. The count
  // must grow with it, or the next unlock would cut this entry off.
  order.resize(static_cast<std::size_t>(std::max(0, gunUnlockedAmount)), 0);
  order.push_back(idGunUnlock);
  UserData::SetGunsUnlockedOrder(order);
  ++gunUnlockedAmount;
}

// Announces the gun, stores it unless it is lent, then updates the pool and buttons.
void GunManager::ChangeGun(int gunID, bool withSfx, bool isTryGun) {
  EventDispatcherExtension::PostEvent(this, EventID::ChangeGun, GetGunInfoByID(gunID));
  // A lent gun is never stored: the next level puts the stored one back.
  if (!isTryGun) UserData::SetCurrentGunID(gunID);
  // Empties the pool so that the next shot does not pick up a projectile left from the previous
  // gun.
  if (BulletManager* pool = _bulletManager.Get()) pool->ClearBulletPool();
  if (_gunButtonManager) _gunButtonManager->SelectGunUI(gunID);
  if (withSfx) Play(SoundName::ChangeGunSound);
}

void GunManager::CheckHasGunCanBuy() {
  const std::vector<GunInfo>* locked = GetLockGunList();
  const int coins = UserData::CoinsNumber();
  // A price equal to the coins counts: with 500 coins and locked guns at 500 and 900 the dot
  // shows. A null list, with nothing left to buy, hides it.
  hasGunCanBuy_ =
      locked && std::any_of(locked->begin(), locked->end(), [coins](const GunInfo& gun) { return gun.price <= coins; });
  if (Image* dot = reddot.Get()) dot->SetEnabled(hasGunCanBuy_);
}

// The caller supplies the gun type; it is not checked against the stored gun. Single-shot guns
// fire before this returns, while the shotgun and burst continue as routines.
void GunManager::Shoot(GunType gunType, Vector2 direction, float fireForce) {
  switch (gunType) {
    case GunType::Bazooka:
      BazookaShoot(direction, fireForce);
      break;
    case GunType::Grenade:
      GrenadeShoot(direction, fireForce);
      break;
    case GunType::ShotGun:
      ShotGunShoot(direction, fireForce);
      break;
    case GunType::DiggerBom:
      DiggerBombShoot(direction, fireForce);
      break;
    case GunType::Burst:
      BurstShoot(direction, fireForce);
      break;
    // The bouncing bomb shares the sticky bomb's single shot; its template makes it bounce.
    case GunType::StickyBomb:
    case GunType::BounceBomb:
      StickyBombShoot(direction, fireForce);
      break;
    case GunType::Laser:
      LaserShoot(direction, fireForce);
      break;
    case GunType::HailOfBomb:
      HailOfBombShoot(direction, fireForce);
      break;
  }
}

void GunManager::GetAndFireBullet(Vector2 direction, float fireForce) {
  BulletManager* pool = _bulletManager.Get();
  Player* player = _player.Get();
  // All parts are checked before a projectile is taken, so a lost shot does not use one up.
  if (!pool || !player || !player->gunMuzzleTransform || !player->gunBarrelTransform) {
    Log::Warning("gun manager: no pool or no gun in the character's hands; the shot is lost");
    return;
  }
  cachedBullet = pool->GetBullet();
  BulletBaseD2D* bullet = cachedBullet.Get();
  // The pool may have nothing to give; the shot then ends here without a warning.
  if (!bullet) return;
  const Vector3 muzzle = player->gunMuzzleTransform->position();
  // Position, angle and shooter are set before the projectile is enabled, and it is fired last,
  // once it is awake. Z is set to 0 to keep it in the plane of play.
  bullet->SetInfo({muzzle.x, muzzle.y, 0.0f}, player->gunBarrelTransform->localEulerAngles());
  bullet->SetShooter(&player->gameObject());
  bullet->EnableBullet(true);
  bullet->Fire(direction, fireForce);
}

void GunManager::BazookaShoot(Vector2 direction, float fireForce) {
  Play(SoundName::BazookaFire);
  GetAndFireBullet(direction, fireForce);
}

void GunManager::GrenadeShoot(Vector2 direction, float fireForce) {
  Play(SoundName::GrenadeFire);
  GetAndFireBullet(direction, fireForce);
}

void GunManager::ShotGunShoot(Vector2 direction, float fireForce) {
  // Runs over several frames, so the routine gets a handle to this manager and is tied to its
  // scene.
  Async::Run(ShotGunSpread(this, direction, fireForce), gameObject().scene());
}

void GunManager::DiggerBombShoot(Vector2 direction, float fireForce) {
  Play(SoundName::DiggerBomFire);
  GetAndFireBullet(direction, fireForce);
}

void GunManager::BurstShoot(Vector2 direction, float fireForce) {
  Async::Run(BurstSequence(this, direction, fireForce), gameObject().scene());
}

void GunManager::StickyBombShoot(Vector2 direction, float fireForce) {
  Play(SoundName::BazookaFire);
  GetAndFireBullet(direction, fireForce);
}

void GunManager::LaserShoot(Vector2 direction, float fireForce) {
  Play(SoundName::GrenadeFire);
  GetAndFireBullet(direction, fireForce);
}

void GunManager::HailOfBombShoot(Vector2 direction, float fireForce) {
  Play(SoundName::GrenadeFire);
  GetAndFireBullet(direction, fireForce);
}

void GunManager::InitFirstOpen() {
  // Everything starts locked except gun 0, which is also the first entry in the unlock order and
  // the current gun. An empty catalogue has no entry to unlock.
  std::vector<std::int32_t> lockState(gunInfos().size(), 0);
  if (!lockState.empty()) lockState[0] = 1;
  UserData::SetGunsLockState(lockState);
  UserData::SetGunsUnlockedOrder({0});
  UserData::SetCurrentGunID(0);
}

void GunManager::HandleUpdateDataWhenAddNewGun() {
  std::vector<std::int32_t> lockState = UserData::GunsLockState();
  // Saves only when the counts differ. With 9 stored entries and 10 guns, the first 9 keep their
  // state and the tenth is added as locked.
  if (static_cast<int>(lockState.size()) == gunInfoAmount) return;
  // Guns added by an update start locked; guns dropped take their entries with them.
  lockState.resize(static_cast<std::size_t>(std::max(0, gunInfoAmount)), 0);
  UserData::SetGunsLockState(lockState);
}

void GunManager::HandleEventLoadLevel(const EventParam&) {
  ChangeGun(GetCurrentGunInfo().gunID, false, false);
  CheckHasGunCanBuy();
}

void GunManager::HandleEventTryGun(const EventParam& param) {
  // The pointer form of any_cast returns null for a wrong type instead of throwing, so a bad event
  // ends in a warning.
  const int* id = std::any_cast<int>(&param);
  if (!id) {
    Log::Warning("gun manager: TryGun came without a gun id");
    return;
  }
  ChangeGun(*id, true, true);
}

void GunManager::HandleEventIncreaseCoins(const EventParam&) { CheckHasGunCanBuy(); }

// One sound covers the whole spread. The wait comes before each pellet, so even the first leaves
// slightly after the shot.
Routine GunManager::ShotGunSpread(Ref<GunManager> self, Vector2 direction, float fireForce) {
  Play(SoundName::ShotGunFire);
  const int count = self->maxBulletPerShotGunShoot;
  Vector2 d = direction;
  for (int i = 0; i < count; ++i) {
    // The offsets accumulate: each pellet turns further than the one before.
    const float offset = i < static_cast<int>(self->differenceRanges.size())
                             ? self->differenceRanges[static_cast<std::size_t>(i)]
                             : 0.0f;
    // From (1, 0) with offsets 0.1 and 0.1 the pellets take (1.1, -0.1) and then (1.2, -0.2). A
    // pellet beyond the end of the list repeats the last direction.
    d = d + Vector2{offset, -offset};
    self->cachedVector2 = d;
    co_await WaitForSeconds(SPREAD_PELLET_DELAY);
    // The manager may be destroyed during the wait, so the handle is tested before each further
    // use.
    if (!self) co_return;
    self->GetAndFireBullet(d, fireForce);
  }
}

// Unlike the spread, each bullet has its own sound and the same direction, and the first leaves at
// once because the wait follows the shot.
Routine GunManager::BurstSequence(Ref<GunManager> self, Vector2 direction, float fireForce) {
  const int count = self->maxBulletPerBurstShoot;
  for (int i = 0; i < count; ++i) {
    Play(SoundName::BurstFire);
    self->GetAndFireBullet(direction, fireForce);
    co_await WaitForSeconds(self->delayPerBulletBurst);
    if (!self) co_return;
  }
}

}  // namespace game
