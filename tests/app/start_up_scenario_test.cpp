#include "ads/ads_controller.h"
#include "ads/app_back_checker.h"
#include "analytics/game_analytics.h"
#include "app/game_scenes.h"
#include "app/loading_scene.h"
#include "app/persistent_scene.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/time.h"
#include "platform/system/analytics_platform.h"
#include "platform/system/attribution_service.h"
#include "platform/system/connectivity_probe.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/slider.h"
#include "services/internet_connection_checking.h"
#include "services/remote_config_manager.h"
#include "services/screen_sleep_checker.h"
#include "services/splash_scene.h"
#include "shooting/player/player.h"
#include "tests/support/core_test_support.h"
#include "tests/support/scripted_game.h"
#include "tests/support/service_reports.h"
#include "ui/game_play_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

using Names = std::vector<std::string>;

// A new user's first level, as a player wins it: the tap that starts the level, then one bazooka shot at the
// bombs in front of the enemy; the win follows about 4 s later.
const char* const WIN_LEVEL_ONE =
    "wait 0.5\n"
    "tap 540 900\n"
    "wait 1\n"
    "press 540 900\n"
    "move 420 1000\n"
    "wait 0.2\n"
    "move 311 1262\n"
    "wait 0.3\n"
    "release\n"
    "wait 4.5\n";

// A connection the test switches on and off; each check answers at once, as a fast network would.
class SwitchableProbe final : public ConnectivityProbe {
 public:
  void Check(std::function<void(bool)> done) override {
    ++checks;
    done(connected);
  }
  bool connected = true;
  int checks = 0;
};

// One start of the app on this device: the services of this machine (reporting to an outbox in memory), the
// store it was given, and the engine running the game's scenes headless.
class AppStart {
 public:
  explicit AppStart(const char* firstScene = PERSISTENT_SCENE, ConnectivityProbe* probe = nullptr,
                    RemoteConfigSource* remote = nullptr)
      : analytics_(remote), analyticsProvided_(&analytics_), attributionProvided_(&attribution_) {
    if (probe) probeProvided_.emplace(probe);
    game_.Start(3, firstScene);
    Frames(1);
  }
  AppStart(const AppStart&) = delete;
  AppStart& operator=(const AppStart&) = delete;

  void Play(const std::string& script) { game_.Play(script); }
  void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / testing::ScriptedGame::FRAME))); }
  void Frames(int n) { game_.Frames(n); }
  /// Runs frames of no game time until the analytics family has answered its dependency check on its own
  /// thread and set itself up, as it does at some moment of the first frames on a device.
  void AwaitAnalytics() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!GameAnalytics::isFirebaseInitialized() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      game_.engine().Tick();
    }
    ASSERT_TRUE(GameAnalytics::isFirebaseInitialized());
  }
  /// The app goes to the background for SECONDS of real time and comes back.
  void Away(double seconds) {
    game_.engine().SetPaused(true);
    Seconds(seconds);
    game_.engine().SetPaused(false);
    Frames(1);
  }

  Engine& engine() { return game_.engine(); }
  const testing::MemoryOutbox& outbox() const { return outbox_; }
  /// The analytics events among NAMES, in the order they were sent.
  Names Events(const std::set<std::string>& names) const {
    Names out;
    for (const std::string& name : outbox_.Names("analytics")) {
      if (names.count(name)) out.push_back(name);
    }
    return out;
  }

 private:
  testing::MemoryOutbox outbox_;
  LocalAnalyticsPlatform analytics_;
  LocalAttributionService attribution_;
  ScopedService<AnalyticsPlatform> analyticsProvided_;
  ScopedService<AttributionService> attributionProvided_;
  std::optional<ScopedService<ConnectivityProbe>> probeProvided_;
  ManualFrameClock clock_;
  testing::ScriptedGame game_{clock_};
};

TEST(AppStartUp, ANewUserOpensTheGameOnTheSplashWhoseBarFillsBeforeTheMainSceneReplacesIt) {
  testing::TempStore store;
  AppStart app("");
  ASSERT_EQ(SceneManager::GetActiveScene()->name(), LOADING_SCENE);
  const Slider* bar = FindObjectOfType<SplashScene>()->loadingSlider.Get();
  ASSERT_NE(bar, nullptr);
  std::vector<float> shown;
  std::vector<std::string> scenes{LOADING_SCENE};
  for (int frame = 0; frame < 600 && !GameManager::instance(); ++frame) {
    if (const SplashScene* splash = FindObjectOfType<SplashScene>()) {
      if (const Slider* slider = splash->loadingSlider.Get()) {
        if (shown.empty() || shown.back() != slider->value()) shown.push_back(slider->value());
      }
    }
    app.Frames(1);
    if (SceneManager::GetActiveScene()->name() != scenes.back())
      scenes.push_back(SceneManager::GetActiveScene()->name());
  }
  EXPECT_EQ(scenes, (Names{LOADING_SCENE, PERSISTENT_SCENE})) << "one switch, to the main scene";
  // The climb from 0.05 to 0.7 in steps of 0.02, then the jump to full while the main scene loads.
  std::vector<float> expected;
  for (int step = 1; step <= 33; ++step) expected.push_back(0.05f + 0.02f * static_cast<float>(step));
  expected.push_back(1.0f);
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 1e-4f) << "step " << i;
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.75f, 0.1f) << "33 steps of 0.05 s, then the load";
  EXPECT_NE(FindObjectOfType<GameManager>(), nullptr);
  EXPECT_EQ(FindObjectOfType<SplashScene>(), nullptr) << "the splash went with its scene";
}

// The start-up reports what a first start is, and the level's first start; a second start on the same day is
// a returning user's, and the level's first start is not told again.
TEST(AppStartUp, AFirstStartReportsTheInstallAndTheLevelAndASecondStartDoesNotRepeatThem) {
  testing::TempStore store;
  const std::set<std::string> level = {"stage_1_first_start", "stage_start"};
  {
    AppStart first;
    first.AwaitAnalytics();
    first.Seconds(3.0);
    EXPECT_EQ(first.Events(level), (Names{"stage_1_first_start", "stage_start"}));
    EXPECT_EQ(first.outbox().Names("attribution"), Names{"af_complete_registration"});
    EXPECT_EQ(first.outbox().Names("analytics", "user_property"),
              (Names{"first_app_version=1.0.0", "session_id=ss0:dfi0:d0"}));
    // The level started in the first frame, before the analytics service was ready: held, then sent first.
    EXPECT_EQ(first.outbox().Names("analytics").front(), "stage_1_first_start");
  }
  {
    AppStart second;
    second.AwaitAnalytics();
    second.Seconds(3.0);
    EXPECT_EQ(second.Events(level), Names{"stage_start"});
    EXPECT_EQ(second.outbox().Names("attribution"), Names{"af_login"});
    EXPECT_EQ(second.outbox().Names("analytics", "user_property"), Names{"session_id=ss1:dfi0:d0"});
  }
}

TEST(AppStartUp, AWinWithOneShotIsReportedAfterTheLevelsStart) {
  testing::TempStore store;
  AppStart app;
  app.AwaitAnalytics();
  app.Play(WIN_LEVEL_ONE);
  EXPECT_EQ(app.Events({"stage_1_first_start", "stage_start", "stage_1_first_pass", "stage_end",
                        "user_used_1_bullet_to_win", "user_bullets_used_amount"}),
            (Names{"stage_1_first_start", "stage_start", "stage_1_first_pass", "stage_end", "user_used_1_bullet_to_win",
                   "user_bullets_used_amount"}));
  EXPECT_EQ(app.outbox().Names("attribution"), (Names{"af_complete_registration", "af_level_achieved"}));
  const Names properties = app.outbox().Names("analytics", "user_property");
  EXPECT_NE(std::find(properties.begin(), properties.end(), "last_level_play=1"), properties.end());
}

// The remote document, answered when the test says so, as a slow or a quick network brings it.
class HeldRemoteDocument final : public RemoteConfigSource {
 public:
  explicit HeldRemoteDocument(std::string body) : body_(std::move(body)) {}
  void Fetch(std::function<void(bool, std::string)> done) override { pending_ = std::move(done); }
  bool asked() const { return static_cast<bool>(pending_); }
  void Answer() {
    if (auto done = std::move(pending_)) done(true, body_);
  }

 private:
  std::string body_;
  std::function<void(bool, std::string)> pending_;
};

// The ads read their pacing from the remote settings when they set up, 1.2 s after start: a document that has
// landed by then sets it; one still on its way leaves the defaults, and the reads answer it once it lands.
TEST(AppStartUp, RemoteSettingsAnswerTheDefaultsUntilTheFetchLandsAndItsValuesAfter) {
  for (const bool landsFirst : {true, false}) {
    SCOPED_TRACE(landsFirst ? "fetched before the ads set up" : "fetched after the ads set up");
    testing::TempStore store;
    HeldRemoteDocument remote(R"({"checking_level_amount": 8, "ads_config": {"interInterval": 40}})");
    AppStart app(PERSISTENT_SCENE, nullptr, &remote);
    app.AwaitAnalytics();
    ASSERT_TRUE(remote.asked()) << "one fetch at start-up";
    EXPECT_EQ(RemoteConfigManager::GetLong("checking_level_amount"), 50) << "the default until it lands";
    if (landsFirst) remote.Answer();
    app.Seconds(1.5);
    EXPECT_EQ(AdsController::Instances.load()->networkConfig.interInterval, landsFirst ? 40 : 25);
    remote.Answer();
    EXPECT_EQ(RemoteConfigManager::GetLong("checking_level_amount"), 8);
    EXPECT_TRUE(RemoteConfigManager::firebaseFectchComplete());
  }
}

// A press of a control of the home face is reported with the screen's and the control's names.
TEST(AppStartUp, APressOnTheSettingsButtonIsReportedAsAButtonClick) {
  testing::TempStore store;
  AppStart app;
  app.AwaitAnalytics();
  const auto corners = GamePlayUI::instance()->settingsButton->GetComponent<RectTransform>()->GetWorldCorners();
  const Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
  app.Play("wait 1\ntap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\nwait 0.5\n");
  Names clicks;
  for (const auto& report : app.outbox().Reports()) {
    if (report.name == "button_click") clicks.push_back(report.values.dump());
  }
  EXPECT_EQ(clicks, Names{R"({"button_pos":"GamePlay_Settings"})"});
}

struct BackgroundCase {
  const char* name;
  bool rewardedFirst;
  double awaySeconds;
  bool interstitialAsked;
};

// Back after a long absence: the game stops and the return's interstitial is asked for (a fresh install's
// first minute refuses it, so the game goes on 88 ms later). A short absence, or the trip a rewarded video
// made, asks for none.
TEST(AppStartUp, ComingBackFromTheBackgroundAsksForAnInterstitialOnlyAfterALongAbsence) {
  const BackgroundCase cases[] = {
      {"long absence", false, 30.0, true},
      {"short absence", false, 10.0, false},
      {"the rewarded video's own trip", true, 30.0, false},
  };
  for (const BackgroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempStore store;
    AppStart app;
    app.Seconds(2.0);
    ASSERT_TRUE(AdsController::Instances.load()->hasCallsdkInitialized);
    if (c.rewardedFirst) AdsController::Instances.load()->ShowRewardedVideo([](bool) {}, RewardedPositionType::None);
    testing::LogCapture log;
    app.Away(c.awaySeconds);
    const bool asked = std::any_of(log.infos.begin(), log.infos.end(),
                                   [](const std::string& line) { return line.rfind("Show Inter at AppBack", 0) == 0; });
    EXPECT_EQ(asked, c.interstitialAsked);
    EXPECT_EQ(Time::timeScale(), c.interstitialAsked ? 0.0f : 1.0f);
    app.Seconds(0.2);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the refused ad's callback lets the game go on";
    app.Seconds(5.0);
    EXPECT_EQ(AppBackChecker::State.load(), AppBackgroundState::None) << "5 s after the ad's return at the latest";
  }
}

struct ConnectionCase {
  const char* name;
  int levelNumber;
  bool popupOffline;
};

// From level number 5 on, a failed check covers the game within a check's interval, and the next successful
// one uncovers it; the first four levels play offline.
TEST(AppStartUp, TheNoConnectionPopupCoversTheGameFromTheFifthLevelWhileOffline) {
  const ConnectionCase cases[] = {{"level 4", 4, false}, {"level 5", 5, true}, {"level 12", 12, true}};
  for (const ConnectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempStore store;
    UserData::SetLevelNumber(c.levelNumber);
    UserData::SetCurrentLevelID(c.levelNumber - 1);
    SwitchableProbe probe;
    AppStart app(PERSISTENT_SCENE, &probe);
    const InternetConnectionChecking* popup = FindObjectOfType<InternetConnectionChecking>();
    ASSERT_NE(popup, nullptr);
    app.Seconds(1.0);
    EXPECT_FALSE(popup->isShowing());
    EXPECT_TRUE(popup->connected());
    probe.connected = false;
    app.Seconds(5.0);
    EXPECT_EQ(popup->isShowing(), c.popupOffline);
    EXPECT_EQ(GameManager::instance()->hasPopupShowing(), c.popupOffline) << "counted as an open popup";
    probe.connected = true;
    app.Seconds(5.0);
    EXPECT_FALSE(popup->isShowing());
    EXPECT_EQ(probe.checks, 3) << "one check at start and one every 5 s";
  }
}

// Play left untouched for the idle interval is held by its popup; a finger held down counts as a touch; the
// popup's button closes it, holds play for a moment and starts the count again.
TEST(AppStartUp, TheIdlePopupHoldsPlayAfterItsIntervalWithoutATouch) {
  testing::TempStore store;
  AppStart app;
  ScreenSleepChecker* idle = FindObjectOfType<ScreenSleepChecker>();
  ASSERT_NE(idle, nullptr);
  idle->intervalShow = 10.0f;
  app.Play("wait 0.5\ntap 540 900\nwait 1.6\n");
  ASSERT_TRUE(GameManager::instance()->isPlaying());
  // A long aim, steeply up over the enemy and off the level: the shot misses and play goes on.
  app.Play("press 379 1038\nmove 379 998\nwait 15\n");
  EXPECT_FALSE(idle->isShowing()) << "a finger on the screen is a touch";
  // The count goes down in whole seconds, so it may end up to a second before the interval has passed.
  app.Play("release\nwait 8.5\n");
  EXPECT_FALSE(idle->isShowing());
  ASSERT_EQ(GameManager::instance()->_player->bulletShootedInLevel, 1);
  ASSERT_TRUE(GameManager::instance()->isPlaying()) << "the shot missed";
  app.Seconds(2.5);
  ASSERT_TRUE(idle->isShowing());
  EXPECT_TRUE(GameManager::instance()->hasPopupShowing()) << "aiming and shooting wait for it";

  app.Play("tap 540 740\n");
  EXPECT_FALSE(idle->isShowing()) << "its button closes it";
  EXPECT_FALSE(GameManager::instance()->isPlaying()) << "the closing touch fires nothing";
  app.Seconds(0.2);
  EXPECT_TRUE(GameManager::instance()->isPlaying());
  app.Seconds(11.0);
  EXPECT_TRUE(idle->isShowing()) << "closing it started a new count";
}

}  // namespace
}  // namespace game
