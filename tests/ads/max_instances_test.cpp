/*
 * Drives the ad adapter through a test ad network and checks what it requests, what it logs and
 * what comes back to the caller. Each adapter test builds its own fixture, may change network
 * settings or stored ids first, and then calls SetUp, which also runs the first loads. After that,
 * time moves through Seconds and Frames, so retries and rewards are measured on the fixture's
 * clock. Shown videos are closed through the fixture's screen, which decides whether the reward
 * was earned. The last test needs just an engine and checks adapters that serve no ads.
 */
#include "ads/max_instances.h"

#include "services/prefs/kelvari_prefs.h"
#include "services/prefs/sdk_prefs.h"
#include "tests/ads/ads_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using testing::AdsFixture;
using testing::PromptNetwork;

TEST(MaxInstances, SetsUpWithTheKeysOfTheSettingsAndLoadsTheRewardedVideoThenTheInterstitial) {
  AdsFixture f;
  f.SetUp();
  MaxInstances& max = *f.maxes.front();
  EXPECT_EQ(max.InterstitialAdUnitId, "91b868a1086269e4");
  EXPECT_TRUE(max.sdkInitialized);
  EXPECT_TRUE(f.Logged("InitAdsNetWork maxapplovin"));
  EXPECT_TRUE(f.Logged("MAX SDK Initialized"));
  const auto rewarded = f.networks.front()->LoadRequestTimes(AdFormat::Rewarded);
  const auto inter = f.networks.front()->LoadRequestTimes(AdFormat::Interstitial);
  // Exactly one request per format shows that set-up neither retried nor asked twice. These must
  // be ASSERTs because element 0 of both lists is read next.
  ASSERT_EQ(rewarded.size(), 1u);
  ASSERT_EQ(inter.size(), 1u);
  EXPECT_NEAR(inter[0] - rewarded[0], 0.2, 0.02) << "the interstitial is set up 0.2 s after the rewarded video";
  EXPECT_TRUE(max.IsInterstitialAvailable());
  EXPECT_TRUE(max.IsRewardedVideoAvailable());
  // The ad key must not appear at any of the three log levels, whichever step wrote the line.
  for (const auto* lines : {&f.logs.infos, &f.logs.warnings, &f.logs.errors}) {
    for (const std::string& line : *lines) EXPECT_EQ(line.find(testing::AD_KEY), std::string::npos) << line;
  }
}

// Failed loads try again after 2, 4, 8, 16, 32 and then every 64 seconds, for every format.
TEST(MaxInstances, FailedLoadsBackOffTo64Seconds) {
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    SCOPED_TRACE(format == AdFormat::Interstitial ? "interstitial" : "rewarded");
    TestAdNetworkSettings settings = PromptNetwork();
    // Loads that take no time make the gap between two requests equal to the back-off wait alone.
    settings.loadSecondsMin = settings.loadSecondsMax = 0.0f;
    settings.interstitialFillRate = settings.rewardedFillRate = 0.0f;
    AdsFixture f({AdsFixture::Kind::Max}, {settings});
    f.SetUp();
    // The waits add up to 190 s and the extra second leaves room for the last request. Requests
    // fall at about 0, 2, 6, 14, 30, 62, 126 and 190 s after the first.
    f.Seconds(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    const std::vector<double> times = f.networks.front()->LoadRequestTimes(format);
    // Seven waits need eight request times, since the loop reads up to times[7].
    ASSERT_GE(times.size(), 8u);
    const std::vector<double> waits = {2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < waits.size(); ++i) {
      EXPECT_NEAR(times[i + 1] - times[i], waits[i], 0.05) << "try " << i + 2;
    }
  }
}

// Asking to load while an ad shows, loads or waits does nothing but log.
TEST(MaxInstances, ALoadWhileShowingLoadingOrReadyOnlyLogs) {
  struct Case {
    const char* line;
    bool showing;
    bool loading;
  };
  const Case cases[] = {
      {"LoadInterstitial Fail isShowInterstitial", true, false},
      {"LoadInterstitial Fail isInterstitialLoading", false, true},
      {"LoadInterstitial Fail IsInterstitialAvailable", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    AdsFixture f;
    f.SetUp();
    MaxInstances& max = *f.maxes.front();
    // All three cases start with an ad ready, so the first two also show that the showing and
    // loading checks are reported ahead of the ready one.
    ASSERT_TRUE(max.IsInterstitialAvailable());
    max.isShowInterstitial = c.showing;
    max.isInterstitialLoading = c.loading;
    // SetUp has already made a request, so the count is compared before and after instead of with
    // 0.
    const std::size_t asked = f.networks.front()->LoadRequestTimes(AdFormat::Interstitial).size();
    max.LoadInterstitial();
    EXPECT_TRUE(f.Logged(c.line));
    EXPECT_EQ(f.networks.front()->LoadRequestTimes(AdFormat::Interstitial).size(), asked);
  }
}

// How each order of the reward and hidden events reaches the controller. The adapter gives a late
// reward LATE_REWARD_SECONDS to arrive, so a video watched to its end is never reported forfeited.
TEST(MaxInstances, ARewardedVideoReportsWhetherItsRewardWasEarned) {
  // rewardAfterHidden goes into the network's settings before set-up, while watchedToEnd is passed
  // to the screen when the video closes.
  struct Case {
    const char* name;
    bool rewardAfterHidden;
    bool watchedToEnd;
    bool expected;
    const char* line;
  };
  const Case cases[] = {
      {"reward before hidden", false, true, true, "OnRewardedAdsClose maxapplovin gotRewarded True"},
      {"reward after hidden", true, true, true, "OnRewardedAdsClose maxapplovin gotRewarded True"},
      {"hidden without a reward", false, false, false, "OnRewardedAdsClose maxapplovin gotRewarded False"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestAdNetworkSettings settings = PromptNetwork();
    settings.rewardAfterHidden = c.rewardAfterHidden;
    AdsFixture f({AdsFixture::Kind::Max}, {settings});
    f.SetUp();
    testing::Outcome outcome;
    f.controller->ShowRewardedVideo(outcome.Failed(), outcome.Rewarded(), RewardedPositionType::ReloadAmmo);
    f.Frames(2);
    // Closing makes sense just for a video that is really up; a zero id here means none was shown.
    ASSERT_NE(f.screens.front()->shown.id, 0u);
    f.screens.front()->Close(c.watchedToEnd);
    // A video closed without a reward is reported after the late-reward wait, so the test sits
    // that wait out with 0.2 s to spare.
    f.Seconds(MaxInstances::LATE_REWARD_SECONDS + 0.2);
    EXPECT_TRUE(f.Logged(c.line));
    EXPECT_EQ(outcome.rewards, std::vector<bool>{c.expected});
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(f.maxes.front()->gotRewarded, c.watchedToEnd);
  }
}

// A reward earned before the hidden event is reported at once, not after the wait for a late one.
TEST(MaxInstances, AnEarnedRewardIsReportedWithoutWaiting) {
  AdsFixture f;
  f.SetUp();
  testing::Outcome outcome;
  f.controller->ShowRewardedVideo(outcome.Rewarded(), RewardedPositionType::X2Claim);
  f.Frames(2);
  f.screens.front()->Close(true);
  f.Seconds(0.2);
  EXPECT_EQ(outcome.rewards, std::vector<bool>{true});
}

// In the cases, -1 means that nothing is written to the store, so the preference stays absent.
TEST(MaxInstances, TheSdkUserIdIsThePlayersIdOnlyWhenOneIsStored) {
  struct Case {
    std::int32_t stored;
    const char* userId;
  };
  for (const Case& c : {Case{-1, ""}, Case{42, "42"}}) {
    SCOPED_TRACE(c.stored);
    AdsFixture f;
    // The player id is cached outside the fixture. It must be forgotten before SetUp, or an id
    // from an earlier case would be used in place of the stored one.
    KelvariPrefs::ForgetCachedPlayerId();
    if (c.stored != -1) SDKPrefs::SetInt(KelvariPrefs::PREF_PLAYER_ID, c.stored);
    f.SetUp();
    EXPECT_EQ(f.networks.front()->userId(), c.userId);
    // Drops the 42 again so that later tests don't start with it.
    KelvariPrefs::ForgetCachedPlayerId();
  }
}

TEST(PlaceholderAds, AnswerToTheirNamesAndNeverHaveAnAd) {
  testing::EngineFixture f;
  SceneObject* object = SceneObject::Create("adapters");
  struct Case {
    BaseAds* ads;
    const char* name;
    const char* other;
  };
  // The rejected names include "google", which is just a part of "GoogleAdsManager" in another
  // case, so a partial match is not enough.
  for (const Case& c : {Case{object->AddComponent<IronSourceIntances>(), "IronSource", "maxapplovin"},
                        Case{object->AddComponent<MopubInstances>(), "MOPUB", "ironsource"},
                        Case{object->AddComponent<GoogleAdsInstances>(), "GoogleAdsManager", "google"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.ads->ValidateNetwork(c.name));
    EXPECT_FALSE(c.ads->ValidateNetwork(c.other));
    // A null argument must be accepted, and after both init calls sdkInitialized still has to be
    // false.
    c.ads->InitAdsNetWork(nullptr);
    c.ads->InitBanner(true);
    EXPECT_FALSE(c.ads->ShowInterstitial());
    EXPECT_FALSE(c.ads->ShowRewadedVideo());
    EXPECT_FALSE(c.ads->IsInterstitialAvailable());
    EXPECT_FALSE(c.ads->sdkInitialized);
  }
}

}  // namespace
}  // namespace game
