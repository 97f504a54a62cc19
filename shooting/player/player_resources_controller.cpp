#include "shooting/player/player_resources_controller.h"

#include "core/event_dispatcher.h"
#include "core/level_info.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/render/camera.h"
#include "shooting/projectiles/bullet_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {
namespace {

// The stored coins are a 32-bit count; a sum past either end stops there instead of wrapping round.
int SaturatingSum(std::int64_t a, std::int64_t b) {
  return static_cast<int>(std::clamp<std::int64_t>(a + b, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

GAME_COMPONENT_IMPL(PlayerResourcesController)

void PlayerResourcesController::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &PlayerResourcesController::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::EnemyDie, &PlayerResourcesController::HandleEventEnemyDie);
  subscriptions_.Register(this, EventID::PlayerShot, &PlayerResourcesController::HandleEventPlayerShot);
}

void PlayerResourcesController::OnDisable() { subscriptions_.RemoveAll(); }

void PlayerResourcesController::IncreaseCoins(int amount) {
  UserData::SetCoinsNumber(SaturatingSum(UserData::CoinsNumber(), amount));
  if (_fXManager) {
    // The coins rise from where the level lies: the world origin on the screen.
    Vector2 origin{0.0f, 0.0f};
    if (const Camera* camera = Camera::main()) {
      const Vector3 screen = camera->WorldToScreenPoint(Vector3{0.0f, 0.0f, 0.0f});
      origin = {screen.x, screen.y};
    }
    _fXManager->AnimateCoins(origin);
  }
  if (_fXManager) StartCoroutine(_fXManager->CoinsRun(amount, 1.0f));
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ClaimCoinsSound, false, false);
}

void PlayerResourcesController::DecreaseCoins(int amount) {
  UserData::SetCoinsNumber(SaturatingSum(UserData::CoinsNumber(), -static_cast<std::int64_t>(amount)));
  if (_fXManager) StartCoroutine(_fXManager->CoinsRun(-amount, 1.0f));
}

void PlayerResourcesController::SummaryWinLevel(const LevelInfo& levelInfo) {
  // The win has already raised the stored number, so the level just won pays one level more than its own.
  // Summed wide: a stored level number is not trusted, and a reward past the largest coin count stops there.
  std::int64_t sum =
      static_cast<std::int64_t>(coinsPerKillOneEnemy) * static_cast<std::int64_t>(levelInfo.enemies.size()) +
      static_cast<std::int64_t>(UserData::LevelNumber()) * coinsPerLevel;
  if (_bulletManager && _bulletManager->bulletShootedAmountInLevel() == 1) sum += coinsPerBulletKillAll;
  if (multyKillAmount > 0) sum += static_cast<std::int64_t>(multyKillAmount) * coinsPerMultyKill;
  const int coins = SaturatingSum(0, sum);
  coinsGetInLevel = coins;
  if (_endLevelPanel) _endLevelPanel->SetUpSummaryWinLevel(coins);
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
  if (enemyKillCountInOneShot > 1) {
    ++multyKillAmount;
    enemyKillCountInOneShot = 0;
  }
}

void PlayerResourcesController::HandleEventPlayerShot(const EventParam& /*param*/) { enemyKillCountInOneShot = 0; }

}  // namespace game
