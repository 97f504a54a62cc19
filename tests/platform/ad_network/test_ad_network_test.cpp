/*
 * Runs TestAdNetwork on a clock that the tests move by hand. A test asks for a load or a show,
 * then At advances the clock and waits for the worker thread, whose events land in Journal as one
 * line each for the test to take and compare. FakeScreen keeps the impression on show, whose id is
 * needed to close the ad. The last test does without the fixture and checks how the settings file
 * is read.
 */
#include "platform/ad_network/test_ad_network.h"

#include "tests/support/core_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

// Sixteen lower-case hexadecimal digits; AFaultyKeyOrAdUnitNeverLoads expects the same digits in
// upper case, or only four of them, to be refused.
constexpr const char* UNIT = "0123456789abcdef";
constexpr const char* KEY = "fpzYSLsHnH0PInPNczjzo6Xjm1cm2Y4Mu0DnAXyrr_n6a69p9_V2xaFld7W5oHq8K5ZLv74MNfjAN1m7i75cw3";

const char* Name(AdFormat format) {
  return format == AdFormat::Interstitial ? "inter" : format == AdFormat::Rewarded ? "rewarded" : "banner";
}

// Every event as one line, with whether it came on the test's own thread.
class Journal final : public AdSdkEvents {
 public:
  void OnSdkInitialized() override { Note("initialised"); }
  void OnAdLoaded(AdFormat f, const AdInfo& info) override {
    Note(std::string(Name(f)) + " loaded " + info.networkName);
  }
  void OnAdLoadFailed(AdFormat f, const std::string&, AdErrorCode code) override {
    Note(std::string(Name(f)) + " load failed " + std::string(AdErrorCodeName(code)));
  }
  void OnAdDisplayed(AdFormat f, const AdInfo&) override { Note(std::string(Name(f)) + " displayed"); }
  void OnAdDisplayFailed(AdFormat f, const AdInfo&, AdErrorCode code) override {
    Note(std::string(Name(f)) + " display failed " + std::string(AdErrorCodeName(code)));
  }
  void OnAdReceivedReward(const AdInfo&) override { Note("reward"); }
  void OnAdHidden(AdFormat f, const AdInfo&) override { Note(std::string(Name(f)) + " hidden"); }
  // std::to_string writes six decimals, so a revenue of 0.025 reads "0.025000" in the expected
  // lines.
  void OnAdRevenuePaid(AdFormat f, const AdInfo& info) override {
    Note(std::string(Name(f)) + " revenue " + info.adUnitId + " " + info.networkName + " " +
         std::to_string(info.revenue));
  }

  // Swaps the lines out under the lock, so each call returns only what was noted since the last
  // one. Tests also call it just to discard events they do not check.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
  }
  // Set under the lock but read without it, so look at it only once WaitIdle has returned.
  bool onTestThread = false;

 private:
  void Note(std::string line) {
    std::lock_guard lock(mutex_);
    if (std::this_thread::get_id() == testThread_) onTestThread = true;
    lines_.push_back(std::move(line));
  }
  std::mutex mutex_;
  std::thread::id testThread_ = std::this_thread::get_id();
  std::vector<std::string> lines_;
};

// Puts every ad on screen at once and lets the test close it.
class FakeScreen final : public TestAdPresenter {
 public:
  void Present(const TestAdImpression& impression) override { shown = impression; }
  // The id is compared before shown is cleared, so withdrawn tells only of the impression that was
  // up; the clearing happens whatever the id.
  void Withdraw(std::uint64_t id) override {
    if (shown.id == id) withdrawn = true;
    shown = {};
  }
  TestAdImpression shown;
  bool withdrawn = false;
};

// Takes chance out of the network: equal load bounds make each load last 1 second, and full fill
// rates with no display failures make it succeed. A load asked for at 0.0 is due at 1.0, and
// initialisation at 0.5. Tests vary single fields from here.
TestAdNetworkSettings Quick() {
  TestAdNetworkSettings s;
  s.initializeSeconds = 0.5f;
  s.loadSecondsMin = s.loadSecondsMax = 1.0f;
  s.interstitialFillRate = s.rewardedFillRate = s.bannerFillRate = 1.0f;
  s.displayFailureRate = 0.0f;
  s.networkNames = {"Net A"};
  return s;
}

// Wires the presenter, the key and the receivers before the test makes its first request.
// InitializeSdk is left to the test, and loads complete without it.
struct NetworkFixture {
  explicit NetworkFixture(TestAdNetworkSettings settings = Quick()) : network(settings) {
    network.SetPresenter(&screen);
    network.SetSdkKey(KEY);
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) network.Subscribe(f, &journal);
    network.SubscribeInitialized(&journal);
  }
  // The screen and the journal go before the network: it must stop reaching them first.
  ~NetworkFixture() { network.Shutdown(); }
  // Moves the network's clock and waits for what fell due, as the game's frame does in lockstep.
  void At(double seconds) {
    network.AdvanceTo(seconds);
    // Without this wait the test could read the journal before the worker had written to it.
    network.WaitIdle();
  }
  // Brings an ad on screen and leaves its display events in the journal, the load event having
  // been discarded. The wait of 1.0 matches the load time in Quick, so slower settings would not
  // be ready. Any format but rewarded is treated as an interstitial.
  void ShowReady(AdFormat format) {
    if (format == AdFormat::Rewarded) {
      network.LoadRewardedAd(UNIT);
    } else {
      network.LoadInterstitial(UNIT);
    }
    At(network.now() + 1.0);
    journal.Take();
    if (format == AdFormat::Rewarded) {
      network.ShowRewardedAd(UNIT);
    } else {
      network.ShowInterstitial(UNIT);
    }
    At(network.now() + 0.01);
  }

  TestAdNetwork network;
  FakeScreen screen;
  Journal journal;
};

TEST(TestAdNetwork, InitialisingAndLoadingTakeTheirTimeAndTheEventsComeOnTheNetworksThread) {
  NetworkFixture f;
  f.network.InitializeSdk();
  // Asked for before initialisation is done, yet due at 1.0: its second counts from the request,
  // not from 0.5.
  f.network.LoadInterstitial(UNIT);
  f.At(0.4);
  EXPECT_TRUE(f.journal.Take().empty()) << "nothing before its time";
  EXPECT_FALSE(f.network.IsInitialized());
  f.At(0.5);
  EXPECT_EQ(f.journal.Take(), std::vector<std::string>{"initialised"});
  EXPECT_FALSE(f.network.IsInterstitialReady(UNIT));
  f.At(1.0);
  EXPECT_EQ(f.journal.Take(), std::vector<std::string>{"inter loaded Net A"});
  EXPECT_TRUE(f.network.IsInterstitialReady(UNIT));
  EXPECT_FALSE(f.journal.onTestThread) << "events arrive on the network's worker thread";
}

// A load asked for while one is under way, or while an ad waits, is no new request.
TEST(TestAdNetwork, ALoadWhileLoadingOrReadyIsNoNewRequest) {
  NetworkFixture f;
  f.network.LoadRewardedAd(UNIT);
  f.network.LoadRewardedAd(UNIT);
  f.At(1.0);
  f.network.LoadRewardedAd(UNIT);
  // A new request accepted at 1.0 would be due at 2.0, so waiting until 3.0 would bring its second
  // line to light.
  f.At(3.0);
  EXPECT_EQ(f.journal.Take(), std::vector<std::string>{"rewarded loaded Net A"});
}

TEST(TestAdNetwork, LoadsFillAtTheirRateAndFailWithNoFill) {
  struct Case {
    float rate;
    int minFilled;
    int maxFilled;
  };
  // At a rate of 0.5, 100 loads fill 50 times on average with a standard deviation of 5, so 30 to
  // 70 leaves four deviations on either side.
  for (const Case& c : {Case{0.0f, 0, 0}, Case{1.0f, 100, 100}, Case{0.5f, 30, 70}}) {
    SCOPED_TRACE(c.rate);
    TestAdNetworkSettings settings = Quick();
    settings.interstitialFillRate = c.rate;
    NetworkFixture f(settings);
    int filled = 0;
    for (int i = 0; i < 100; ++i) {
      f.network.LoadInterstitial(UNIT);
      f.At(f.network.now() + 1.0);
      for (const std::string& line : f.journal.Take()) {
        if (line == "inter loaded Net A") {
          ++filled;
          // Use the ad up so that the next load is a new request.
          f.network.ShowInterstitial(UNIT);
          f.network.CloseAd(f.screen.shown.id, true);
        } else {
          EXPECT_EQ(line, "inter load failed NoFill");
        }
      }
      // Lets the show and close events arrive and throws them away, or the next round would take
      // them for load results.
      f.At(f.network.now() + 0.01);
      f.journal.Take();
    }
    EXPECT_GE(filled, c.minFilled);
    EXPECT_LE(filled, c.maxFilled);
  }
}

// The same seed fills the same way whatever order the formats' loads come in.
TEST(TestAdNetwork, TheSameSeedFillsTheSameWayWhateverTheOrderAcrossFormats) {
  // Returns one digit per round, 1 for a fill. Rewarded loads are left to chance too, so if the
  // formats shared one random sequence, swapping the order would shift the interstitial's results.
  auto fills = [](bool rewardedFirst) {
    TestAdNetworkSettings settings = Quick();
    settings.interstitialFillRate = settings.rewardedFillRate = 0.5f;
    NetworkFixture f(settings);
    std::string inter;
    for (int i = 0; i < 20; ++i) {
      if (rewardedFirst) f.network.LoadRewardedAd(UNIT);
      f.network.LoadInterstitial(UNIT);
      if (!rewardedFirst) f.network.LoadRewardedAd(UNIT);
      f.At(f.network.now() + 1.0);
      for (const std::string& line : f.journal.Take()) {
        if (line.rfind("inter", 0) == 0) inter += line == "inter loaded Net A" ? '1' : '0';
      }
      // Ready ads are used up each round, since a waiting one would make the next load no new
      // request. The interstitial is closed before the rewarded ad is shown because two
      // full-screen ads cannot be up together.
      if (f.network.IsInterstitialReady(UNIT)) {
        f.network.ShowInterstitial(UNIT);
        f.network.CloseAd(f.screen.shown.id, false);
      }
      if (f.network.IsRewardedAdReady(UNIT)) {
        f.network.ShowRewardedAd(UNIT);
        f.network.CloseAd(f.screen.shown.id, false);
      }
      f.At(f.network.now() + 0.01);
      f.journal.Take();
    }
    return inter;
  };
  EXPECT_EQ(fills(true), fills(false));
}

TEST(TestAdNetwork, AShowThatCannotBeDisplayedFailsWithItsReason) {
  struct Case {
    const char* name;
    float failureRate;
    bool load;
    bool anotherShowing;
    const char* expected;
  };
  const Case cases[] = {
      {"not ready", 0.0f, false, false, "inter display failed AdNotReady"},
      {"display failure", 1.0f, true, false, "inter display failed DisplayFailed"},
      {"another ad up", 0.0f, true, true, "inter display failed FullscreenAdAlreadyShowing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAdNetworkSettings settings = Quick();
    settings.displayFailureRate = c.failureRate;
    NetworkFixture f(settings);
    // The rewarded ad is loaded by 1.0 and left open while the interstitial loads until 2.0, so
    // the later show finds a ready ad but an occupied screen.
    if (c.anotherShowing) {
      f.network.LoadRewardedAd(UNIT);
      f.At(1.0);
      f.network.ShowRewardedAd(UNIT);
    }
    if (c.load) f.network.LoadInterstitial(UNIT);
    f.At(f.network.now() + 1.0);
    f.journal.Take();
    f.network.ShowInterstitial(UNIT);
    f.At(f.network.now() + 0.01);
    EXPECT_EQ(f.journal.Take(), std::vector<std::string>{c.expected});
    if (c.failureRate > 0.0f) {
      EXPECT_FALSE(f.network.IsInterstitialReady(UNIT)) << "a failed show uses the ad up";
    }
  }
}

TEST(TestAdNetwork, ARewardedVideoGrantsItsRewardOnlyWhenWatchedAndInTheOrderSet) {
  struct Case {
    const char* name;
    bool rewardAfterHidden;
    bool watchedToEnd;
    std::vector<std::string> events;
  };
  const std::string revenue = std::string("rewarded revenue ") + UNIT + " Net A 0.025000";
  const Case cases[] = {
      {"watched, reward first", false, true, {"reward", "rewarded hidden"}},
      {"watched, reward after hidden", true, true, {"rewarded hidden", "reward"}},
      {"closed early", false, false, {"rewarded hidden"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAdNetworkSettings settings = Quick();
    settings.rewardAfterHidden = c.rewardAfterHidden;
    NetworkFixture f(settings);
    f.ShowReady(AdFormat::Rewarded);
    // Revenue comes with the display, before the close, so an ad closed early has been paid for as
    // well, though its reward is withheld.
    EXPECT_EQ(f.journal.Take(), (std::vector<std::string>{"rewarded displayed", revenue}));
    ASSERT_NE(f.screen.shown.id, 0u);
    EXPECT_EQ(f.screen.shown.format, AdFormat::Rewarded);
    f.network.CloseAd(f.screen.shown.id, c.watchedToEnd);
    f.At(f.network.now() + 0.01);
    EXPECT_EQ(f.journal.Take(), c.events);
  }
}

// A close for an impression that is not the one on screen (already closed, or another) changes nothing.
TEST(TestAdNetwork, ACloseForAnAdNoLongerOnScreenIsIgnored) {
  NetworkFixture f;
  f.ShowReady(AdFormat::Interstitial);
  const std::uint64_t id = f.screen.shown.id;
  f.network.CloseAd(id + 1, true);
  f.At(f.network.now() + 0.01);
  f.journal.Take();
  EXPECT_EQ(f.network.ShownImpression().id, id) << "still on screen";
  f.network.CloseAd(id, true);
  f.network.CloseAd(id, true);
  f.At(f.network.now() + 0.01);
  EXPECT_EQ(f.journal.Take(), std::vector<std::string>{"inter hidden"});
}

// The app killed while an ad is up: the ad goes away and no event follows, so nothing is granted.
TEST(TestAdNetwork, ShuttingDownWithAnAdUpWithdrawsItWithoutAnEvent) {
  NetworkFixture f;
  f.ShowReady(AdFormat::Rewarded);
  f.journal.Take();
  const std::uint64_t id = f.screen.shown.id;
  // Leaves a load pending at the shutdown; it would be due a second later, and the advance to 100
  // would reveal it.
  f.network.LoadInterstitial(UNIT);
  f.network.Shutdown();
  EXPECT_TRUE(f.screen.withdrawn);
  f.network.CloseAd(id, true);
  f.network.AdvanceTo(100.0);
  f.network.WaitIdle();
  // Shutdown has to bear being repeated: the fixture's destructor calls it once more.
  f.network.Shutdown();
  EXPECT_TRUE(f.journal.Take().empty());
}

TEST(TestAdNetwork, AFaultyKeyOrAdUnitNeverLoads) {
  struct Case {
    const char* key;
    const char* unit;
  };
  for (const Case& c : {Case{"short", UNIT}, Case{KEY, "0123456789ABCDEF"}, Case{KEY, "1234"}}) {
    SCOPED_TRACE(std::string(c.key).substr(0, 5) + " " + c.unit);
    testing::LogCapture logs;
    NetworkFixture f;
    f.network.SetSdkKey(c.key);
    f.network.LoadInterstitial(c.unit);
    f.At(2.0);
    EXPECT_EQ(f.journal.Take(), std::vector<std::string>{"inter load failed InvalidConfiguration"});
    // Searches all three log levels for the whole key. This holds for the key "short" as well, so
    // that word may not appear in a log line here.
    for (const auto* lines : {&logs.infos, &logs.warnings, &logs.errors}) {
      for (const std::string& line : *lines) EXPECT_EQ(line.find(c.key), std::string::npos) << "the key is logged";
    }
  }
}

TEST(TestAdNetwork, AnUnsubscribedReceiverHearsNothingMore) {
  NetworkFixture f;
  f.network.LoadInterstitial(UNIT);
  // The load is due at 1.0, so the receiver leaves while its event is still to come.
  f.network.Unsubscribe(&f.journal);
  f.At(2.0);
  EXPECT_TRUE(f.journal.Take().empty());
}

TEST(TestAdNetwork, TheBannerShowsOnceLoadedAndPaysForWhatIsSeen) {
  NetworkFixture f;
  // This early call is not remembered: the banner created at 2.0 loads by 3.0 and stays hidden
  // until it is shown again.
  f.network.ShowBanner(UNIT);
  f.At(2.0);
  EXPECT_TRUE(f.journal.Take().empty()) << "a banner not created does nothing";
  f.network.CreateBanner(UNIT);
  f.At(3.0);
  EXPECT_EQ(f.journal.Take(), std::vector<std::string>{"banner loaded Net A"});
  EXPECT_EQ(f.network.VisibleBannerNetwork(), "") << "created hidden";
  f.network.ShowBanner(UNIT);
  f.At(3.1);
  EXPECT_EQ(f.network.VisibleBannerNetwork(), "Net A");
  EXPECT_EQ(f.journal.Take(), std::vector<std::string>{std::string("banner revenue ") + UNIT + " Net A 0.000800"});
  f.network.HideBanner(UNIT);
  EXPECT_EQ(f.network.VisibleBannerNetwork(), "");
}

// The shipped settings read, and a fault names the file and the field.
TEST(TestAdNetworkSettings, ReadsTheShippedFileAndRefusesAFaultyOne) {
  TestAdNetworkSettings shipped;
  std::string error;
  ASSERT_TRUE(TestAdNetworkSettings::Load(std::string(GAME_SOURCE_DIR) + "/data/test_ad_network.json", shipped, error))
      << error;
  EXPECT_FALSE(shipped.networkNames.empty());

  // Each text in replace must stand in the shipped file exactly as written, so changing those
  // values there needs the same change here; otherwise ASSERT_NE below stops the test.
  struct Case {
    const char* replace;
    const char* with;
    const char* field;
  };
  // The second case adds a field, which must be refused by name; the third raises the minimum, yet
  // the complaint is about the maximum.
  const Case cases[] = {
      {"\"interstitialFillRate\": 0.9", "\"interstitialFillRate\": 1.5", "interstitialFillRate"},
      {"\"seed\": 19", "\"seed\": 19, \"fillRate\": 1", "fillRate"},
      {"\"loadSecondsMin\": 0.5", "\"loadSecondsMin\": 9", "loadSecondsMax"},
  };
  std::string text;
  {
    std::ifstream in(std::string(GAME_SOURCE_DIR) + "/data/test_ad_network.json");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  testing::TempDir dir("ad-settings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string spoiled = text;
    const auto at = spoiled.find(c.replace);
    ASSERT_NE(at, std::string::npos);
    spoiled.replace(at, std::string(c.replace).size(), c.with);
    const std::string path = (dir.path / "test_ad_network.json").string();
    // The unnamed stream closes at the end of the statement, so the text is written out before
    // Load opens the file.
    std::ofstream(path) << spoiled;
    TestAdNetworkSettings read;
    EXPECT_FALSE(TestAdNetworkSettings::Load(path, read, error));
    EXPECT_NE(error.find("test_ad_network.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game
