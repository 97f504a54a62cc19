#pragma once

#include "core/event_param.h"
#include "core/interface_ref.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "shooting/guns/gun_info.h"
#include "util/vector.h"

#include <memory>
#include <vector>

namespace game {

class BulletBaseD2D;
class BulletManager;
class Image;
class Player;
class Routine;

/// The gun selection panel as the gun manager reaches it: the panel is a screen, above shooting/, so the
/// manager knows it through this interface, which it implements; the assembly hands it over.
class GunShopView {
 public:
  /// Builds one button per catalogue gun and equips the stored gun without sound; called by Init.
  virtual void Init() = 0;
  /// Marks GUNID's button and shows its picture; called on every gun change.
  virtual void SelectGunUI(int gunID) = 0;

 protected:
  ~GunShopView() = default;
};

/// The gun catalogue at run time: the unlocked guns and the current gun in
/// the progress store, the gun in the character's hands, the affordable-gun
/// dot, and one trigger pull turned into the projectile pattern of the gun's
/// kind. Main thread only.
class GunManager : public Component {
 public:
  GAME_COMPONENT(GunManager)

  void OnEnable() override;
  void OnDisable() override;

  /// The catalogue.
  const std::vector<GunInfo>& gunInfos() const;
  /// Eighth step of the gameplay scene's initialisation, after the pool's:
  /// first-open set-up, the stored lock state fitted to the catalogue.
  void Init();
  /// The record at the stored CurrentGunID.
  GunInfo GetCurrentGunInfo() const;
  /// The record at ID; the first gun for an ID outside the catalogue.
  GunInfo GetGunInfoByID(int id) const;
  /// The locked guns in ID order, or null when every gun is unlocked.
  const std::vector<GunInfo>* GetLockGunList();
  bool GunHasUnlock(int gunID) const;
  void UnlockGun(int idGunUnlock);
  /// Posts ChangeGun, stores the gun unless ISTRYGUN, empties the pool, and plays the change sound when
  /// WITHSFX.
  void ChangeGun(int gunID, bool withSfx, bool isTryGun);
  /// The dot is on when some locked gun costs no more than the stored coins.
  void CheckHasGunCanBuy();
  /// Fires the pattern of GUNTYPE along DIRECTION (a unit vector) with the impulse FIREFORCE.
  void Shoot(GunType gunType, Vector2 direction, float fireForce);
  /// Takes a projectile, places it at the muzzle with the barrel's rotation, wakes and launches it.
  void GetAndFireBullet(Vector2 direction, float fireForce);

  // The firing patterns Shoot dispatches to. ShotGunShoot and BurstShoot start
  // an asynchronous step of the scene and return at once; it keeps firing even
  // if the level ends meanwhile.
  void BazookaShoot(Vector2 direction, float fireForce);
  void GrenadeShoot(Vector2 direction, float fireForce);
  /// maxBulletPerShotGunShoot pellets 10 ms apart, each turned by the sum of the offsets so far.
  void ShotGunShoot(Vector2 direction, float fireForce);
  void DiggerBombShoot(Vector2 direction, float fireForce);
  /// maxBulletPerBurstShoot projectiles along DIRECTION, delayPerBulletBurst seconds of game time apart.
  void BurstShoot(Vector2 direction, float fireForce);
  void StickyBombShoot(Vector2 direction, float fireForce);
  void LaserShoot(Vector2 direction, float fireForce);
  void HailOfBombShoot(Vector2 direction, float fireForce);

  /// Parts of Init: every gun locked but the first, which is current; and
  /// the stored lock state fitted to a catalogue that grew or shrank.
  void InitFirstOpen();
  void HandleUpdateDataWhenAddNewGun();

  /// Whether the affordable-gun dot is on, kept even when there is no dot to show it.
  bool hasGunCanBuy() const { return hasGunCanBuy_; }

  // Set with the scene.
  std::shared_ptr<const GunDataSO> gundata;
  Ref<BulletManager> _bulletManager;
  int gunInfoAmount = 0;
  float cachedFloat = 0.0f;
  float cachedInt = 0.0f;
  Vector3 cachedVector3;
  /// The direction of the latest spread projectile.
  Vector2 cachedVector2;
  /// The gun selection panel (the GunButtonManager).
  InterfaceRef<GunShopView> _gunButtonManager;
  /// The affordable-gun dot.
  Ref<Image> reddot;
  int maxBulletPerShotGunShoot = 3;
  float differrence = 0.0f;
  /// Per-pellet offsets of the spread; at least maxBulletPerShotGunShoot of them.
  std::vector<float> differenceRanges;
  Ref<Player> _player;
  int maxBulletPerBurstShoot = 3;
  /// Seconds of game time between the projectiles of a burst.
  float delayPerBulletBurst = 0.1f;
  std::vector<GunInfo> cachedGunInfoList;
  int gunUnlockedAmount = 0;
  Ref<BulletBaseD2D> cachedBullet;

 private:
  void HandleEventLoadLevel(const EventParam& param);
  void HandleEventTryGun(const EventParam& param);
  void HandleEventIncreaseCoins(const EventParam& param);
  static Routine ShotGunSpread(Ref<GunManager> self, Vector2 direction, float fireForce);
  static Routine BurstSequence(Ref<GunManager> self, Vector2 direction, float fireForce);

  bool hasGunCanBuy_ = false;

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
