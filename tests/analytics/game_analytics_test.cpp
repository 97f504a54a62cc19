/*
 * Checks which reports reach the analytics and attribution services, in what order and with which
 * values. The fixture puts local services behind the service locator and reads back what they sent
 * from an in-memory outbox, while a temporary store holds the flags and totals that outlast a
 * call. GameAnalytics keeps static state, so it is reset around each test. Analytics reports are
 * held until SetFirebaseInitialized(true), so tests that look at analytics output call it first
 * unless the holding itself is under test.
 */
#include "analytics/game_analytics.h"

#include "platform/base/service_locator.h"
#include "platform/system/analytics_platform.h"
#include "platform/system/attribution_service.h"
#include "services/prefs/sdk_prefs.h"
#include "tests/support/core_test_support.h"
#include "tests/support/service_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

using Names = std::vector<std::string>;

// Member order matters: the scoped registrations are declared last, so they are destroyed first
// and the locator lets go of the services while these still exist. The destructor's Reset runs
// earlier still, with everything in place.
class Analytics : public ::testing::Test {
 protected:
  Analytics() : analyticsProvided_(&analytics_), attributionProvided_(&attribution_) { GameAnalytics::Reset(); }
  ~Analytics() override { GameAnalytics::Reset(); }

  testing::TempStore store_;
  testing::MemoryOutbox outbox_;
  LocalAnalyticsPlatform analytics_{nullptr};
  LocalAttributionService attribution_;
  ScopedService<AnalyticsPlatform> analyticsProvided_;
  ScopedService<AttributionService> attributionProvided_;
};

TEST_F(Analytics, CallsBeforeTheServiceIsReadyAreHeldAndSentOnceInOrder) {
  GameAnalytics::LogRateUsShow();
  GameAnalytics::LogFirebaseUserProperty("last_ad_show", "Continue");
  GameAnalytics::LogEventAppsFlyer("af_login", {{"session_id", "3"}});
  // Three of the four calls so far are for analytics and are held; the login goes straight to
  // attribution.
  GameAnalytics::LogUseSkip(4);
  EXPECT_EQ(outbox_.Names("analytics"), Names{}) << "nothing reaches the analytics service before it is ready";
  EXPECT_EQ(outbox_.Names("attribution"), Names{"af_login"}) << "attribution events never wait";

  GameAnalytics::SetFirebaseInitialized(true);
  GameAnalytics::LogTryAgain(4);
  // Marking the service ready a second time must not send the held reports again.
  GameAnalytics::SetFirebaseInitialized(true);
  const auto reports = outbox_.Reports();
  Names order;
  for (const auto& r : reports) order.push_back(r.sink + ":" + r.name);
  // The login comes first although it was logged third, because it did not wait. The held three
  // follow in call order, and the try-again made after the switch comes last.
  EXPECT_EQ(order, (Names{"attribution:af_login", "analytics:rate_us_show", "analytics:last_ad_show",
                          "analytics:user_use_skip", "analytics:user_try_again"}));
}

// The ad SDK's threads report while the start-up marks the service ready: every report arrives once, in the
// order each thread made them.
TEST_F(Analytics, ReportsFromAnotherThreadWhileTheServiceBecomesReadyKeepTheirOrder) {
  constexpr int COUNT = 300;
  // The thread may log before, during or after the switch below, so some reports can be held and
  // others sent directly. Each carries its own number i, which makes a loss, a repeat or a swap
  // visible.
  std::thread sdk([] {
    for (int i = 0; i < COUNT; ++i) GameAnalytics::LogBulletsNeedToWin(1, i);
  });
  GameAnalytics::SetFirebaseInitialized(true);
  // The outbox is read after the join, when no more reports can arrive.
  sdk.join();
  std::vector<int> amounts;
  for (const auto& r : outbox_.Reports()) amounts.push_back(r.values["bullets_used_amount"].get<int>());
  ASSERT_EQ(amounts.size(), static_cast<std::size_t>(COUNT));
  for (int i = 0; i < COUNT; ++i) EXPECT_EQ(amounts[static_cast<std::size_t>(i)], i);
}

// The two lists hold the names expected after two identical calls, in sending order.
struct LevelCase {
  const char* name;
  int level;
  GAMEPLAY_STATE state;
  Names analytics;
  Names attribution;
  // Lets GoogleTest print the case's name in failures instead of its raw bytes.
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

// Inherits the fixture as well as the parameter, so every case starts with an empty store and no
// first-time flags.
class LevelReports : public Analytics, public ::testing::WithParamInterface<LevelCase> {};

// A level's first start and first pass are told once, and only below "checking_level_amount" (50); the
// stage reports every time.
TEST_P(LevelReports, AreSentOnceForTheFirstTimeAndEveryTimeForTheStage) {
  GameAnalytics::SetFirebaseInitialized(true);
  const LevelCase& c = GetParam();
  GameAnalytics::LogGamePlayData(c.level, c.state, {}, "12.5000");
  // Same level and state again: the first-time flag set by the call above must now hold the first
  // report back.
  GameAnalytics::LogGamePlayData(c.level, c.state, {}, "3.0000");
  EXPECT_EQ(outbox_.Names("analytics"), c.analytics);
  EXPECT_EQ(outbox_.Names("attribution"), c.attribution);
}

// The limit is exclusive: level 49 still sends "stage_49_first_start" and level 50 does not. A
// skip counts as a first pass but sends nothing to attribution, whereas a win reaches attribution
// both times, even at level 60.
INSTANTIATE_TEST_SUITE_P(
    States, LevelReports,
    ::testing::Values(
        LevelCase{"Start", 3, GAMEPLAY_STATE::START_LEVEL, {"stage_3_first_start", "stage_start", "stage_start"}, {}},
        LevelCase{"StartAtTheLimit", 50, GAMEPLAY_STATE::START_LEVEL, {"stage_start", "stage_start"}, {}},
        LevelCase{"StartBelowTheLimit",
                  49,
                  GAMEPLAY_STATE::START_LEVEL,
                  {"stage_49_first_start", "stage_start", "stage_start"},
                  {}},
        LevelCase{"Win",
                  7,
                  GAMEPLAY_STATE::WIN,
                  {"stage_7_first_pass", "stage_end", "stage_end"},
                  {"af_level_achieved", "af_level_achieved"}},
        LevelCase{"WinAtTheLimit",
                  60,
                  GAMEPLAY_STATE::WIN,
                  {"stage_end", "stage_end"},
                  {"af_level_achieved", "af_level_achieved"}},
        LevelCase{"Lose", 7, GAMEPLAY_STATE::LOSE, {"stage_end", "stage_end"}, {}},
        LevelCase{"Skip", 2, GAMEPLAY_STATE::SKIP, {"stage_2_first_pass", "stage_end", "stage_end"}, {}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST_F(Analytics, AWinCarriesItsPassTypeLevelAndTimePlayed) {
  GameAnalytics::SetFirebaseInitialized(true);
  GameAnalytics::LogGamePlayData(7, GAMEPLAY_STATE::WIN, {}, "12.5000");
  const auto reports = outbox_.Reports();
  ASSERT_GE(reports.size(), 2u);
  // The first pass is sent ahead of the stage's end. Comparing dumped text also pins the order of
  // the fields and the time staying a string.
  EXPECT_EQ(reports[0].values.dump(), R"({"type_pass":"Win"})");
  EXPECT_EQ(reports[1].values.dump(), R"({"type_pass":"Win","level":7,"time_progress":"12.5000"})");
  EXPECT_EQ(outbox_.Names("analytics", "user_property"), Names{"last_level_play=7"});
  // The event's name doubles as the key of the stored flag.
  EXPECT_EQ(SDKPrefs::GetInt("stage_7_first_pass"), 1) << "the flag outlives the run";
}

// Revenue adds up in the store until its total passes "kpi_threshold" (1e-5): then the whole total is reported
// to both services and the stored total starts again from 0.
TEST_F(Analytics, AdRevenueIsReportedEachTimeItsTotalPassesTheThreshold) {
  GameAnalytics::SetFirebaseInitialized(true);
  // The totals run 4e-6, 8e-6, then 1.2e-5, which passes 1e-5 and is reported whole. The last
  // amount, 2e-5, passes by itself from 0.
  const double revenues[] = {4e-6, 4e-6, 4e-6, 2e-5};
  Names stored;
  for (const double revenue : revenues) {
    GameAnalytics::LogRoasAd(revenue, "USD");
    stored.push_back(SDKPrefs::GetString("roas_ad_word_by_threshold"));
  }
  EXPECT_EQ(stored, (Names{"4e-06", "8e-06", "0", "0"}));
  const auto reports = outbox_.Reports();
  std::vector<std::string> sent;
  for (const auto& r : reports) sent.push_back(r.sink + ":" + r.values.dump());
  // Analytics receives the revenue as a number, attribution as text.
  EXPECT_EQ(sent, (Names{R"(analytics:{"ad_revenue":1.2e-05,"ad_currency":"USD"})",
                         R"(attribution:{"ad_currency":"USD","ad_revenue":"1.2e-05"})",
                         R"(analytics:{"ad_revenue":2e-05,"ad_currency":"USD"})",
                         R"(attribution:{"ad_currency":"USD","ad_revenue":"2e-05"})"}));
}

TEST_F(Analytics, AStoredRevenueTotalThatIsNotANumberIsLeftAsItWas) {
  GameAnalytics::SetFirebaseInitialized(true);
  SDKPrefs::SetString("roas_ad_word_by_threshold", "lots");
  testing::LogCapture log;
  // 1.0 is far above the threshold, so a total restarted from 0 would have been reported and
  // overwritten.
  GameAnalytics::LogRoasAd(1.0, "USD");
  EXPECT_EQ(SDKPrefs::GetString("roas_ad_word_by_threshold"), "lots");
  EXPECT_EQ(outbox_.Names("analytics"), Names{});
}

}  // namespace
}  // namespace game
