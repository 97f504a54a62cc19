/*
 * Turns pointer input into aiming and shots, and keeps the ammunition and gun state of a level.
 * Update lets input through only when the level can be shot at; Aim then turns the body, and Shoot
 * reads the direction back from the barrel instead of from the pointer. Events from the rest of
 * the game change the same state: the gun, the ammunition and whether shooting is allowed. Init
 * has to run before the first reset, because Reset restores the body rotation it records.
 */
#include "shooting/player/player.h"

#include "characters/animation_component.h"
#include "characters/human_fx_component.h"
#include "characters/human_physic_component.h"
#include "core/const.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "feedback/vibration.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component_extension.h"
#include "platform/scene/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "shooting/aiming/aim_auto_focus.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/aiming/one_shot_sign.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_manager.h"

#include <any>

namespace game {

GAME_COMPONENT_IMPL(Player)

namespace {

// Real-time delays of the level start and the celebration, seconds.
constexpr float CENTER_AIM_DELAY = 0.1f;
constexpr float AIM_ASSIST_DELAY = 1.0f;
constexpr float HOORAY_DELAY = 0.2f;
// The preset aim and the one-shot marker belong to the first levels only.
constexpr int LAST_PRESET_AIM_LEVEL = 10;
// Levels 1 to 3 get aim assist and the marker and may use a preset aim, levels 4 to 10 may use
// only the preset, and later levels get none of them.
constexpr int LAST_AIM_ASSIST_LEVEL = 3;
constexpr int FIRST_LEVEL_WITHOUT_SIGN = 4;
// A pointer closer than this (squared pixels) to where the press began has not moved.
constexpr float UNMOVED_SQR_DISTANCE = 9.9999994e-11f;

}  // namespace

void Player::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &Player::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::EndLevel, &Player::HandleEventEndLevel);
  subscriptions_.Register(this, EventID::ChangeGun, &Player::HandleEventChangeGun);
  subscriptions_.Register(this, EventID::LoadLevel, &Player::HandleEventLoadLevel);
  subscriptions_.Register(this, EventID::SetUnlimitedAmmo, &Player::HandleEventSetUnlimitedAmmo);
  subscriptions_.Register(this, EventID::PlayerReloadBullet, &Player::HandleEventPlayerReloadBullet);
  subscriptions_.Register(this, EventID::AllEnemiesDie, &Player::HandleEventAllEnemiesDie);
}

void Player::Update() {
  GameManager* gameManager = GameManager::instance();
  PlayerScreen* gamePlayUI = PlayerScreen::Current();
  // Before the gate: the tap that starts play also begins the aim below.
  if (gameManager && gamePlayUI && Input::GetMouseButtonDown(0) && gamePlayUI->MouseOnEnterLevelRange() &&
      !gameManager->hasPopupShowing()) {
    gameManager->EnterLevel();
  }
  // Runs ahead of the returns below, so the human's own update goes on when the manager or screen
  // is absent, and also outside play.
  Human::Update();
  if (!gameManager || !gamePlayUI) return;
  if (!gameManager->isPlaying() || gameManager->hasPopupShowing() || !gameManager->delayAfterLoadLevelDone() || isDie ||
      !gamePlayUI->IsMouseNotOnUIElements() || gamePlayUI->isShowing() || !canShoot) {
    return;
  }
  // Aim runs on each frame of the hold, but its isAiming block runs only on the first of them.
  if (Input::GetMouseButton(0)) Aim(Input::mousePosition(), true);
  if (Input::GetMouseButtonUp(0)) Shoot(currentGun.type);
}

void Player::OnCollisionEnter2D(const Collision2D& collision) { Human::OnCollisionEnter2D(collision); }

void Player::Init() {
  // Has to be read before any aim turns the body, or Reset would restore an aimed pose.
  if (bodyTransform) startRotBody = bodyTransform->localEulerAngles();
  // Fetched before the two calls below, which hand this same record to the aim system and the
  // pool.
  if (_gunManager) currentGun = _gunManager->GetCurrentGunInfo();
  if (_aimSystem) _aimSystem->Init(currentGun);
  if (_bulletManager) _bulletManager->Init(currentGun.bulletTemplate);
  isInfinityBullet = false;
  Enable(true);
}

void Player::Aim(Vector2 mousePos, bool controlCam) {
  if (currentBulletAmount <= 0) return;
  if (!isAiming) {
    if (controlCam && resposiveCamera) resposiveCamera->CamZoomOutMini();
    Vibration::Vibrate(Const::WEAK_VIBRATE_INTENSITY);
    isAiming = true;
    EventDispatcherExtension::PostEvent(this, EventID::PlayerAiming, EventParam(true));
    // UsesPresetAim compares against this position, so it is stored before the body is turned
    // below.
    cachedMousePos = mousePos;
  }
  if (bodyTransform) {
    if (UsesPresetAim(mousePos)) {
      // The index cannot be out of range, because UsesPresetAim has checked the level against the
      // list; level 3 reads element 2.
      bodyTransform->SetLocalEulerAngles(autoFocus->autoFocusLocalEulerAngle[UserData::LevelNumber() - 1]);
    } else if (_aimSystem) {
      bodyTransform->SetLocalEulerAngles(_aimSystem->GetAimRotation(mousePos));
    }
  }
  // Read after the body has turned; read earlier, it would give the path of the previous pose.
  cachedVector2 = BarrelDirection();
  if (_aimSystem && gunMuzzleTransform) {
    // Shoot passes the same fireForce to the gun manager, so path and projectile share one
    // impulse: direction (0.6, 0.8) with force 10 gives (6, 8).
    _aimSystem->ShowTrajectoryLine(gunMuzzleTransform->position(), cachedVector2 * fireForce);
  }
}

bool Player::UsesPresetAim(Vector2 mousePos) const {
  const int level = UserData::LevelNumber();
  if (level > LAST_PRESET_AIM_LEVEL || level < 1 || !autoFocus) return false;
  // The cast is valid because levels below 1 have already returned.
  if (static_cast<std::size_t>(level) > autoFocus->autoFocusLocalEulerAngle.size()) return false;
  // The limit equals a distance of about 0.00001 pixels, so moving one pixel, a squared distance
  // of 1, ends the preset. On the first call of a press both positions are equal and the preset
  // applies.
  return (mousePos - cachedMousePos).SqrMagnitude() < UNMOVED_SQR_DISTANCE;
}

Vector2 Player::BarrelDirection() const {
  if (!gunBarrelTransform) return Vector2::right();
  const Vector3 axis = gunBarrelTransform->right();
  // Dropping z shortens a tilted axis, hence the new normalisation: (0.6, 0, 0.8) becomes (0.6, 0)
  // and then (1, 0).
  return Vector2{axis.x, axis.y}.Normalized();
}

void Player::Shoot(GunType gunType) {
  if (currentBulletAmount <= 0) return;
  // The last shot is announced before it is spent, so with unlimited ammunition and one left every shot is.
  if (currentBulletAmount == 1) EventDispatcherExtension::PostEvent(this, EventID::OutOfBullet);
  // With a load of 3, the third shot finds 1 left, posts OutOfBullet and leaves 0, after which Aim
  // and Shoot return at once.
  if (!isInfinityBullet) --currentBulletAmount;
  cachedVector2 = BarrelDirection();
  if (_gunManager) _gunManager->Shoot(gunType, cachedVector2, fireForce);
  EventDispatcherExtension::PostEvent(this, EventID::PlayerShot);
  if (_aimSystem) {
    _aimSystem->HideTrajectoryLine();
    _aimSystem->HideAimAsisst();
  }
  // Counts trigger pulls, not rounds or projectiles: it rises with unlimited ammunition too, and a
  // ShotGun pull adds one however many pellets leave.
  ++bulletShootedInLevel;
  if (PlayerScreen* gamePlayUI = PlayerScreen::Current()) gamePlayUI->EnableSelectGunButton(false);
  if (resposiveCamera) resposiveCamera->CamZoomInMini();
  if (_fxComponent) _fxComponent->PlayFXGunfire(true);
  EnableTargetSign(false, Vector2::zero());
  isAiming = false;
  EventDispatcherExtension::PostEvent(this, EventID::PlayerAiming, EventParam(false));
}

void Player::SetPlayerAimToCenterScreen() {
  Camera* camera = GameManager::mainCamera();
  if (!camera || !_aimSystem) return;
  const Vector3 onScreen = camera->WorldToScreenPoint(transform().position());
  const RectTransform* anchor = _aimSystem->AimRoot();
  const float anchorY = anchor ? anchor->anchoredPosition().y : _aimSystem->rootPos.y;
  // The target combines the character's own screen x with the anchor's height. With no shots left
  // Aim returns early and the body stays as it is.
  Aim({onScreen.x, anchorY}, false);
  _aimSystem->HideTrajectoryLine();
  // Aim has set this flag; clearing it lets the user's next press start an aim of its own, with
  // its own start position.
  isAiming = false;
}

void Player::ChangeGun(const GunInfo& gun) {
  currentGun = gun;
  // The muzzle and its flash go to the end of the new barrel; both sit on the gun beside its models.
  if (gun.mesh) {
    // A gun without a mesh skips this block, so the muzzle and flash stay where the previous gun
    // had them.
    const Vector3 muzzle{gun.muzzle.x, gun.muzzle.y, 0.0f};
    if (gunMuzzleTransform) gunMuzzleTransform->SetLocalPosition(muzzle);
    if (_fxComponent && _fxComponent->fxGunfire) _fxComponent->fxGunfire->transform().SetLocalPosition(muzzle);
  }
  if (_aimSystem) _aimSystem->ChangeGun(gun);
  if (_bulletManager) _bulletManager->bulletTemplate = gun.bulletTemplate;
}

void Player::EnableTargetSign(bool enable, Vector2 worldPos) {
  if (!oneShotTargetSign) return;
  SceneObject& sign = oneShotTargetSign->gameObject();
  sign.SetActive(enable);
  if (!enable) return;
  sign.transform().SetPosition({worldPos.x, worldPos.y, 0.0f});
  // Comes last, once the marker is active and at its new place.
  oneShotTargetSign->PlayFX();
}

void Player::RefillBullet() { currentBulletAmount = maxBullet; }

void Player::Death() {
  GameManager* gameManager = GameManager::instance();
  if (!gameManager || !gameManager->isPlaying() || isDie) return;
  Human::Death();
  // Once isDie is set Update no longer reaches Shoot, which otherwise hides the path, so a death
  // in mid-aim has to hide it here.
  if (_aimSystem) _aimSystem->HideTrajectoryLine();
  gameManager->LoseLevel();
  EventDispatcherExtension::PostEvent(this, EventID::PlayerDie);
}

// Refills the load but leaves canShoot, isInfinityBullet and bulletShootedInLevel alone;
// HandleEventLoadLevel resets those and in turn does not refill.
void Player::Reset() {
  Human::Reset();
  if (bodyTransform) bodyTransform->SetLocalEulerAngles(startRotBody);
  if (neckTransform) {
    const Vector3 neck = neckTransform->localEulerAngles();
    neckTransform->SetLocalEulerAngles({neck.x, 0.0f, neck.z});
  }
  isAiming = false;
  currentBulletAmount = maxBullet;
  EventDispatcherExtension::PostEvent(this, EventID::PlayerAiming, EventParam(false));
}

void Player::HandleEventAllEnemiesDie(const EventParam& /*param*/) { HandleAllEnemiesDie(); }

void Player::HandleAllEnemiesDie() {
  if (isDie) return;
  if (_animationComponent) _animationComponent->ChangeHumanState(HumanState::Win);
  EnableFXBlood(false);
  // Closes the gate in Update for both aiming and firing until HandleEventLoadLevel opens it
  // again.
  canShoot = false;
  ComponentExtension::CallWithDelay(*this, HOORAY_DELAY, [self = Ref<Player>(this)] {
    // The delay can outlast the character or its life, so both are tested again when the call
    // runs.
    if (!self || self->isDie) return;
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::Hooray, false, true);
  });
}

Transform* Player::GunBarrelTransform() const { return gunBarrelTransform.Get(); }

Transform* Player::GunMuzzleTransform() const { return gunMuzzleTransform.Get(); }

void Player::HandleEventEndLevel(const EventParam&) {
  // Keeps a character that died from taking the win pose when the level ends.
  if (isDie) return;
  if (_animationComponent) _animationComponent->ChangeHumanState(HumanState::Win);
  EnableFXBlood(false);
  EnableTargetSign(false, Vector2::zero());
}

void Player::HandleEventChangeGun(const EventParam& param) {
  // The pointer form of any_cast gives null for a payload of another type instead of throwing, so
  // such an event changes nothing.
  if (const auto* gun = std::any_cast<GunInfo>(&param)) ChangeGun(*gun);
}

void Player::HandleEventLoadLevel(const EventParam&) {
  // Not cancelled by a reset: a level reloaded within the delay still turns the body.
  ComponentExtension::CallWithDelay(*this, CENTER_AIM_DELAY, [self = Ref<Player>(this)] {
    if (self) self->SetPlayerAimToCenterScreen();
  });
  isAiming = false;
  isInfinityBullet = false;
  canShoot = true;
  bulletShootedInLevel = 0;
  const int level = UserData::LevelNumber();
  GameManager* gameManager = GameManager::instance();
  // Without a game manager there is no marker position, so the marker is hidden and the zero
  // vector goes unused.
  EnableTargetSign(level < FIRST_LEVEL_WITHOUT_SIGN && gameManager,
                   gameManager ? gameManager->GetOneShotPointUI() : Vector2::zero());
  if (level <= LAST_AIM_ASSIST_LEVEL) {
    ComponentExtension::CallWithDelay(*this, AIM_ASSIST_DELAY, [self = Ref<Player>(this)] {
      if (self && self->_aimSystem) self->_aimSystem->ShowAimAssistLine();
    });
  }
}

// Stays in force until the next LoadLevel event clears it, so it has to arrive after that event.
void Player::HandleEventSetUnlimitedAmmo(const EventParam&) { isInfinityBullet = true; }

// Sets the load instead of adding to it: with 1 of 3 shots left the result is 3, not 4.
void Player::HandleEventPlayerReloadBullet(const EventParam&) { currentBulletAmount = maxBullet; }

}  // namespace game
