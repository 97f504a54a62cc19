#pragma once

#include "characters/human.h"
#include "shooting/guns/gun_info.h"
#include "shooting/player/player_views.h"

namespace game {

class AimAutoFocus;
class AimSystem;
class BulletManager;
class GunManager;
class OneShotSign;
class Transform;

/// The character the user controls: a human that aims while the pointer is held and fires the current gun on
/// release, spends the level's shots, starts play from the tap-to-play area, loses the level when it dies during
/// play and celebrates when every enemy has died. Main thread only.
class Player : public Human {
 public:
  GAME_COMPONENT(Player)

  /// Registers the level, gun and ammunition events it reacts to; the human's OnDisable removes them.
  void OnEnable() override;
  /// The pointer, every frame: a press on the tap-to-play area with no popup starts play; then the human's death
  /// by speed; then, only while the level can be shot at, aiming while held and a shot on release.
  void Update() override;
  /// The human's death by impact.
  void OnCollisionEnter2D(const Collision2D& collision) override;

  /// Fifth step of the gameplay scene's initialisation: remembers the body's start rotation and takes the
  /// current gun from the gun manager into its hands, the aim system and the projectile pool.
  void Init();
  /// Aims at MOUSEPOS (screen pixels): turns the body and draws the predicted path. CONTROLCAM starts the
  /// camera's aiming zoom when the press begins. Nothing without shots left.
  void Aim(Vector2 mousePos, bool controlCam);
  /// Spends a shot (posting OutOfBullet for the last one), fires GUNTYPE along the barrel with fireForce and
  /// posts PlayerShot. Nothing without shots left.
  void Shoot(GunType gunType);
  /// Turns the body level with the aim anchor (or to the level's preset) without drawing anything.
  void SetPlayerAimToCenterScreen();
  /// Puts GUN in the character's hands, the aim system and the projectile pool.
  void ChangeGun(const GunInfo& gun);
  /// Shows the one-shot marker at (WORLDPOS.x, WORLDPOS.y, 0) with its fade-in, or hides it.
  void EnableTargetSign(bool enable, Vector2 worldPos);
  void RefillBullet();
  /// Only while playing: dies as a human, hides the predicted path, loses the level and posts PlayerDie.
  void Death() override;
  /// The human's reset, then the body's start rotation, the neck turned back, a full load and no aim.
  void Reset() override;
  /// Stops shooting and celebrates, with a hooray 0.2 seconds of real time later if still alive.
  void HandleAllEnemiesDie();

  Transform* GunBarrelTransform() const;
  Transform* GunMuzzleTransform() const;

  Ref<AimSystem> _aimSystem;
  /// The gun barrel; its world X axis is the firing direction.
  Ref<Transform> gunBarrelTransform;
  /// The muzzle point: projectiles start here and the predicted flight is drawn from here.
  Ref<Transform> gunMuzzleTransform;
  /// The upper body that turns with the aim (its local rotation).
  Ref<Transform> bodyTransform;
  /// Its local Y rotation goes back to 0 on every reset.
  Ref<Transform> neckTransform;
  Ref<BulletManager> _bulletManager;
  /// The impulse given to every projectile; also scales the predicted path. Set with the scene.
  float fireForce = 0.0f;
  /// Shots per level; set with the scene.
  int maxBullet = 3;
  int currentBulletAmount = 0;
  /// A press-drag is in progress.
  bool isAiming = false;
  /// The body's local rotation at start-up (degrees), restored on reset.
  Vector3 startRotBody;
  Ref<GunManager> _gunManager;
  GunInfo currentGun;
  /// The latest barrel direction.
  Vector2 cachedVector2;
  /// The ResposiveCamera, for its aiming moves.
  InterfaceRef<PlayerCamera> resposiveCamera;
  /// Unlimited ammunition for the rest of this level.
  bool isInfinityBullet = false;
  /// Input may aim and fire; false once all enemies have died, until the next level load.
  bool canShoot = true;
  Vector3 _cacheVector3;
  Ref<AimAutoFocus> autoFocus;
  Ref<OneShotSign> oneShotTargetSign;
  /// Shots fired in this level.
  int bulletShootedInLevel = 0;
  /// Pointer position (screen pixels) when the current press began.
  Vector2 cachedMousePos;

 private:
  void HandleEventEndLevel(const EventParam& param);
  void HandleEventChangeGun(const EventParam& param);
  void HandleEventLoadLevel(const EventParam& param);
  void HandleEventSetUnlimitedAmmo(const EventParam& param);
  void HandleEventPlayerReloadBullet(const EventParam& param);
  /// The enemy manager's news that the last enemy has died.
  void HandleEventAllEnemiesDie(const EventParam& param);
  /// The level's body rotation while the pointer still rests where the press began, in levels that have one.
  bool UsesPresetAim(Vector2 mousePos) const;
  /// The barrel's world X axis in the plane, unit length.
  Vector2 BarrelDirection() const;
};

}  // namespace game
