#include "app/game_scenes.h"
#include "app/level_simulation.h"
#include "app/level_solutions.h"
#include "app/persistent_scene.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/ad_network/test_ad_network.h"
#include "platform/ad_network/test_ad_screen.h"
#include "platform/base/data_folder.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/system/unbiased_clock.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/player/player.h"
#include "tests/support/core_test_support.h"
#include "tests/support/scripted_game.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"
#include "ui/guns/gun_button.h"
#include "ui/guns/gun_button_manager.h"
#include "ui/guns/try_out_button.h"
#include "ui/guns/try_out_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr std::uint64_t SEED = 3;
// What a player waits at most for the game to answer: a level to be won, a popup to appear, an ad to end.
constexpr double PATIENCE_SECONDS = 30.0;
// A tap on the close button of a test ad, in the upper-right corner, and a moment for the game to come back.
const char* const TAP_AD_CLOSE = "tap 970 1810\nwait 1\n";
// The starting gun and the cheapest gun to buy.
constexpr int BAZOOKA = 0;
constexpr int GRENADE_LAUNCHER = 1;
// Found with the solver: the grenade launcher wins the fourth level from -20 to -5 degrees; every gun wins the
// third at -5 degrees but the laser, which wins it at 15.
constexpr PlannedShot GRENADE_ON_LEVEL_FOUR{-12.5f, 0.0f};
constexpr PlannedShot ANY_GUN_ON_LEVEL_THREE{-5.0f, 0.0f};
constexpr PlannedShot LASER_ON_LEVEL_THREE{15.0f, 0.0f};

Vector2 CentreOf(const RectTransform& control) {
  const auto corners = control.GetWorldCorners();
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

std::string TapOn(const RectTransform& control) {
  const Vector2 at = CentreOf(control);
  std::ostringstream line;
  line << "tap " << at.x << ' ' << at.y << '\n';
  return line.str();
}

const RectTransform& RectOf(const Component& component) {
  return dynamic_cast<const RectTransform&>(component.transform());
}

/// The game's main scene on a fresh store, with the test-ad network of the game's own runs behind the ads, played
/// by scripts as a new user plays it. START_LEVEL, when given, is the level the store holds as in progress.
class NewUserWithAds {
 public:
  explicit NewUserWithAds(std::optional<int> startLevel = std::nullopt)
      // As a fixed-step run of the game: the dates the ad pacing reads move with the frames.
      : dates_(
            [] { return std::chrono::system_clock::now(); },
            [this] {
              return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(clock_.Now()));
            }),
        providedDates_(&dates_) {
    std::string error;
    EXPECT_TRUE(TestAdNetworkSettings::Load(DataFolder::PathOf("test_ad_network.json"), adSettings_, error)) << error;
    network_ = std::make_unique<TestAdNetwork>(adSettings_);
    network_->SetLockstep(true);
    providedSdk_.emplace(network_.get());
    providedNetwork_.emplace(network_.get());
    if (startLevel) {
      UserData::SetCurrentLevelID(*startLevel);
      UserData::SetLevelNumber(*startLevel + 1);
    }
    game_.Start(SEED, PERSISTENT_SCENE);
    Frames(2);
  }
  NewUserWithAds(const NewUserWithAds&) = delete;
  NewUserWithAds& operator=(const NewUserWithAds&) = delete;

  void Play(const std::string& script) { game_.Play(script); }
  /// Waits, as a player does, until DONE holds; false when it never does within PATIENCE_SECONDS.
  bool WaitFor(const std::function<bool()>& done) { return game_.WaitFor(done, PATIENCE_SECONDS); }
  void Frames(int n) { game_.Frames(n); }

  /// Plays SHOTS as the solver plans them: the level's settling wait, then each drag from the aiming anchor.
  void Shoot(const std::vector<PlannedShot>& shots) {
    const AimSystem* aim = player()._aimSystem.Get();
    ASSERT_NE(aim, nullptr);
    Play(PlanScriptText({aim->rootPos.x, aim->rootPos.y}, shots));
  }
  /// Plays SHOTS and waits for the won panel and its continue choice.
  void WinWith(const std::vector<PlannedShot>& shots) {
    Shoot(shots);
    ASSERT_TRUE(WaitFor([this] { return panel().isShowing() && panel().continueCanvasGroup->blocksRaycasts; }))
        << "level " << UserData::LevelNumber() - 1 << " is not won";
    ASSERT_TRUE(panel().isWin());
  }
  /// Continues to the next level, and sits through the interstitial that may follow.
  void Continue() {
    Play(TapOn(RectOf(*panel().continueButton)));
    SitThroughAnyAd();
  }
  /// A test ad over the game, if one shows within a second: watched to its close button, which is pressed.
  void SitThroughAnyAd() {
    Play("wait 1\n");
    const TestAdScreen* screen = FindObjectOfType<TestAdScreen>();
    if (!screen || !screen->covering()) return;
    ASSERT_TRUE(WaitFor([screen] { return screen->shownSeconds() > 16.0f; }));
    Play(TAP_AD_CLOSE);
    ASSERT_FALSE(screen->covering()) << "the ad's close button closes it";
  }

  GamePlayUI& hud() const { return *GamePlayUI::instance(); }
  GameManager& gameManager() const { return *GameManager::instance(); }
  Player& player() const { return *gameManager()._player; }
  EndLevelPanel& panel() const { return *gameManager()._endLevelPanel; }
  GunButtonManager& shop() const { return dynamic_cast<GunButtonManager&>(*hud()._gunButtonManager); }
  TryOutPanel& tryOut() const { return *FindObjectOfType<TryOutPanel>(); }
  std::string Toast() const { return hud().toastGO->activeSelf() ? hud().toastText->text : std::string(); }
  std::vector<std::string> Stored() const { return store_.Entries(); }

 private:
  testing::TempStore store_;
  ManualFrameClock clock_;
  UnbiasedClock dates_;
  ScopedService<UnbiasedClock> providedDates_;
  TestAdNetworkSettings adSettings_;
  std::unique_ptr<TestAdNetwork> network_;
  std::optional<ScopedService<AdMediationSdk>> providedSdk_;
  std::optional<ScopedService<TestAdNetwork>> providedNetwork_;
  testing::ScriptedGame game_{clock_};
};

std::map<int, std::vector<PlannedShot>> StartingGunPlans() {
  LevelSolutions stored;
  std::string error;
  EXPECT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  std::map<int, std::vector<PlannedShot>> plans;
  for (const LevelSolution& s : stored.solutions) {
    if (s.gunID == BAZOOKA) plans[s.level] = s.shots;
  }
  return plans;
}

int ShownCoins(const NewUserWithAds& game) { return std::stoi(game.hud().coinsTextUI->text); }

TEST(NewUserShop, ThreeLevelsAVideoForCoinsTheCheapestGunBoughtAndTheNextLevelWonWithIt) {
  NewUserWithAds game;
  const auto plans = StartingGunPlans();
  std::vector<int> totals{ShownCoins(game)};
  for (int level = 0; level < 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    if (level == 2) {
      // The third level opens with the try-out offer; this player declines once the choice appears.
      ASSERT_TRUE(game.WaitFor([&] { return game.tryOut().nothanksCanvasGroup->blocksRaycasts; }));
      game.Play(TapOn(RectOf(*game.tryOut().noThanksText)));
      EXPECT_FALSE(game.tryOut().isShowing());
      game.SitThroughAnyAd();
    }
    game.WinWith(plans.at(level));
    game.Continue();
    ASSERT_FALSE(game.panel().isShowing());
    game.Play("wait 1.5\n");
    totals.push_back(ShownCoins(game));
    EXPECT_EQ(totals.back(), UserData::CoinsNumber()) << "the home face shows the stored total";
    EXPECT_GT(totals.back(), totals[totals.size() - 2]) << "each win adds to it";
  }
  ASSERT_LT(UserData::CoinsNumber(), 500) << "three levels do not pay for a gun";

  // Not yet: the shop says so and keeps everything as it was.
  game.Play(TapOn(*game.hud().selectGunRect) + "wait 0.6\n");
  ASSERT_TRUE(game.shop().isShowing());
  const std::vector<std::string> before = game.Stored();
  GunButton& cheapest = *game.shop().gunButtonList.at(GRENADE_LAUNCHER);
  EXPECT_NE(cheapest.gunIconImage->color, Color::white()) << "the price is out of reach";
  game.Play(TapOn(RectOf(cheapest)) + "wait 0.2\n");
  EXPECT_EQ(game.Toast(), "Where's your money, BRO?");
  EXPECT_EQ(game.Stored(), before);
  game.Play(TapOn(RectOf(*game.shop().xButton)));
  game.SitThroughAnyAd();
  ASSERT_FALSE(game.shop().isShowing());

  // Free coins for a whole video.
  const int beforeVideo = UserData::CoinsNumber();
  game.Play(TapOn(*game.hud().freeCoinsRect));
  ASSERT_TRUE(game.WaitFor([] {
    const TestAdScreen* screen = FindObjectOfType<TestAdScreen>();
    return screen && screen->covering();
  })) << "a rewarded video shows";
  game.SitThroughAnyAd();
  game.Play("wait 1.5\n");
  EXPECT_EQ(UserData::CoinsNumber(), beforeVideo + 500);
  EXPECT_EQ(ShownCoins(game), beforeVideo + 500);

  // The cheapest gun: bought, equipped, and the total counts down by its price.
  game.Play(TapOn(*game.hud().selectGunRect) + "wait 0.6\n");
  ASSERT_TRUE(game.shop().isShowing());
  EXPECT_EQ(cheapest.gunIconImage->color, Color::white()) << "now within reach";
  EXPECT_TRUE(game.hud().selectGunButton->transform().Find("RedDot")->gameObject().GetComponent<Image>()->enabled())
      << "the home face's dot says a gun can be bought";
  const int price = cheapest.gunInfo().price;
  game.Play(TapOn(RectOf(cheapest)) + "wait 1.5\n");
  EXPECT_EQ(UserData::CoinsNumber(), beforeVideo + 500 - price);
  EXPECT_EQ(game.shop().coinsTextUI->text, std::to_string(beforeVideo + 500 - price));
  EXPECT_FALSE(cheapest.isLock());
  EXPECT_TRUE(cheapest.backgroundSelected->enabled());
  EXPECT_EQ(UserData::CurrentGunID(), GRENADE_LAUNCHER);
  EXPECT_EQ(game.player().currentGun.gunID, GRENADE_LAUNCHER) << "the bought gun is in hand";
  game.Play(TapOn(RectOf(*game.shop().xButton)));
  game.SitThroughAnyAd();

  game.WinWith({GRENADE_ON_LEVEL_FOUR});
  EXPECT_EQ(game.player().currentGun.gunID, GRENADE_LAUNCHER);
  EXPECT_EQ(game.player().bulletShootedInLevel, 1);
  // The end panel's row leads with the guns still to buy.
  const auto& row = game.shop().gunButtonListEndLevel;
  ASSERT_FALSE(row.empty());
  EXPECT_EQ(row[0]->gunInfo().gunID, 2);
  EXPECT_TRUE(row[0]->isLock());
}

TEST(NewUserShop, TheFreeTryOutOnLevelThreeLendsItsGunForThatLevelOnly) {
  // A player who reached the third level: its offer opens once the level is built.
  NewUserWithAds game(2);
  ASSERT_TRUE(game.WaitFor([&] { return game.tryOut().isShowing() && game.tryOut().canvasGroup->blocksRaycasts; }));
  TryOutButton& offer = *game.tryOut().tryOutButtonList.at(0);
  EXPECT_FALSE(offer.videoIcon->gameObject().activeSelf()) << "the first offer needs no video";
  const int lent = offer.gunID;
  ASSERT_GT(lent, BAZOOKA);
  EXPECT_TRUE(game.gameManager().hasPopupShowing());
  game.Play(TapOn(RectOf(offer)) + "wait 0.5\n");
  EXPECT_FALSE(game.tryOut().isShowing());
  EXPECT_EQ(game.player().currentGun.gunID, lent) << "the lent gun is in hand";
  EXPECT_EQ(UserData::CurrentGunID(), BAZOOKA) << "and not stored";

  game.WinWith({lent == static_cast<int>(GunType::Laser) ? LASER_ON_LEVEL_THREE : ANY_GUN_ON_LEVEL_THREE});
  EXPECT_EQ(game.player().currentGun.gunID, lent);
  game.Continue();
  EXPECT_EQ(game.player().currentGun.gunID, BAZOOKA) << "the next level puts the stored gun back";
  EXPECT_EQ(UserData::LevelNumber(), 4);
}

}  // namespace
}  // namespace game
