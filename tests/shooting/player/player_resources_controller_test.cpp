#include "shooting/player/player_resources_controller.h"

#include "core/event_dispatcher.h"
#include "core/level_info.h"
#include "core/user_data.h"
#include "platform/scene/scene_object.h"
#include "presentation/fx_manager.h"
#include "shooting/projectiles/bullet_manager.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"
#include "ui/end_level_panel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace game {
namespace {

// Counts the posts of one event while it lives.
struct PostCounter {
  explicit PostCounter(EventID id) : id(id) { EventDispatcher::Instance().RegisterListener(id, Callback()); }
  ~PostCounter() { EventDispatcher::Instance().RemoveListener(id, Callback()); }
  PostCounter(const PostCounter&) = delete;
  PostCounter& operator=(const PostCounter&) = delete;
  EventCallback Callback() { return EventCallback::Bind(this, &PostCounter::Handle); }
  void Handle(const EventParam&) { ++posts; }
  EventID id;
  int posts = 0;
};

// The controller with the shot counter, the end panel and an effects manager without coin images. Each reward
// term has its own decimal place, so a sum shows which terms were paid.
struct RewardScene : testing::EngineFixture {
  RewardScene() {
    bullets = SceneObject::Create("BulletManager")->AddComponent<BulletManager>();
    panel = SceneObject::Create("EndLevelPanel")->AddComponent<EndLevelPanel>();
    resources = SceneObject::Create("PlayerResourcesController")->AddComponent<PlayerResourcesController>();
    resources->_bulletManager = bullets;
    resources->_endLevelPanel = panel;
    resources->_fXManager = SceneObject::Create("FXManager")->AddComponent<FXManager>();
    resources->coinsPerKillOneEnemy = 1;
    resources->coinsPerLevel = 10;
    resources->coinsPerBulletKillAll = 100;
    resources->coinsPerMultyKill = 1000;
    Frames(1);
  }
  static void Post(EventID id) { EventDispatcher::Instance().PostEvent(id); }
  // S fires a shot, K kills an enemy.
  static void Play(const std::string& events) {
    for (const char event : events) Post(event == 'S' ? EventID::PlayerShot : EventID::EnemyDie);
  }

  testing::TempStore store;
  BulletManager* bullets = nullptr;
  EndLevelPanel* panel = nullptr;
  PlayerResourcesController* resources = nullptr;
};

struct RewardCase {
  std::string name;
  int enemies;
  /// The stored level number, already raised by the win.
  int levelNumber;
  std::string events;
  int reward;
  friend void PrintTo(const RewardCase& c, std::ostream* out) { *out << c.name; }
};

class LevelReward : public ::testing::TestWithParam<RewardCase> {};

// The reward is paid into the stored coins and handed to the end panel, which shows it.
TEST_P(LevelReward, PaysEveryEarnedTermIntoTheStoreAndThePanel) {
  const RewardCase& c = GetParam();
  RewardScene s;
  UserData::SetCoinsNumber(7);
  UserData::SetLevelNumber(c.levelNumber);
  LevelInfo level;
  level.enemies.resize(static_cast<std::size_t>(c.enemies));
  RewardScene::Play(c.events);

  s.resources->SummaryWinLevel(level);

  EXPECT_EQ(s.resources->coinsGetInLevel, c.reward);
  EXPECT_EQ(s.panel->coinsGetInLevel, c.reward);
  EXPECT_EQ(UserData::CoinsNumber(), 7 + c.reward);
  s.panel->ShowPopupEndLevel(true);
  EXPECT_EQ(s.panel->coinsText(), "+" + std::to_string(c.reward) + " ");
}

INSTANTIATE_TEST_SUITE_P(Win, LevelReward,
                         ::testing::Values(
                             // The third kill of the shot starts a new pair: one multi-kill.
                             RewardCase{"ThreeEnemiesWithTheFirstShot", 3, 2, "SKKK", 3 + 20 + 100 + 1000},
                             // A first shot that killed nobody still spends the one-shot bonus.
                             RewardCase{"ThreeEnemiesWithTheSecondShot", 3, 2, "SSKKK", 3 + 20 + 1000},
                             // A kill after a later shot counts for that shot: no pair anywhere.
                             RewardCase{"OneKillPerShot", 3, 4, "SKSKSK", 3 + 40},
                             RewardCase{"FiveEnemiesWithOneShot", 5, 9, "SKKKKK", 5 + 90 + 100 + 2000},
                             RewardCase{"TwoPairsOverTwoShots", 4, 3, "SKKSKK", 4 + 30 + 2000}),
                         [](const ::testing::TestParamInfo<RewardCase>& info) { return info.param.name; });

// A stored level number is not trusted: at the highest one the reward and the stored coins stop at the largest
// count instead of wrapping round to a debt.
TEST(PlayerResourcesController, ARewardPastTheLargestCoinCountStopsThere) {
  RewardScene s;
  UserData::SetCoinsNumber(7);
  UserData::SetLevelNumber(std::numeric_limits<std::int32_t>::max());
  LevelInfo level;
  level.enemies.resize(1);
  RewardScene::Play("SK");
  s.resources->SummaryWinLevel(level);
  EXPECT_EQ(s.resources->coinsGetInLevel, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(UserData::CoinsNumber(), std::numeric_limits<std::int32_t>::max());
  s.Frames(testing::FramesFor(1.2));
  EXPECT_EQ(UserData::CoinsNumber(), std::numeric_limits<std::int32_t>::max());
}

// Within one shot every second kill is a multi-kill: 2 or 3 kills give one, 4 or 5 give two.
TEST(PlayerResourcesController, CountsAMultiKillForEverySecondKillOfAShot) {
  const int expected[] = {0, 0, 1, 1, 2, 2};
  for (int kills = 1; kills <= 5; ++kills) {
    SCOPED_TRACE(std::to_string(kills) + " kills");
    RewardScene s;
    RewardScene::Play("S" + std::string(static_cast<std::size_t>(kills), 'K'));
    EXPECT_EQ(s.resources->multyKillAmount, expected[kills]);
  }
}

// A level reset forgets the reward and the counting of the level before.
TEST(PlayerResourcesController, LevelResetClearsTheLevelsCounts) {
  RewardScene s;
  RewardScene::Play("SKKK");
  s.resources->SummaryWinLevel(LevelInfo{});
  ASSERT_GT(s.resources->coinsGetInLevel, 0);
  ASSERT_EQ(s.resources->enemyKillCountInOneShot, 1);

  RewardScene::Post(EventID::ResetDataLevel);

  EXPECT_EQ(s.resources->coinsGetInLevel, 0);
  EXPECT_EQ(s.resources->multyKillAmount, 0);
  EXPECT_EQ(s.resources->enemyKillCountInOneShot, 0);
}

// The free coins are exactly 500 on top of what the player has, announced once; a purchase takes its price.
TEST(PlayerResourcesController, FreeCoinsAddFiveHundredAndPurchasesTakeThePrice) {
  RewardScene s;
  PostCounter freeCoins(EventID::GetFreeCoins);
  UserData::SetCoinsNumber(37);

  s.resources->PlayerGetFreeCoins();
  EXPECT_EQ(UserData::CoinsNumber(), 537);
  EXPECT_EQ(freeCoins.posts, 1);

  s.resources->DecreaseCoins(300);
  EXPECT_EQ(UserData::CoinsNumber(), 237);
}

}  // namespace
}  // namespace game
