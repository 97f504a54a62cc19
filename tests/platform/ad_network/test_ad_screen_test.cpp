/*
 * Drives a test ad network and the ad screen above it through whole ad showings, with queued taps
 * and stepped frames in place of a player and a clock. A fixture loads and shows an ad. The tests
 * then tap, let frames pass, and compare three things: whether the screen covers the game, which
 * callbacks arrived, and which presses a component on the same scene object saw.
 */
#include "platform/ad_network/test_ad_screen.h"

#include "platform/audio/audio_mixer.h"
#include "platform/render/screen.h"
#include "platform/scene/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr const char* UNIT = "0123456789abcdef";
constexpr const char* KEY = "fpzYSLsHnH0PInPNczjzo6Xjm1cm2Y4Mu0DnAXyrr_n6a69p9_V2xaFld7W5oHq8K5ZLv74MNfjAN1m7i75cw3";
const Vector2 CLOSE{static_cast<float>(REFERENCE_WIDTH) - 110.0f, static_cast<float>(REFERENCE_HEIGHT) - 110.0f};

// Logs reward and hidden callbacks in arrival order, so a test can check their sequence as well as
// their presence. The mutex lets a callback and Take run on different threads. Take swaps the log
// out, so a second call returns only what came since.
class Events final : public AdSdkEvents {
 public:
  void OnAdReceivedReward(const AdInfo&) override { Note("reward"); }
  void OnAdHidden(AdFormat, const AdInfo&) override { Note("hidden"); }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
  }

 private:
  void Note(const char* line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  }
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Counts the presses the game below the ad gets to see.
class GamePointer : public Component {
 public:
  GAME_COMPONENT_INLINE(GamePointer)
  void Update() override {
    // Two separate checks rather than an else: a press and a release seen in the same frame both
    // count.
    if (Input::GetMouseButtonDown(0)) ++presses;
    if (Input::GetMouseButtonUp(0)) ++releases;
  }
  int presses = 0;
  int releases = 0;
};

struct ScreenFixture {
  ScreenFixture() {
    TestAdNetworkSettings settings;
    // Equal bounds fix the load time at 0.1 s, and the rates of 1 and 0 below take chance out of
    // filling and displaying.
    settings.loadSecondsMin = settings.loadSecondsMax = 0.1f;
    settings.interstitialFillRate = settings.rewardedFillRate = 1.0f;
    settings.displayFailureRate = 0.0f;
    settings.interstitialCloseSeconds = 3.0f;
    settings.rewardedSeconds = 5.0f;
    network = std::make_unique<TestAdNetwork>(settings);
    network->SetLockstep(true);
    network->SetSdkKey(KEY);
    network->Subscribe(AdFormat::Interstitial, &events);
    network->Subscribe(AdFormat::Rewarded, &events);
    f.engine.SetInputSource(&input);
    SceneObject* object = SceneObject::Create("TestAdScreen");
    screen = object->AddComponent<TestAdScreen>();
    screen->network = network.get();
    game = object->AddComponent<GamePointer>();
    f.Frames(1);
  }
  ~ScreenFixture() {
    // The network shuts down while its subscriber and the engine still exist. The input source is
    // detached next because input, declared after f, is destroyed before the engine.
    network->Shutdown();
    f.engine.SetInputSource(nullptr);
  }
  void Show(AdFormat format) {
    if (format == AdFormat::Rewarded) {
      network->LoadRewardedAd(UNIT);
    } else {
      network->LoadInterstitial(UNIT);
    }
    // 0.2 s of frames outlasts the 0.1 s load, so the ad is ready when the show call comes.
    f.Frames(testing::FramesFor(0.2));
    if (format == AdFormat::Rewarded) {
      network->ShowRewardedAd(UNIT);
    } else {
      network->ShowInterstitial(UNIT);
    }
  }
  void Tap(Vector2 at) {
    input.Press(at);
    input.Release(at);
    f.Frames(3);
  }

  // Members are destroyed in reverse order: the engine goes before the network its screen points
  // to, and the network before the events subscribed to it.
  Events events;
  std::unique_ptr<TestAdNetwork> network;
  testing::EngineFixture f;
  testing::QueuedInput input;
  TestAdScreen* screen = nullptr;
  GamePointer* game = nullptr;
};

// While an ad covers the game: no game time, no sound, the app counts as away, and no press reaches the game.
TEST(TestAdScreen, AnAdOnScreenPausesPlayMutesSoundAndTakesThePointer) {
  ScreenFixture s;
  s.Show(AdFormat::Interstitial);
  ASSERT_TRUE(s.screen->covering());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(audio::Muted());
  EXPECT_TRUE(s.f.engine.paused());
  s.Tap({540, 960});
  EXPECT_EQ(s.game->presses, 0);
  EXPECT_EQ(s.game->releases, 0);

  s.Tap(CLOSE);
  EXPECT_TRUE(s.screen->covering()) << "the close button waits its seconds";
  s.f.Frames(testing::FramesFor(3.0));
  s.Tap(CLOSE);
  EXPECT_FALSE(s.screen->covering());
  EXPECT_EQ(s.events.Take(), std::vector<std::string>{"hidden"});
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FALSE(audio::Muted());
  EXPECT_FALSE(s.f.engine.paused());
  EXPECT_EQ(s.game->presses + s.game->releases, 0) << "the closing tap is the ad's";
  s.Tap({540, 960});
  EXPECT_EQ(s.game->presses, 1) << "the game has its pointer back";
}

TEST(TestAdScreen, ARewardedVideoGrantsItsRewardOnlyWhenItsCountdownEnds) {
  struct Case {
    const char* name;
    double watched;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"closed early", 2.0, {"hidden"}},
      {"watched to the end", 5.1, {"reward", "hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case starts with an empty event log and no ad showing.
    ScreenFixture s;
    s.Show(AdFormat::Rewarded);
    ASSERT_TRUE(s.screen->covering());
    s.f.Frames(testing::FramesFor(c.watched));
    s.Tap(CLOSE);
    EXPECT_FALSE(s.screen->covering()) << "a rewarded video can always be closed";
    EXPECT_EQ(s.events.Take(), c.events);
  }
}

}  // namespace
}  // namespace game
