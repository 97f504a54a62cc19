/*
 * Keeps the coin balance and works out what a won level pays. Kill and shot events feed two
 * counters, from which SummaryWinLevel computes the reward; the reset event clears them, so the
 * summary has to run before that event is posted. Each payment is stored first and then shown by
 * the counter's run.
 */
#include "shooting/player_resources_controller.h"

#include "core/event_dispatcher.h"
#include "core/level_info.h"
#include "core/user_data.h"
#include "platform/render/camera.h"
#include "presentation/audio_manager.h"
#include "presentation/fx_manager.h"
#include "shooting/bullet_manager.h"
#include "ui/end_level_panel.h"

namespace game {

GAME_COMPONENT_IMPL(PlayerResourcesController)

void PlayerResourcesController::OnEnable() {
  // Each event registered here is removed in OnDisable with the same object and method, so a new
  // event needs an entry in both.
  EventDispatcherExtension::RegisterListener(
      this, EventID::ResetDataLevel, EventCallback::Bind(this, &PlayerResourcesController::HandleEventResetDataLevel));
  EventDispatcherExtension::RegisterListener(
      this, EventID::EnemyDie, EventCallback::Bind(this, &PlayerResourcesController::HandleEventEnemyDie));
  EventDispatcherExtension::RegisterListener(
      this, EventID::PlayerShot, EventCallback::Bind(this, &PlayerResourcesController::HandleEventPlayerShot));
}

void PlayerResourcesController::OnDisable() {
  EventDispatcherExtension::RemoveListener(
      this, EventID::ResetDataLevel, EventCallback::Bind(this, &PlayerResourcesController::HandleEventResetDataLevel));
  EventDispatcherExtension::RemoveListener(this, EventID::EnemyDie,
                                           EventCallback::Bind(this, &PlayerResourcesController::HandleEventEnemyDie));
  EventDispatcherExtension::RemoveListener(
      this, EventID::PlayerShot, EventCallback::Bind(this, &PlayerResourcesController::HandleEventPlayerShot));
}

void PlayerResourcesController::IncreaseCoins(int amount) {
  // Stored before any effect starts, so the balance never waits for the animation.
  UserData::SetCoinsNumber(UserData::CoinsNumber() + amount);
  if (_fXManager) {
    // The coins rise from where the level lies: the world origin on the screen.
    Vector2 origin{0.0f, 0.0f};
    // Without a main camera the coins start from (0, 0) in screen coordinates.
    if (const Camera* camera = Camera::main()) {
      const Vector3 screen = camera->WorldToScreenPoint(Vector3{0.0f, 0.0f, 0.0f});
      origin = {screen.x, screen.y};
    }
    _fXManager->AnimateCoins(origin);
  }
  StartCoroutine(FXManager::CoinsRun(amount, 1.0f));
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ClaimCoinsSound, false, false);
}

void PlayerResourcesController::DecreaseCoins(int amount) {
  UserData::SetCoinsNumber(UserData::CoinsNumber() - amount);
  // The negative amount makes the counter run down.
  StartCoroutine(FXManager::CoinsRun(-amount, 1.0f));
}

void PlayerResourcesController::SummaryWinLevel(const LevelInfo& levelInfo) {
  // The win has already raised the stored number, so the level just won pays one level more than its own.
  int coins =
      coinsPerKillOneEnemy * static_cast<int>(levelInfo.enemies.size()) + UserData::LevelNumber() * coinsPerLevel;
  // The bonus needs a count of exactly one bullet; a second bullet, or no bullet manager, forfeits
  // it.
  if (_bulletManager && _bulletManager->bulletShootedAmountInLevel() == 1) coins += coinsPerBulletKillAll;
  // Say 10 per enemy, 5 per level, 20 for the single bullet and 15 per multi-kill: three enemies,
  // stored level 4, one bullet and one multi-kill pay 30 + 20 + 20 + 15 = 85.
  if (multyKillAmount > 0) coins += multyKillAmount * coinsPerMultyKill;
  coinsGetInLevel = coins;
  if (_endLevelPanel) _endLevelPanel->coinsGetInLevel = coins;
  IncreaseCoins(coins);
}

void PlayerResourcesController::PlayerGetFreeCoins() {
  IncreaseCoins(FREE_COINS);
  EventDispatcherExtension::PostEvent(this, EventID::GetFreeCoins);
}

void PlayerResourcesController::HandleEventResetDataLevel(const EventParam& /*param*/) {
  coinsGetInLevel = 0;
  multyKillAmount = 0;
  enemyKillCountInOneShot = 0;
}

void PlayerResourcesController::HandleEventEnemyDie(const EventParam& /*param*/) {
  // Every second kill of one shot is a multi-kill; the count starts again after it.
  ++enemyKillCountInOneShot;
  // Five kills in one shot take the count through 1, 0, 1, 0, 1 and add two multi-kills.
  if (enemyKillCountInOneShot > 1) {
    ++multyKillAmount;
    enemyKillCountInOneShot = 0;
  }
}

// Drops an odd kill left from the last shot, so it cannot pair with one of this shot.
void PlayerResourcesController::HandleEventPlayerShot(const EventParam& /*param*/) { enemyKillCountInOneShot = 0; }

}  // namespace game
