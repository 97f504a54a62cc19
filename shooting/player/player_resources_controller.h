#pragma once

#include "core/event_param.h"
#include "core/singleton_component.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "shooting/player/player_views.h"

namespace game {

class BulletManager;
struct LevelInfo;

/// The coin rewards of a won level, and the one place through which coins are
/// added to or taken from the stored total; exists once in the gameplay scene.
/// It counts multi-kills per shot: within one shot every second kill is one.
class PlayerResourcesController : public SingletonComponent<PlayerResourcesController> {
 public:
  GAME_COMPONENT(PlayerResourcesController)

  /// Coins given by PlayerGetFreeCoins.
  static constexpr int FREE_COINS = 500;

  void OnEnable() override;
  void OnDisable() override;

  /// Stores the total raised by AMOUNT, flies coins from the world origin to
  /// the coin counter, counts the displayed total up over one second and plays
  /// the claim sound.
  void IncreaseCoins(int amount);
  /// Stores the total lowered by AMOUNT and counts the display down over one
  /// second; the balance is not checked (the buyer checks the price first).
  void DecreaseCoins(int amount);
  /// Computes and pays the reward of the won level LEVELINFO, after the win
  /// has raised the stored level number; also hands the sum to the end panel.
  void SummaryWinLevel(const LevelInfo& levelInfo);
  /// Pays FREE_COINS and posts GetFreeCoins (after the free-coins video).
  void PlayerGetFreeCoins();

  /// Coins earned by the last won level; written only here, read by the end panel.
  int coinsGetInLevel = 0;
  Ref<BulletManager> _bulletManager;
  /// Multi-kills in this level; written only here.
  int multyKillAmount = 0;
  /// Kills since the last shot, back to 0 at each multi-kill; written only here.
  int enemyKillCountInOneShot = 0;
  /// The EndLevelPanel, told the coins of a won level.
  InterfaceRef<LevelCoinsPanel> _endLevelPanel;
  /// The FXManager, which flies and counts the coins.
  InterfaceRef<CoinEffects> _fXManager;
  // The reward constants, set with the scene.
  int coinsPerKillOneEnemy = 0;
  int coinsPerMultyKill = 0;
  /// The bonus for a level won with its first shot.
  int coinsPerBulletKillAll = 0;
  /// Paid per level number.
  int coinsPerLevel = 0;

 private:
  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventEnemyDie(const EventParam& param);
  void HandleEventPlayerShot(const EventParam& param);

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
