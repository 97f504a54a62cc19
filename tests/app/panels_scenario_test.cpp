#include "ads/ads_controller.h"
#include "ads/max_instances.h"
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
#include "platform/scene/scene_object.h"
#include "platform/system/device.h"
#include "platform/system/unbiased_clock.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "shooting/player/player.h"
#include "tests/support/core_test_support.h"
#include "tests/support/scripted_game.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"
#include "ui/out_of_bullet_popup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

// The first level, as a new user starts it: a tap on the play area, then the level settles.
const char* const START_LEVEL = "wait 0.5\ntap 540 900\nwait 1.2\n";
// A drag down and to the left that aims the bazooka steeply up, over the enemy and off the level, and fires.
const char* const SHOOT_A_MISS =
    "press 379 1038\n"
    "move 379 998\n"
    "wait 0.3\n"
    "release\n"
    "wait 1.5\n";
// From a started first level: one bazooka shot at the bombs in front of the enemy; the panel opens about 4 s later.
const char* const WINNING_SHOT =
    "press 540 900\n"
    "move 420 1000\n"
    "wait 0.2\n"
    "move 311 1262\n"
    "wait 0.3\n"
    "release\n"
    "wait 4.5\n";
// The continue choice can be pressed 3 s after the panel opened.
const char* const WAIT_FOR_CONTINUE = "wait 3\n";
// The close button of a test ad, in the upper right corner.
const char* const CLOSE_AD = "tap 970 1810\n";

std::string Joined(std::initializer_list<std::string> parts) {
  std::string script;
  for (const std::string& part : parts) script += part;
  return script;
}

// All three shots of the first level missed, and the 6 s after the last one have passed.
std::string RunOutOfShots() { return Joined({START_LEVEL, SHOOT_A_MISS, SHOOT_A_MISS, SHOOT_A_MISS, "wait 5\n"}); }

std::string Wait(double seconds) {
  std::ostringstream line;
  line << "wait " << seconds << '\n';
  return line.str();
}

// A tap on the centre of CONTROL's rectangle.
std::string TapOn(const Component& control) {
  const auto* rect = dynamic_cast<const RectTransform*>(&control.transform());
  if (!rect) {
    ADD_FAILURE() << "a control without a rectangle";
    return {};
  }
  const auto corners = rect->GetWorldCorners();
  std::ostringstream line;
  line << "tap " << (corners[0].x + corners[2].x) * 0.5f << ' ' << (corners[0].y + corners[2].y) * 0.5f << '\n';
  return line.str();
}

/// A test-ad network that answers within a fraction of a second, always fills and plays a 4 s video.
TestAdNetworkSettings QuickNetwork(const char* name) {
  TestAdNetworkSettings s;
  s.initializeSeconds = 0.2f;
  s.loadSecondsMin = s.loadSecondsMax = 0.3f;
  s.interstitialFillRate = s.rewardedFillRate = s.bannerFillRate = 1.0f;
  s.displayFailureRate = 0.0f;
  s.networkNames = {name};
  s.interstitialCloseSeconds = 3.0f;
  s.rewardedSeconds = 4.0f;
  return s;
}

// Seconds of a video watched to its end, with a little to spare.
constexpr double WATCH_TO_THE_END = 4.3;

class Online final : public ReachabilityProbe {
 public:
  NetworkReachability Probe() override { return NetworkReachability::ReachableViaLocalAreaNetwork; }
};

/// The game's main scene on a fresh store, over a local test-ad network the
/// way the game runs on this machine (fixed frames, the network in lockstep,
/// dates moving with the frames), played by scripts as a new user plays it.
/// With SECOND, a second ad network stands behind the first, as the ads'
/// fall-through uses it.
class AdsGame {
 public:
  explicit AdsGame(const TestAdNetworkSettings& first,
                   const std::optional<TestAdNetworkSettings>& second = std::nullopt)
      : network_(first) {
    network_.SetLockstep(true);
    game_.Start(3, PERSISTENT_SCENE);
    if (second) {
      // Beside the scene's own network, before the ads are set up 1.2 s after start.
      second_ = std::make_unique<TestAdNetwork>(*second);
      second_->SetLockstep(true);
      AdsController& ads = *AdsController::Instances.load();
      auto* max = SceneObject::Create("SecondNetwork", &ads.transform())->AddComponent<MaxInstances>();
      max->sdk = second_.get();
      ads.baseadsList.emplace_back(max);
      SceneObject::Create("SecondTestAdScreen")->AddComponent<TestAdScreen>()->network = second_.get();
    }
    Frames(2);
  }
  ~AdsGame() {
    // As the app ends: the networks stop before the scene goes.
    network_.Shutdown();
    if (second_) second_->Shutdown();
  }
  AdsGame(const AdsGame&) = delete;
  AdsGame& operator=(const AdsGame&) = delete;

  /// Plays SCRIPT to its end, then one frame more.
  void Play(const std::string& script) { game_.Play(script); }
  void Frames(int n) { game_.Frames(n); }
  /// Seconds since the game started.
  double now() { return clock_.Now(); }

  GamePlayUI& hud() const { return *GamePlayUI::instance(); }
  GameManager& gameManager() const { return *GameManager::instance(); }
  Player& player() const { return *gameManager()._player; }
  EndLevelPanel& panel() const { return *gameManager()._endLevelPanel; }
  OutOfBulletPopup& popup() const { return *dynamic_cast<OutOfBulletPopup*>(hud()._outOfBulletPopup.Get()); }
  /// The ad the first network (or the second) has on screen; id 0 for none.
  TestAdImpression AdShown(bool second = false) const {
    return second ? second_->ShownImpression() : network_.ShownImpression();
  }
  std::string Toast() const { return hud().toastGO->activeSelf() ? hud().toastText->text : std::string(); }
  std::vector<bool> SpentIcons() const {
    std::vector<bool> spent;
    for (const Ref<Image>& icon : hud()._bulletImages) spent.push_back(icon->sprite == hud().disableBulletSprite);
    return spent;
  }
  std::vector<std::string> Stored() const { return store_.Entries(); }
  /// Stops the networks as a kill of the app would: what is on screen goes without a word to the game.
  void KillTheNetworks() {
    network_.Shutdown();
    if (second_) second_->Shutdown();
  }

 private:
  testing::TempStore store_;
  ManualFrameClock clock_;
  UnbiasedClock dates_{
      [] { return std::chrono::system_clock::time_point(std::chrono::hours(500000)); },
      [this] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(clock_.Now()));
      }};
  ScopedService<UnbiasedClock> providedDates_{&dates_};
  Online online_;
  ScopedService<ReachabilityProbe> providedReachability_{&online_};
  // Before the scene, which reaches them until it goes.
  TestAdNetwork network_;
  ScopedService<AdMediationSdk> providedSdk_{&network_};
  ScopedService<TestAdNetwork> providedTestNetwork_{&network_};
  std::unique_ptr<TestAdNetwork> second_;
  testing::ScriptedGame game_{clock_};
};

TEST(PanelsWithAds, ANewUserRunsOutOfShotsRefillsByARewardedVideoAndWins) {
  AdsGame game(QuickNetwork("Test Network A"));
  game.Play(Joined({START_LEVEL, SHOOT_A_MISS, SHOOT_A_MISS, SHOOT_A_MISS, "wait 4\n"}));
  EXPECT_FALSE(game.popup().isShowing()) << "not before 6 s after the last shot";
  game.Play("wait 1\n");
  ASSERT_TRUE(game.popup().isShowing());
  EXPECT_TRUE(game.gameManager().isPlaying()) << "the level is still on";
  EXPECT_EQ(game.player().currentBulletAmount, 0);

  game.Play(Joined({TapOn(*game.popup()._reloadBulletButton), "wait 0.5\n"}));
  ASSERT_EQ(game.AdShown().format, AdFormat::Rewarded);
  ASSERT_NE(game.AdShown().id, 0u) << "a rewarded video covers the game";
  game.Play(Joined({Wait(WATCH_TO_THE_END), CLOSE_AD, "wait 1.5\n"}));
  EXPECT_EQ(game.AdShown().id, 0u);
  EXPECT_FALSE(game.popup().isShowing()) << "the refill closes the popup";
  EXPECT_EQ(game.player().currentBulletAmount, 3);
  EXPECT_EQ(game.SpentIcons(), (std::vector<bool>{false, false, false}));

  game.Play(WINNING_SHOT);
  ASSERT_TRUE(game.panel().isShowing());
  EXPECT_TRUE(game.panel().isWin());
  EXPECT_EQ(UserData::LevelNumber(), 2);
}

TEST(PanelsWithAds, TheOutOfAmmunitionPopupSkipsTheLevelWithoutAVideoAndItsNoThanksWaitsThreeSeconds) {
  {
    AdsGame game(QuickNetwork("Test Network A"));
    game.Play(RunOutOfShots());
    ASSERT_TRUE(game.popup().isShowing());
    game.Play(Joined({TapOn(*game.popup()._skipLevelButton), "wait 0.5\n"}));
    EXPECT_EQ(game.AdShown().id, 0u) << "the skip from this popup costs no video";
    EXPECT_FALSE(game.popup().isShowing());
    EXPECT_EQ(UserData::LevelNumber(), 2);
    EXPECT_EQ(UserData::CurrentLevelID(), 1) << "the next record is built and stored as the level in progress";
    EXPECT_EQ(game.hud().levelTitle(), "LEVEL 2");
  }
  {
    AdsGame game(QuickNetwork("Test Network A"));
    game.Play(RunOutOfShots());
    ASSERT_TRUE(game.popup().isShowing());
    const std::string noThanks = TapOn(*game.popup()._noThanksButton);
    game.Play(Joined({noThanks, "wait 0.2\n"}));
    EXPECT_TRUE(game.popup().isShowing()) << "no thanks cannot be pressed during the popup's first 3 s";
    game.Play(Joined({"wait 3\n", noThanks, "wait 0.5\n"}));
    EXPECT_FALSE(game.popup().isShowing());
    EXPECT_EQ(UserData::LevelNumber(), 1) << "no thanks plays the same level again";
    EXPECT_EQ(game.player().currentBulletAmount, 3);
    EXPECT_TRUE(game.hud().isShowing()) << "on its home face";
  }
}

TEST(PanelsWithAds, ALastShotThatWinsOpensNoOutOfAmmunitionPopup) {
  AdsGame game(QuickNetwork("Test Network A"));
  game.Play(Joined({START_LEVEL, SHOOT_A_MISS, SHOOT_A_MISS, WINNING_SHOT, "wait 4\n"}));
  EXPECT_EQ(game.player().currentBulletAmount, 0);
  EXPECT_TRUE(game.panel().isShowing() && game.panel().isWin());
  EXPECT_FALSE(game.popup().isShowing()) << "6 s after the last shot the level is already won";
}

TEST(PanelsWithAds, TheReloadButtonRefillsForFreeOnTheFirstLevelAndByAVideoFromTheSecond) {
  AdsGame game(QuickNetwork("Test Network A"));
  game.Play(Joined({START_LEVEL, SHOOT_A_MISS}));
  Button& reload = *game.popup()._reloadBulletInLevelButton;
  EXPECT_FALSE(game.hud().videoIconReloadButton->gameObject().activeSelf()) << "no video badge on level 1";
  game.Play(Joined({TapOn(reload), "wait 1\n"}));
  EXPECT_EQ(game.AdShown().id, 0u);
  EXPECT_EQ(game.player().currentBulletAmount, 3);

  // The second level: the skip from the out-of-ammunition popup is the quickest way there.
  game.Play(Joined({SHOOT_A_MISS, SHOOT_A_MISS, SHOOT_A_MISS, "wait 5\n"}));
  ASSERT_TRUE(game.popup().isShowing());
  // The tap that starts it comes while it settles: a still tap after that fires the level's preset aim.
  game.Play(Joined({TapOn(*game.popup()._skipLevelButton), START_LEVEL}));
  ASSERT_EQ(UserData::LevelNumber(), 2);
  EXPECT_TRUE(game.hud().videoIconReloadButton->gameObject().activeSelf());
  // A shot back over the player's head, and the reload button as soon as it has come in.
  game.Play("press 700 1040\nmove 700 1000\nwait 0.3\nrelease\nwait 0.4\n");
  game.Play(Joined({TapOn(reload), "wait 0.5\n"}));
  ASSERT_EQ(game.AdShown().format, AdFormat::Rewarded) << "from level 2 the reload costs a video";
  ASSERT_NE(game.AdShown().id, 0u);
  EXPECT_EQ(game.player().currentBulletAmount, 2);
  game.Play(Joined({Wait(WATCH_TO_THE_END), CLOSE_AD, "wait 1.5\n"}));
  EXPECT_EQ(game.player().currentBulletAmount, 3);
  game.Play(Joined({TapOn(reload), "wait 0.5\n"}));
  EXPECT_EQ(game.AdShown().id, 0u) << "a full load asks for no video";
}

// A won first level on its panel: 40 coins stored.
void WinTheFirstLevel(AdsGame& game) {
  game.Play(Joined({START_LEVEL, WINNING_SHOT}));
  ASSERT_TRUE(game.panel().isShowing());
  ASSERT_TRUE(game.panel().isWin());
  ASSERT_EQ(UserData::CoinsNumber(), 40);
}

TEST(PanelsWithAds, ADoubledRewardStoresTheCoinsTwiceAndBuildsTheNextLevelWithoutAnInterstitial) {
  AdsGame game(QuickNetwork("Test Network A"));
  WinTheFirstLevel(game);
  game.Play(Joined({TapOn(*game.panel().getX2Button), "wait 0.5\n"}));
  ASSERT_EQ(game.AdShown().format, AdFormat::Rewarded);
  ASSERT_NE(game.AdShown().id, 0u);
  game.Play(Joined({Wait(WATCH_TO_THE_END), CLOSE_AD, "wait 1.5\n"}));
  EXPECT_EQ(UserData::CoinsNumber(), 80) << "the panel's +40 once more";
  EXPECT_EQ(game.hud().coinsTextUI->text, "80");
  EXPECT_FALSE(game.panel().isShowing());
  EXPECT_EQ(UserData::CurrentLevelID(), 1) << "the next level is built";
  EXPECT_EQ(game.AdShown().id, 0u) << "no interstitial after a doubled reward";
}

TEST(PanelsWithAds, TheEndPanelsSettingsButtonOpensTheSettingsOverThePanel) {
  AdsGame game(QuickNetwork("Test Network A"));
  WinTheFirstLevel(game);
  ASSERT_TRUE(game.panel().settingPopup) << "the scene hands the panel its settings popup";
  game.Play(Joined({TapOn(*game.panel().settingButton), "wait 0.5\n"}));
  EXPECT_TRUE(game.panel().settingPopup->isShowing());
  EXPECT_TRUE(game.panel().isShowing()) << "the panel stays under it";
  EXPECT_EQ(game.gameManager().currentAmountPopupShowing(), 2);
}

TEST(PanelsWithAds, AnInterstitialFollowsContinueExactlyWhenItsPacingAllowsOne) {
  LevelSolutions stored;
  std::string error;
  ASSERT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  const auto planOf = [&stored](int level) {
    for (const LevelSolution& s : stored.solutions) {
      if (s.level == level && s.gunID == 0) return s.shots;
    }
    ADD_FAILURE() << "no plan for level " << level;
    return std::vector<PlannedShot>{};
  };
  const PointerAim anchor = LevelSimulator(LevelSimulator::Isolation::Reset).aimAnchor();

  AdsGame game(QuickNetwork("Test Network A"));
  // The gun try-out offer of the third level asks for an interstitial of its own when declined: this test
  // counts those after continue alone.
  KeepSelfOpeningPopupsClosed();
  WinTheFirstLevel(game);
  // A new user has never seen one, and sees none in the first minute after the install: the first continue
  // past that minute may show it.
  game.Play(Joined({WAIT_FOR_CONTINUE, Wait(61.0 - game.now()), TapOn(*game.panel().continueButton), "wait 0.5\n"}));
  ASSERT_EQ(game.AdShown().format, AdFormat::Interstitial);
  ASSERT_NE(game.AdShown().id, 0u);
  EXPECT_EQ(UserData::CurrentLevelID(), 1) << "the next level is built behind the ad";
  game.Play(Joined({"wait 3\n", CLOSE_AD}));
  ASSERT_EQ(game.AdShown().id, 0u);
  // The pacing counts from the close: 25 s must pass before the next one.
  const double closedAt = game.now();

  game.Play(Joined({PlanScriptText(anchor, planOf(1)), "wait 6\n"}));
  ASSERT_TRUE(game.panel().isShowing() && game.panel().isWin()) << "the second level is won by its stored plan";
  ASSERT_LT(game.now(), closedAt + 24.0);
  game.Play(Joined({Wait(closedAt + 24.0 - game.now()), TapOn(*game.panel().continueButton), "wait 0.5\n"}));
  EXPECT_FALSE(game.panel().isShowing());
  EXPECT_EQ(game.AdShown().id, 0u) << "24 s after the last interstitial: none yet";

  game.Play(Joined({PlanScriptText(anchor, planOf(2)), "wait 6\n"}));
  ASSERT_TRUE(game.panel().isShowing() && game.panel().isWin()) << "the third level is won by its stored plan";
  game.Play(Joined({WAIT_FOR_CONTINUE, TapOn(*game.panel().continueButton), "wait 0.5\n"}));
  ASSERT_GT(game.now(), closedAt + 25.5);
  EXPECT_EQ(game.AdShown().format, AdFormat::Interstitial);
  EXPECT_NE(game.AdShown().id, 0u) << "past 25 s the next continue shows one";
}

TEST(PanelsWithAds, WhenTheFirstNetworkHasNoVideoTheSecondServesIt) {
  TestAdNetworkSettings empty = QuickNetwork("Test Network A");
  empty.rewardedFillRate = 0.0f;
  AdsGame game(empty, QuickNetwork("Test Network B"));
  game.Play(RunOutOfShots());
  ASSERT_TRUE(game.popup().isShowing());
  game.Play(Joined({TapOn(*game.popup()._reloadBulletButton), "wait 0.5\n"}));
  EXPECT_EQ(game.AdShown().id, 0u);
  ASSERT_NE(game.AdShown(true).id, 0u) << "the second network shows the video";
  EXPECT_EQ(game.AdShown(true).networkName, "Test Network B");
  game.Play(Joined({Wait(WATCH_TO_THE_END), CLOSE_AD, "wait 1.5\n"}));
  EXPECT_EQ(game.player().currentBulletAmount, 3);
  EXPECT_FALSE(game.popup().isShowing());
}

TEST(PanelsWithAds, WhenNeitherNetworkHasAVideoTheUserIsToldAndThePopupStays) {
  TestAdNetworkSettings empty = QuickNetwork("Test Network A");
  empty.rewardedFillRate = 0.0f;
  TestAdNetworkSettings alsoEmpty = QuickNetwork("Test Network B");
  alsoEmpty.rewardedFillRate = 0.0f;
  AdsGame game(empty, alsoEmpty);
  game.Play(RunOutOfShots());
  ASSERT_TRUE(game.popup().isShowing());
  game.Play(Joined({TapOn(*game.popup()._reloadBulletButton), "wait 0.5\n"}));
  EXPECT_EQ(game.AdShown().id + game.AdShown(true).id, 0u);
  EXPECT_EQ(game.Toast(), "Video not available");
  EXPECT_TRUE(game.popup().isShowing()) << "the player may still skip or decline";
  EXPECT_EQ(game.player().currentBulletAmount, 0);
}

// What can go wrong with the double reward's video, and what the player gets: the coins twice only for a video
// watched to its end, the toast for anything else; and whatever happens, what the store held stays.
struct VideoFault {
  const char* name;
  /// The network's behaviour.
  void (*settings)(TestAdNetworkSettings&);
  /// What the user does once the video was asked for; NULL: the app is killed while it shows.
  const char* afterAsking;
  bool granted;
  bool toast;
  friend void PrintTo(const VideoFault& c, std::ostream* out) { *out << c.name; }
};

class DoubleRewardVideo : public ::testing::TestWithParam<VideoFault> {};

TEST_P(DoubleRewardVideo, PaysTwiceOnlyForAVideoWatchedToItsEnd) {
  const VideoFault& c = GetParam();
  TestAdNetworkSettings settings = QuickNetwork("Test Network A");
  c.settings(settings);
  AdsGame game(settings);
  WinTheFirstLevel(game);
  const std::vector<std::string> before = game.Stored();
  game.Play(Joined({TapOn(*game.panel().getX2Button), "wait 0.5\n"}));
  if (c.afterAsking) {
    game.Play(c.afterAsking);
  } else {
    ASSERT_NE(game.AdShown().id, 0u);
    game.KillTheNetworks();
    game.Play("wait 3\n");
    EXPECT_EQ(game.Stored(), before) << "nothing stored changes: nothing is granted and nothing is lost";
  }
  EXPECT_EQ(UserData::CoinsNumber(), c.granted ? 80 : 40);
  EXPECT_EQ(game.panel().isShowing(), !c.granted);
  EXPECT_EQ(game.Toast(), c.toast ? "Video not available" : "");
}

const std::string WATCHED = Joined({Wait(WATCH_TO_THE_END), CLOSE_AD, "wait 1.5\n"});
const std::string CLOSED_EARLY = Joined({"wait 1\n", CLOSE_AD, "wait 1.5\n"});

INSTANTIATE_TEST_SUITE_P(
    PanelsWithAds, DoubleRewardVideo,
    ::testing::Values(
        VideoFault{"Watched", [](TestAdNetworkSettings&) {}, WATCHED.c_str(), true, false},
        VideoFault{"NoLoadFills", [](TestAdNetworkSettings& s) { s.rewardedFillRate = 0.0f; }, "wait 1\n", false, true},
        VideoFault{"ItFailsToDisplay", [](TestAdNetworkSettings& s) { s.displayFailureRate = 1.0f; }, "wait 1\n", false,
                   true},
        VideoFault{"ClosedEarly", [](TestAdNetworkSettings&) {}, CLOSED_EARLY.c_str(), false, true},
        // The network tells of the reward after the video was hidden: the adapter waits a moment for a late
        // reward before it calls the video forfeited, so the reward still counts.
        VideoFault{"TheRewardComesAfterTheHiddenEvent", [](TestAdNetworkSettings& s) { s.rewardAfterHidden = true; },
                   WATCHED.c_str(), true, false},
        VideoFault{"TheGameIsKilledWhileItShows", [](TestAdNetworkSettings&) {}, nullptr, false, false}),
    [](const ::testing::TestParamInfo<VideoFault>& info) { return std::string(info.param.name); });

// A video closed early is reported as forfeited a moment later (the adapter waits for a late reward). A new
// request made meanwhile is not answered by that report: its own video alone decides.
TEST(PanelsWithAds, TheReportOfAnEarlierVideoDoesNotAnswerTheNextRequest) {
  AdsGame game(QuickNetwork("Test Network A"));
  WinTheFirstLevel(game);
  const std::string x2 = TapOn(*game.panel().getX2Button);
  game.Play(Joined({x2, "wait 0.5\n", "wait 1\n", CLOSE_AD}));
  ASSERT_EQ(game.AdShown().id, 0u);
  // Within the second the adapter gives a late reward, and the next video loads in less.
  game.Play(Joined({"wait 0.5\n", x2, "wait 0.5\n"}));
  ASSERT_NE(game.AdShown().id, 0u) << "the second video shows";
  EXPECT_EQ(game.Toast(), "") << "the first video's forfeit is not told over the second";
  game.Play(WATCHED);
  EXPECT_EQ(UserData::CoinsNumber(), 80);
  EXPECT_FALSE(game.panel().isShowing());
  EXPECT_EQ(game.Toast(), "");
}

}  // namespace
}  // namespace game
