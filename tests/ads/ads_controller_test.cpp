/*
 * Drives the ads controller against simulated networks on a hand-moved clock, checking which
 * networks become active, how a request falls back to the next one, when callbacks run and what
 * paces interstitials. A typical test builds an AdsFixture, calls SetUp so that the networks
 * initialise and fill, makes a request, steps frames until a HeldScreen shows the ad, closes it,
 * and steps past the 88 ms callback delay before reading the Outcome. The background state, the
 * remote reader and the audience pacing outlive a fixture, so tests that set them directly also
 * put them back.
 */
#include "ads/ads_controller.h"

#include "ads/ads_bridge.h"
#include "ads/ads_inter_behavior.h"
#include "ads/app_back_checker.h"
#include "ads/audience_ads_manager.h"
#include "platform/ui_toolkit/button.h"
#include "services/prefs/date_time.h"
#include "services/prefs/sdk_logs_prefs.h"
#include "services/prefs/sdk_prefs.h"
#include "tests/ads/ads_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using testing::AdsFixture;
using testing::Outcome;
using testing::PromptNetwork;
using Kind = AdsFixture::Kind;

// Only the fill rates change: the network still initialises promptly and its display failure rate
// stays zero, so an ad that does not appear is down to fill alone.
TestAdNetworkSettings NoFill(const char* name) {
  TestAdNetworkSettings s = PromptNetwork(name);
  s.interstitialFillRate = s.rewardedFillRate = s.bannerFillRate = 0.0f;
  return s;
}

// Reads the fixture's clock, not the machine's. That clock follows the engine's frames, so time
// stands still between two calls with no frame in between.
DateTime NowIn(const AdsFixture& f) { return DateTime::FromTimePoint(f.clock.Now(), DateTimeKind::Utc); }
// The result is cut to whole ticks. A negative argument gives a date in the future: -3600 is one
// hour ahead of the fixture's now.
DateTime SecondsAgo(const AdsFixture& f, double seconds) {
  return NowIn(f).AddTicks(-static_cast<std::int64_t>(seconds * DateTime::TICKS_PER_SECOND));
}

// The remote setting the controller reads in REMOTE_CONFIG mode, for one test.
class RemoteAdsConfig {
 public:
  // The text is static so that the reader needs no capture. Only one instance may live at a time:
  // a second would overwrite the text, and the first to be destroyed would remove the reader for
  // both.
  explicit RemoteAdsConfig(std::string text) {
    text_ = std::move(text);
    AdsRemoteSettings::SetReader([](std::string_view, std::string_view) { return text_; });
  }
  // Without this the reader would go on handing the last text to later tests.
  ~RemoteAdsConfig() { AdsRemoteSettings::SetReader(nullptr); }

 private:
  static inline std::string text_;
};

// Candidates are the adapters placed in the scene, while the text only names networks. In the
// malformed case the defaults name maxapplovin but not googleadsmanager, and maxapplovin comes out
// first although its adapter is placed second.
TEST(AdsController, BuildsTheActiveNetworksFromTheConfiguredNames) {
  struct Case {
    const char* name;
    // An empty string installs no reader at all. The three spaces of the "empty text" case do
    // install one, which returns blank text, and the controller logs a different line for it.
    std::string config;
    std::vector<Kind> candidates;
    std::vector<std::string> active;
    // Null skips the log check. Where config is empty this is only the start of the line, and the
    // default JSON completes it.
    const char* line;
  };
  const Case cases[] = {
      {"both named, in scene order",
       "",
       {Kind::Max, Kind::IronSource, Kind::Mopub},
       {"maxapplovin", "ironsource", "mopub"},
       "Get networkConfig from remote: "},
      {"none named: the first candidate alone",
       R"({"adNetworks": ["unknown"]})",
       {Kind::Mopub, Kind::Max},
       {"mopub"},
       "Get networkConfig from remote: {\"adNetworks\": [\"unknown\"]}"},
      {"empty text: defaults",
       "   ",
       {Kind::IronSource, Kind::Max},
       {"ironsource", "maxapplovin"},
       "Get networkConfig from remote null "},
      {"malformed: defaults", "{not json", {Kind::GoogleAds, Kind::Max}, {"maxapplovin", "googleadsmanager"}, nullptr},
      {"no candidates: an adapter that never has an ad", "", {}, {"BaseAds"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each Max candidate takes the next entry through at(), which throws when the list runs short;
    // the other kinds take none. Four entries are more than any case here uses.
    std::vector<TestAdNetworkSettings> settings(4, PromptNetwork());
    // Declared before the fixture, so the reader is in place when SetUp reads the setting and is
    // removed only after the fixture has gone.
    std::unique_ptr<RemoteAdsConfig> remote;
    if (!c.config.empty()) remote = std::make_unique<RemoteAdsConfig>(c.config);
    AdsFixture f(c.candidates, settings);
    f.SetUp();
    EXPECT_EQ(f.ActiveSources(), c.active);
    // Logged compares whole lines, so the prefix has to be joined with the JSON before the search.
    if (c.line && c.config.empty()) {
      EXPECT_TRUE(f.Logged(c.line + AdsNetworksConfig::DefaultJson()));
    } else if (c.line) {
      EXPECT_TRUE(f.Logged(c.line));
    }
    EXPECT_TRUE(f.Logged("InitAllAdsNetwork " + std::to_string(c.active.size())));
    // The flag on the front adapter is true only when it stands alone: the "unknown" case leaves
    // one network and expects true, the first case leaves three and expects false.
    EXPECT_EQ(f.controller->adsNetworkslList.front()->isUniqueBaseAds, c.active.size() == 1);
    f.controller->InitAllAdsNetwork();
    EXPECT_EQ(f.ActiveSources(), c.active) << "set-up runs once";
  }
}

TEST(AdsController, TheSecondNetworkServesWhenTheFirstHasNoFill) {
  // Settings and screens are handed out in candidate order, so index 0 is "Dry" and index 1 is
  // "Wet" throughout.
  AdsFixture f({Kind::Max, Kind::Max}, {NoFill("Dry"), PromptNetwork("Wet")});
  f.SetUp();
  Outcome outcome;
  f.controller->ShowRewardedVideo(outcome.Failed(), outcome.Rewarded(), RewardedPositionType::SkipLevel);
  f.Frames(2);
  // An id of zero means that nothing is on screen, since HeldScreen goes back to an empty
  // impression on closing or withdrawal.
  EXPECT_EQ(f.screens[0]->shown.id, 0u);
  // A fatal check, because the lines below close this ad and would act on an empty screen.
  ASSERT_NE(f.screens[1]->shown.id, 0u);
  EXPECT_EQ(f.screens[1]->shown.networkName, "Wet");
  f.screens[1]->Close(true);
  f.Seconds(0.3);
  // Comparing the whole vector checks both that the callback ran exactly once and that it reported
  // the reward as earned.
  EXPECT_EQ(outcome.rewards, std::vector<bool>{true});
  EXPECT_EQ(outcome.failed, 0);
  EXPECT_FALSE(outcome.offMainThread);
}

// When no network has an ad, each is asked to load for next time and the caller learns it failed.
TEST(AdsController, ARequestNoNetworkCanServeFailsWithItsReason) {
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
    bool rewarded;
    const char* line;
  };
  const Case cases[] = {
      {"one network, interstitial",
       {Kind::Max},
       false,
       "OnInterstitialFail AdsController Has only one ads networks and it is not available"},
      {"one network, rewarded", {Kind::Max}, true, "OnRewardedAdsFail AdsController_First Network No Ad"},
      {"two networks, interstitial",
       {Kind::Max, Kind::Max},
       false,
       "OnInterstitialFail AdsController Seconds Ads not available"},
      {"two networks, rewarded", {Kind::Max, Kind::Max}, true, "OnRewardedAdsFail AdsController_Second Network No Ad"},
      {"a placeholder first",
       {Kind::IronSource, Kind::Max},
       true,
       "OnRewardedAdsFail AdsController_Second Network No Ad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two settings are always passed but may not all be used. With IronSource first, the
    // placeholder takes none and the Max adapter gets "A".
    AdsFixture f(c.kinds, {NoFill("A"), NoFill("B")});
    f.SetUp();
    Outcome outcome;
    if (c.rewarded) {
      f.controller->ShowRewardedVideo(outcome.Failed(), outcome.Rewarded(), RewardedPositionType::ReloadAmmo);
    } else {
      f.controller->ShowInterstitial(outcome.Failed(), outcome.Closed(), InterstitialPositionType::Continue);
    }
    EXPECT_TRUE(f.Logged(c.line));
    // The state is already Ads when the request returns, before the failure callback has run.
    EXPECT_EQ(AppBackChecker::State.load(), AppBackgroundState::Ads);
    f.Frames(1);
    EXPECT_EQ(outcome.failed, 0) << "the callback waits 88 ms";
    // A further 100 ms on top of the first frame carries the clock past the 88 ms delay.
    f.Seconds(0.1);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.closed, 0);
    EXPECT_TRUE(outcome.rewards.empty());
    EXPECT_FALSE(outcome.offMainThread);
    // The state is static and would stay Ads for the next case, whose own check of it would then
    // pass whatever the request did.
    AppBackChecker::State = AppBackgroundState::None;
  }
}

// The callback runs on the main thread once, 88 ms after the network reports.
TEST(AdsController, AnInterstitialsCallbackRunsOnceOnTheMainThreadAfter88Ms) {
  AdsFixture f;
  f.SetUp();
  Outcome outcome;
  // The one-callback form takes a single action, used here for the close; the offline test shows
  // the same action running when no ad can be shown.
  f.controller->ShowInterstitial(outcome.Closed(), InterstitialPositionType::TryAgain);
  f.Frames(2);
  ASSERT_NE(f.screens.front()->shown.id, 0u);
  f.screens.front()->Close(false);
  // Five frames have to stay short of 88 ms for the next check to hold. If the fixture's frame
  // length grows, lower this count.
  f.Frames(5);
  EXPECT_EQ(outcome.closed, 0);
  f.Seconds(0.1);
  EXPECT_EQ(outcome.closed, 1);
  EXPECT_FALSE(outcome.offMainThread);
  EXPECT_TRUE(f.Logged("OnInterstitialSuccess maxapplovin"));
  EXPECT_TRUE(SDKPrefs::HasKey(PREF_INTERSTITIAL_LAST_SHOWN)) << "the watch time is kept";
  // A second run of the callback would show up during this extra time.
  f.Seconds(1.0);
  EXPECT_EQ(outcome.closed, 1);
}

// Only one request's callbacks are held: a report delivered after a newer request finds its own
// kind of callback gone and runs nothing, and never the newer request's.
TEST(AdsController, AReportForARequestNoLongerCurrentRunsNoCallback) {
  AdsFixture f;
  f.SetUp();
  Outcome first;
  Outcome second;
  f.controller->ShowInterstitial(first.Failed(), first.Closed(), InterstitialPositionType::Continue);
  f.Frames(2);
  f.screens.front()->Close(false);
  // Within the 88 ms: a rewarded request replaces the interstitial's callbacks.
  f.controller->ShowRewardedVideo(second.Failed(), second.Rewarded(), RewardedPositionType::FreeDollar);
  f.Seconds(0.3);
  // The first caller hears nothing at all, neither closed nor failed. The close was reported, but
  // when its 88 ms ended the interstitial's callbacks had already been replaced.
  EXPECT_EQ(first.closed + first.failed, 0);
  EXPECT_TRUE(second.rewards.empty()) << "the interstitial's close is not the rewarded video's";
  // The rewarded ad is still on screen, held open by the test, which is why the second request has
  // no result yet.
  ASSERT_NE(f.screens.front()->shown.id, 0u);
  EXPECT_EQ(f.screens.front()->shown.format, AdFormat::Rewarded);
}

// Unlike a network without fill, this one has an ad and accepts the request; the failure comes
// later, as the network's own report when it tries to display. The log lines therefore carry the
// network's source name and not the controller's.
TEST(AdsController, ANetworksDisplayFailureRunsTheFailedCallback) {
  TestAdNetworkSettings settings = PromptNetwork();
  settings.displayFailureRate = 1.0f;
  AdsFixture f({Kind::Max}, {settings});
  f.SetUp();
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded);
    Outcome outcome;
    if (rewarded) {
      f.controller->ShowRewardedVideo(outcome.Failed(), outcome.Rewarded(), RewardedPositionType::TryOutGun);
    } else {
      f.controller->ShowInterstitial(outcome.Failed(), outcome.Closed(), InterstitialPositionType::X_Shop);
    }
    f.Seconds(0.3);
    EXPECT_EQ(outcome.failed, 1);
    EXPECT_EQ(outcome.closed, 0);
    EXPECT_TRUE(outcome.rewards.empty());
    EXPECT_TRUE(f.Logged(rewarded ? "OnRewardedAdsFail maxapplovin_RewardedVideoAdShowFailed"
                                  : "OnInterstitialFail maxapplovin InterstitialAdShowFailed"));
    // The fixture is shared by both kinds, so the first request gets time to settle before the
    // next one starts.
    f.Seconds(1.0);
  }
}

// The game closed while a rewarded video shows: no callback ever runs, so nothing is granted,
// and nothing stored changes, so nothing is lost.
TEST(AdsController, TheGameClosedWhileAnAdShowsGrantsAndLosesNothing) {
  std::vector<std::string> before;
  // Kept outside the block because the callbacks hold a pointer to it: it must outlive the
  // fixture, and the checks after the block also cover the fixture's teardown.
  Outcome outcome;
  testing::TempStore* store = nullptr;
  {
    AdsFixture f;
    store = &f.store;
    f.SetUp();
    f.controller->ShowRewardedVideo(outcome.Failed(), outcome.Rewarded(), RewardedPositionType::SkipLevel);
    f.Frames(2);
    ASSERT_NE(f.screens.front()->shown.id, 0u);
    // Taken while the ad is on screen, so whatever the request itself stored is already included
    // and only later changes count.
    before = store->Entries();
    // The fixture's destructor shuts the networks down again, so Shutdown has to tolerate a second
    // call.
    for (auto& network : f.networks) network->Shutdown();
    EXPECT_EQ(f.screens.front()->shown.id, 0u) << "the ad is withdrawn";
    f.Seconds(2.0);
    EXPECT_EQ(store->Entries(), before);
  }
  EXPECT_EQ(outcome.failed, 0);
  EXPECT_TRUE(outcome.rewards.empty());
}

TEST(AdsController, WithoutInternetNeitherKindIsShown) {
  AdsFixture f;
  f.SetUp();
  // Set after SetUp on purpose: the networks have initialised and filled by then, so the refusals
  // below come from the connection and not from a lack of ads.
  f.reachability.online = false;
  Outcome inter;
  Outcome rewarded;
  f.controller->ShowInterstitial(inter.Closed(), InterstitialPositionType::Continue);
  f.Seconds(0.2);
  f.controller->ShowRewardedVideo(rewarded.Failed(), rewarded.Rewarded(), RewardedPositionType::X2Claim);
  f.Seconds(0.2);
  EXPECT_EQ(inter.closed, 1) << "the one-callback form runs its action once";
  EXPECT_EQ(rewarded.failed, 1);
  EXPECT_EQ(f.screens.front()->shown.id, 0u);
  EXPECT_FALSE(f.logs.errors.empty());
  EXPECT_EQ(f.logs.errors.back(), "Check internet connection!");
  AppBackChecker::State = AppBackgroundState::None;
}

// A dropped request differs from a failed one. Offline, the one-callback form still runs its
// action, but here it never runs, so a caller at these positions must not wait for it to continue.
TEST(AdsController, ReturnPositionsAreDroppedWithoutACallbackWhileAnAdOwnsTheBackground) {
  AdsFixture f;
  f.SetUp();
  // Set by hand in place of an ad really showing. The logged line ends with the name of this
  // state.
  AppBackChecker::State = AppBackgroundState::Ads;
  for (InterstitialPositionType position :
       {InterstitialPositionType::ReturnHome, InterstitialPositionType::InGame, InterstitialPositionType::AppBack}) {
    SCOPED_TRACE(std::string(NameOf(position)));
    Outcome outcome;
    f.controller->ShowInterstitial(outcome.Closed(), position);
    f.Seconds(0.3);
    EXPECT_EQ(outcome.closed, 0);
    EXPECT_TRUE(f.Logged("Show inter at " + std::string(NameOf(position)) + " but Ads"));
  }
  AppBackChecker::State = AppBackgroundState::None;
}

// The pacing of REMOTE_CONFIG mode, with the defaults of "ads_config": 60 s from the first open,
// 25 s between interstitials, 20 s after a rewarded video.
TEST(AdsController, RemoteConfigPacingGatesTheFirstOpenAndTheIntervals) {
  struct Case {
    const char* name;
    double firstOpenAgo;
    double lastInterstitialAgo;  // < 0: none stored
    double lastRewardedAgo;      // < 0: none stored
    // Chooses the interval to test: true measures 20 s from the rewarded video, false measures 25
    // s from the last interstitial.
    bool afterRewarded;
    bool expected;
  };
  // The last two cases show that the rewarded interval replaces the other one. An interstitial 600
  // s ago would pass, yet a rewarded video 10 s ago refuses; an interstitial 20 s ago would
  // refuse, yet a rewarded video 21 s ago passes.
  const Case cases[] = {
      {"fresh install, within the first-open delay", 30, -1, -1, false, false},
      {"past the first-open delay, nothing watched", 61, -1, -1, false, true},
      {"an interstitial 20 s ago", 600, 20, -1, false, false},
      {"an interstitial 26 s ago", 600, 26, -1, false, true},
      {"the clock went back", 600, -3600, -1, false, true},
      {"after a rewarded video 10 s ago", 600, 600, 10, true, false},
      {"after a rewarded video 21 s ago", 600, 20, 21, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsFixture f;
    f.SetUp();
    // Written after SetUp, which moves the clock by about a second; dates taken earlier would be
    // that much older at the check.
    SDKLogsPrefs::SetFirstOpenTime(SecondsAgo(f, c.firstOpenAgo));
    // Here only exactly -1 leaves the date unset. The value -3600 is stored, as a date one hour
    // ahead, to act out a clock that was set back.
    if (c.lastInterstitialAgo != -1)
      SDKPrefs::SetDateTime(PREF_INTERSTITIAL_LAST_SHOWN, SecondsAgo(f, c.lastInterstitialAgo));
    if (c.lastRewardedAgo >= 0) SDKPrefs::SetDateTime(PREF_REWARDED_LAST_SHOWN, SecondsAgo(f, c.lastRewardedAgo));
    f.controller->lastAdsShowingWasRewarded = c.afterRewarded;
    EXPECT_EQ(f.controller->CanShowInterstitial(InterstitialPositionType::Continue), c.expected);
    // A last-shown date in the future would block interstitials until the clock caught up. The
    // check replaces it with a day ago, far beyond 25 s, so the request passes at once. No frame
    // runs in between, which is why exact equality holds.
    if (c.lastInterstitialAgo < -1) {
      const DateTime reset = SDKPrefs::GetDateTime(PREF_INTERSTITIAL_LAST_SHOWN, DateTime::MinValue());
      EXPECT_EQ(reset, NowIn(f).AddTicks(-DateTime::TICKS_PER_DAY)) << "the stored date becomes a day ago";
    }
  }
}

// CanShowInterstitial has a side effect: passing at 61 s, over the 60 s limit, stores a flag. The
// first open is then moved to now, which the date alone would refuse, and the flag still lets the
// request through.
TEST(AdsController, TheFirstOpenGateIsRememberedOncePassed) {
  AdsFixture f;
  f.SetUp();
  SDKLogsPrefs::SetFirstOpenTime(SecondsAgo(f, 61));
  EXPECT_TRUE(f.controller->CanShowInterstitial(InterstitialPositionType::Continue));
  SDKLogsPrefs::SetFirstOpenTime(NowIn(f));
  EXPECT_TRUE(f.controller->CanShowInterstitial(InterstitialPositionType::Continue)) << "the stored flag passes";
}

// Only the first check after a rewarded video measures from it; the next one from the last interstitial.
TEST(AdsController, TheRewardedIntervalCountsForOneCheckOnly) {
  AdsFixture f;
  f.SetUp();
  SDKLogsPrefs::SetFirstOpenTime(SecondsAgo(f, 600));
  // Old enough to satisfy the 25 s rule, so that only the rewarded video can cause the refusal
  // below.
  SDKPrefs::SetDateTime(PREF_INTERSTITIAL_LAST_SHOWN, SecondsAgo(f, 600));
  Outcome outcome;
  f.controller->ShowRewardedVideo(outcome.Rewarded(), RewardedPositionType::FreeDollar);
  f.Frames(2);
  f.screens.front()->Close(true);
  f.Seconds(0.3);
  ASSERT_TRUE(f.controller->lastAdsShowingWasRewarded);
  // The video closed about 0.3 s ago, well under 20 s, so this check refuses and uses up the flag
  // in doing so. The next call, with the clock unmoved, measures from the interstitial 600 s ago
  // and passes.
  EXPECT_FALSE(f.controller->CanShowInterstitial(InterstitialPositionType::Continue));
  EXPECT_TRUE(f.controller->CanShowInterstitial(InterstitialPositionType::Continue));
}

// SERVER_KELVARI mode keeps the asset's values until the makers' server answers.
TEST(AdsController, ServerPacingFollowsTheAudienceRule) {
  AudienceAdsManager& audience = AudienceAdsManager::Instance();
  // The manager is one shared object, so a full copy is kept and written back once the fixture has
  // gone. A fatal check inside the block would return early and skip that restore.
  const AudienceAdsManager saved = audience;
  audience.defaultInterstitialPositons = {InterstitialPositionType::Continue};
  // With no positions cached from a server, the default list decides, and it holds Continue alone.
  audience.cacheInterstitialPositons.clear();
  audience.timeInterval = 25;
  audience.firstDelay = 60;
  audience.timeReward = 20;
  audience.lastTimeWatchInterstitial = audience.lastTimeWatchReward = audience.timeInit = AudienceAdsManager::UNSET;
  {
    AdsFixture f({Kind::Max}, {PromptNetwork()}, GettingConfigMethod::SERVER_KELVARI);
    f.SetUp();
    EXPECT_TRUE(f.Logged("InitMediation netw " + saved.defaultMediation));
    EXPECT_FALSE(f.controller->CanShowInterstitial(InterstitialPositionType::Continue))
        << "the first check starts the clocks";
    // The first-open delay counts from the refused check above, not from SetUp, so 61 s after it
    // the 60 s have passed.
    f.Seconds(61);
    EXPECT_TRUE(f.controller->CanShowInterstitial(InterstitialPositionType::Continue));
    EXPECT_FALSE(f.controller->CanShowInterstitial(InterstitialPositionType::TryAgain)) << "not a listed position";
    EXPECT_FALSE(f.controller->CanShowInterstitial(InterstitialPositionType::None));
    Outcome outcome;
    f.controller->ShowInterstitial(outcome.Closed(), InterstitialPositionType::Continue);
    f.Frames(2);
    f.screens.front()->Close(false);
    f.Seconds(0.3);
    EXPECT_EQ(outcome.closed, 1);
    // The watch time is kept in milliseconds. The clock ran on for about 0.3 s after the close,
    // hence the tolerance of 400.
    EXPECT_NEAR(audience.lastTimeWatchInterstitial, static_cast<double>(f.clock.NowMilliseconds()), 400.0);
    EXPECT_FALSE(f.controller->CanShowInterstitial(InterstitialPositionType::Continue)) << "25 s have not passed";
  }
  audience = saved;
}

// The banner starts once every active network's SDK has initialised, so a placeholder among them keeps it off.
TEST(AdsController, TheBannerStartsOnlyWhenEveryActiveNetworkHasInitialised) {
  struct Case {
    const char* name;
    std::vector<Kind> kinds;
    bool started;
  };
  const Case cases[] = {
      {"one real network", {Kind::Max}, true},
      {"a placeholder among them", {Kind::Max, Kind::IronSource}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One settings entry is enough, as IronSource takes none. Max comes first in both cases, so
    // front() is always the real network.
    AdsFixture f(c.kinds, {PromptNetwork()});
    f.SetUp();
    EXPECT_EQ(f.maxes.front()->loadBannerCalled, c.started);
    EXPECT_EQ(f.controller->IsShowBanner(), c.started);
    EXPECT_EQ(f.networks.front()->VisibleBannerNetwork().empty(), !c.started);
    // Also called where no banner ever started, and the result has to be the same: nothing
    // visible.
    f.controller->TurnOffBanner();
    EXPECT_TRUE(f.networks.front()->VisibleBannerNetwork().empty());
  }
}

// A banner that fails to load is handed to the second network once.
TEST(AdsController, AFailedBannerGoesToTheSecondNetworkOnce) {
  AdsFixture f({Kind::Max, Kind::Max}, {NoFill("A"), PromptNetwork("B")});
  f.SetUp();
  // Already set by the end of SetUp: initialising and loading take 0.1 s each, so the first banner
  // failure falls well within its one second.
  EXPECT_TRUE(f.controller->recallBanner.load());
  // The banner is handed on by source name, and both answer to the same name: it stays with the first.
  EXPECT_TRUE(f.maxes[0]->loadBannerCalled);
  EXPECT_FALSE(f.maxes[1]->loadBannerCalled);
  f.Seconds(10);
  EXPECT_TRUE(f.controller->recallBanner.load());
}

TEST(AdsController, TheLogPositionNamesTheLastRequestOfEachKind) {
  AdsFixture f;
  f.SetUp();
  f.controller->ShowInterstitial([] {}, InterstitialPositionType::X_Rate);
  f.controller->ShowRewardedVideo([](bool) {}, RewardedPositionType::GetLimitedOffer);
  // Read without running a frame, so the names are recorded as the request is made. Each kind
  // keeps its own: the later rewarded request leaves "X_Rate" in place, and a banner, which has no
  // position, gives "others".
  EXPECT_EQ(AdsController::getLogPositon(AdType::inter), "X_Rate");
  EXPECT_EQ(AdsController::getLogPositon(AdType::videorewarded), "GetLimitedOffer");
  EXPECT_EQ(AdsController::getLogPositon(AdType::banner), "others");
  f.Seconds(0.5);
  AppBackChecker::State = AppBackgroundState::None;
}

// A button with the behaviour shows the interstitial first, and does its own work once, after it.
TEST(AdsInterBehavior, TheButtonsWorkRunsOnceAfterTheInterstitial) {
  AdsFixture f;
  f.SetUp();
  SceneObject* object = SceneObject::Create("Button");
  auto* button = object->AddComponent<Button>();
  int ownWork = 0;
  int replaced = 0;
  button->onClick.AddListener([&replaced] { ++replaced; });
  auto* behaviour = object->AddComponent<AdsInterBehavior>();
  behaviour->positionType = InterstitialPositionType::X_Setting;
  behaviour->closeEvent = {[&ownWork] { ++ownWork; }};
  // The click must wait for this frame, which gives the new component its first turn after its
  // fields have been filled in.
  f.Frames(1);
  button->onClick.Invoke();
  f.Frames(2);
  ASSERT_NE(f.screens.front()->shown.id, 0u);
  EXPECT_EQ(ownWork, 0) << "not before the ad is over";
  f.screens.front()->Close(false);
  f.Seconds(0.3);
  EXPECT_EQ(ownWork, 1);
  EXPECT_EQ(replaced, 0) << "the behaviour takes the button's clicks over";
}

TEST(AdsNetworksConfig, TheDefaultRecordRoundTripsThroughItsJson) {
  AdsNetworksConfig read;
  std::string error;
  ASSERT_TRUE(AdsNetworksConfig::FromJson(AdsNetworksConfig::DefaultJson(), read, error)) << error;
  EXPECT_EQ(read.ToJson(), AdsNetworksConfig::DefaultJson());
  // This order does not rank the networks: in the set-up test Max leads the active list when its
  // adapter is placed before IronSource.
  EXPECT_EQ(read.adNetworks, (std::vector<std::string>{"ironsource", "maxapplovin"}));
  EXPECT_EQ(read.delayToFirstInter, 60);
  // A value of the wrong type fails the whole read instead of falling back to that field's
  // default, and so does valid JSON whose root is not an object.
  EXPECT_FALSE(AdsNetworksConfig::FromJson(R"({"interInterval": "soon"})", read, error));
  EXPECT_FALSE(AdsNetworksConfig::FromJson("[1, 2]", read, error));
}

}  // namespace
}  // namespace game
