/*
 * Ties the player's character to the level's course: a press on the start area enters the level, a
 * death during play loses it, and the death of the enemies brings a win pose and a delayed cheer.
 * Human does the shared body work, and the overrides add level state and events around it. The
 * isDie flag gates both the death and the celebration.
 */
#include "shooting/player.h"

#include "characters/animation_component.h"
#include "characters/human_fx_component.h"
#include "characters/human_physic_component.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "platform/scene/input.h"
#include "platform/scene/routine.h"
#include "platform/scene/transform.h"
#include "presentation/audio_manager.h"
#include "ui/game_play_ui.h"

namespace game {

GAME_COMPONENT_IMPL(Player)

namespace {

constexpr float HOORAY_DELAY_SECONDS = 0.2f;

}  // namespace

void Player::OnEnable() {
  EventDispatcherExtension::RegisterListener(this, EventID::ResetDataLevel,
                                             EventCallback::Bind(this, &Player::HandleEventResetDataLevel));
}

void Player::OnDisable() {
  EventDispatcherExtension::RemoveListener(this, EventID::ResetDataLevel,
                                           EventCallback::Bind(this, &Player::HandleEventResetDataLevel));
}

void Player::Update() {
  GameManager* gameManager = GameManager::instance();
  GamePlayUI* gamePlayUI = GamePlayUI::instance();
  if (gameManager && gamePlayUI && Input::GetMouseButtonDown(0) && gamePlayUI->MouseOnEnterLevelRange() &&
      !gameManager->hasPopupShowing()) {
    gameManager->EnterLevel();
  }
  Human::Update();
}

void Player::OnCollisionEnter2D(const Collision2D& collision) { Human::OnCollisionEnter2D(collision); }

void Player::Init() { Enable(true); }

void Player::Death() {
  GameManager* gameManager = GameManager::instance();
  // A call outside play, or on a character already dead, stops before the level is lost or
  // PlayerDie is posted.
  if (!gameManager || !gameManager->isPlaying() || isDie) return;
  Human::Death();
  gameManager->LoseLevel();
  EventDispatcherExtension::PostEvent(this, EventID::PlayerDie);
}

void Player::Reset() {
  Human::Reset();
  canShoot = true;
  EventDispatcherExtension::PostEvent(this, EventID::PlayerAiming, EventParam(false));
}

void Player::HandleAllEnemiesDie() {
  if (isDie) return;
  if (_animationComponent) _animationComponent->ChangeHumanState(HumanState::Win);
  EnableFXBlood(false);
  canShoot = false;
  StartCoroutine(HoorayLater(this));
}

Routine Player::HoorayLater(Ref<Player> self) {
  co_await WaitForSeconds(HOORAY_DELAY_SECONDS);
  // The character may be destroyed or killed during the wait, so both conditions are tested again
  // after the resume.
  if (!self || self->isDie) co_return;
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::Hooray, false, true);
}

}  // namespace game
