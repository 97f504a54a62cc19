#include "services/sdk_initializer.h"

#include "analytics/game_analytics.h"
#include "platform/base/service_locator.h"
#include "platform/system/analytics_platform.h"
#include "platform/system/attribution_service.h"
#include "platform/system/unbiased_clock.h"
#include "services/prefs/kelvari_prefs.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/service_reports.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace game {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// The services as the start-up finds them once the analytics family is ready, over a fresh install.
class StartUpServices : public ::testing::Test {
 protected:
  // The body runs once all members exist, so the store, engine and services are in place before
  // the component is created. GameAnalytics is static: it is reset first, then marked as
  // initialized.
  StartUpServices() : analyticsProvided_(&analytics_), attributionProvided_(&attribution_) {
    GameAnalytics::Reset();
    GameAnalytics::SetFirebaseInitialized(true);
    initializer_ = SceneObject::Create("SDKInitializer")->AddComponent<SDKInitializer>();
  }
  ~StartUpServices() override { GameAnalytics::Reset(); }

  // One start of the app HOURS after the install's first start.
  void StartAt(std::chrono::hours hours) {
    // The clock exists for this one start. It is declared before its registration, so on return
    // the registration ends first and never refers to a destroyed clock.
    const auto at = INSTALL + hours;
    UnbiasedClock clock([at] { return at; }, [] { return std::chrono::nanoseconds(0); });
    const ScopedService<UnbiasedClock> dated(&clock);
    initializer_->SetupSessionTimeCount();
  }

  // Day 19700 after 1970-01-01, at 09:00 UTC. Starting mid-morning rather than at midnight lets
  // the hour offsets tell elapsed 24-hour days from calendar dates.
  static inline const std::chrono::system_clock::time_point INSTALL =
      std::chrono::system_clock::time_point(std::chrono::hours(24 * 19700 + 9));

  testing::TempStore store_;
  testing::MemoryOutbox outbox_;
  testing::EngineFixture engine_;
  LocalAnalyticsPlatform analytics_{nullptr};
  LocalAttributionService attribution_;
  // Registrations follow the services they point to; members are destroyed in reverse order, so
  // each service outlives its registration.
  ScopedService<AnalyticsPlatform> analyticsProvided_;
  ScopedService<AttributionService> attributionProvided_;
  SDKInitializer* initializer_ = nullptr;
};

// The hours at which the app starts, counted from INSTALL, and everything reported over all of
// those starts together, not just the last.
struct SessionCase {
  const char* name;
  std::vector<int> startHours;
  Names attribution;
  Names properties;
  friend void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SessionCounting : public StartUpServices, public ::testing::WithParamInterface<SessionCase> {};

// Sessions count every start; days from install count whole days from the first start; engaged days grow once
// on each later day with a start.
TEST_P(SessionCounting, ReportsTheInstallsStartsAndDays) {
  for (const int hours : GetParam().startHours) StartAt(std::chrono::hours(hours));
  EXPECT_EQ(outbox_.Names("attribution"), GetParam().attribution);
  EXPECT_EQ(outbox_.Names("analytics", "user_property"), GetParam().properties);
}

// In the property, the first number counts starts from 0, the second is whole days since install,
// the third engaged days. Starts at 0, 30, 40 and 60 hours give 0, 1, 1 and 2 days; hour 40 is
// already 01:00 UTC two dates later, yet still day 1. Engaged days rise by one however long the
// gap, so a return after 120 hours gives 5 days but only 1 engaged.
INSTANTIATE_TEST_SUITE_P(
    Starts, SessionCounting,
    ::testing::Values(SessionCase{"FirstRun",
                                  {0},
                                  {"af_complete_registration"},
                                  {"first_app_version=1.0.0", "session_id=ss0:dfi0:d0"}},
                      SessionCase{"SecondStartTheSameDay",
                                  {0, 5},
                                  {"af_complete_registration", "af_login"},
                                  {"first_app_version=1.0.0", "session_id=ss0:dfi0:d0", "session_id=ss1:dfi0:d0"}},
                      SessionCase{"LaterDayGrowsTheEngagedDaysOnce",
                                  {0, 30, 40, 60},
                                  {"af_complete_registration", "af_login", "af_login", "af_login"},
                                  {"first_app_version=1.0.0", "session_id=ss0:dfi0:d0", "session_id=ss1:dfi1:d1",
                                   "session_id=ss2:dfi1:d1", "session_id=ss3:dfi2:d2"}},
                      SessionCase{"ADayWithoutStartsIsNotEngaged",
                                  {0, 24 * 5},
                                  {"af_complete_registration", "af_login"},
                                  {"first_app_version=1.0.0", "session_id=ss0:dfi0:d0", "session_id=ss1:dfi5:d1"}}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

TEST_F(StartUpServices, ALaterStartLogsInWithItsSessionNumber) {
  StartAt(0h);
  StartAt(2h);
  const auto reports = outbox_.Reports();
  // The first start sends three reports (registration, app version, session property) and the
  // second sends two, so index 3 is the first report of the second start. ASSERT keeps the
  // indexing below within range.
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[3].name, "af_login");
  // The second start carries session number 1, because counting begins at 0, and it is sent as
  // text.
  EXPECT_EQ(reports[3].values.dump(), R"({"session_id":"1"})");
}

// Every conversion callback is reported; the campaign and network sources are kept from the first one that
// names a campaign, once per install.
TEST_F(StartUpServices, TheFirstConversionWithACampaignRecordsTheSourcesOnce) {
  // The order matters: first a callback without a campaign, then one that names it, then a
  // different campaign that must not replace it.
  const char* callbacks[] = {
      R"({"af_status": "Organic", "campaign_id": null, "media_source": null})",
      R"({"af_status": "Non-organic", "campaign_id": "spring", "media_source": "videos", "clicks": 3})",
      R"({"af_status": "Non-organic", "campaign_id": "autumn", "media_source": "banners"})",
  };
  std::vector<std::pair<std::string, std::string>> sources;
  for (const char* callback : callbacks) {
    initializer_->HandleConversionData(AttributionService::ParseCallbackData(callback));
    // Read after every callback, not just at the end, to show which one changes the stored
    // sources.
    sources.emplace_back(KelvariPrefs::CampaignSource(), KelvariPrefs::NetworkSource());
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Default", "Default"}, {"spring", "videos"}, {"spring", "videos"}};
  EXPECT_EQ(sources, expected);
  EXPECT_EQ(outbox_.Names("analytics"),
            (Names{"appsflyer_conversion_data", "appsflyer_conversion_data", "appsflyer_conversion_data"}));
  // Each property appears once: the callback without a campaign sets neither, and the third does
  // not send them again.
  EXPECT_EQ(outbox_.Names("analytics", "user_property"), (Names{"trafic_source=spring", "network_source=videos"}));
  // Only the entries with a value become parameters, each as text.
  EXPECT_EQ(outbox_.Reports()[0].values.dump(), R"({"af_status":"Organic"})");
  // The callback holds the number 3, which is converted to the text "3" on its way to the event.
  EXPECT_EQ(outbox_.Reports()[1].values["clicks"], "3");
}

}  // namespace
}  // namespace game
