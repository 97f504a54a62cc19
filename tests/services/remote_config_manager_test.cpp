#include "services/remote_config_manager.h"

#include "platform/base/service_locator.h"
#include "platform/system/analytics_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace game {
namespace {

// A remote document that arrives when the test says so, as a slow network would bring it.
class HeldSource final : public RemoteConfigSource {
 public:
  void Fetch(std::function<void(bool, std::string)> done) override { pending = std::move(done); }
  void Answer(bool ok, std::string body) {
    auto done = std::move(pending);
    pending = nullptr;
    done(ok, std::move(body));
  }
  std::function<void(bool, std::string)> pending;
};

class RemoteConfig : public ::testing::Test {
 protected:
  RemoteConfig() : provided_(&platform_) { RemoteConfigManager::Reset(); }
  ~RemoteConfig() override { RemoteConfigManager::Reset(); }

  void StartUp() {
    RemoteConfigManager::SetFirebaseInitialized(true);
    RemoteConfigManager::InitializeRemoteConfig();
  }

  HeldSource source_;
  LocalAnalyticsPlatform platform_{&source_};
  ScopedService<AnalyticsPlatform> provided_;
};

TEST_F(RemoteConfig, ReadsBeforeTheServiceIsReadyAnswerTheDefaultsWithoutWaiting) {
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("kpi_threshold"), 1e-5);
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("checking_level_amount"), 50.0);
  EXPECT_EQ(RemoteConfigManager::GetLong("checking_level_amount"), 50);
  EXPECT_TRUE(RemoteConfigManager::GetBool("check_level_internet_connect"));
  EXPECT_EQ(RemoteConfigManager::GetString("ads_config", "fallback"), "fallback");
  EXPECT_EQ(RemoteConfigManager::GetLong("checking_level_amount", 7), 7);
  // The table says true, but the property answers false until the service is ready.
  EXPECT_FALSE(RemoteConfigManager::enableForceUpdate());
  EXPECT_EQ(RemoteConfigManager::lastestVersion(), "1.0.5");
  EXPECT_EQ(source_.pending, nullptr) << "nothing is fetched before the start-up";
}

TEST_F(RemoteConfig, FetchedValuesAnswerOnceTheFetchHasLandedAndTheDefaultsUntilThen) {
  int done = 0;
  RemoteConfigManager::OnRemoteConfigDone([&done] { ++done; });
  StartUp();
  ASSERT_NE(source_.pending, nullptr) << "the start-up fetches at once";
  // Ready but not fetched: the service answers the defaults it was handed.
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("checking_level_amount"), 50.0);
  EXPECT_TRUE(RemoteConfigManager::enableForceUpdate());
  EXPECT_FALSE(RemoteConfigManager::firebaseFectchComplete());

  source_.Answer(true, R"({"checking_level_amount": 12, "kpi_threshold": 0.5, "enable_force_update": false,
                           "ads_config": {"interInterval": 40}, "latest_version": "2.0.0"})");
  EXPECT_TRUE(RemoteConfigManager::firebaseFectchComplete());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(RemoteConfigManager::GetLong("checking_level_amount"), 12);
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("kpi_threshold"), 0.5);
  EXPECT_FALSE(RemoteConfigManager::enableForceUpdate());
  EXPECT_EQ(RemoteConfigManager::lastestVersion(), "2.0.0");
  EXPECT_EQ(RemoteConfigManager::GetString("ads_config", "fallback"), R"({"interInterval":40})");
  // Keys the document leaves out keep their defaults.
  EXPECT_EQ(RemoteConfigManager::appUpdateType(), "Flexible");
}

// A fetch that fails, or brings what is not a settings document, still ends the start-up: the defaults stay.
TEST_F(RemoteConfig, AFetchThatBringsNothingUsableEndsWithTheDefaultsInForce) {
  const struct {
    const char* name;
    bool ok;
    const char* body;
  } cases[] = {{"no connection", false, ""}, {"not JSON", true, "<html>"}, {"not an object", true, "[1, 2]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteConfigManager::Reset();
    int done = 0;
    RemoteConfigManager::OnRemoteConfigDone([&done] { ++done; });
    StartUp();
    source_.Answer(c.ok, c.body);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(RemoteConfigManager::firebaseFectchComplete());
    EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("kpi_threshold"), 1e-5);
    EXPECT_EQ(RemoteConfigManager::GetLong("checking_level_amount"), 50);
  }
}

// Values come as the server writes them; each typed read converts, and what is not of the type reads as its zero.
TEST_F(RemoteConfig, TypedReadsConvertTheFetchedText) {
  StartUp();
  source_.Answer(true, R"({"a": "yes", "b": "12.75", "c": "twelve", "d": true, "e": 3})");
  EXPECT_TRUE(RemoteConfigManager::GetBool("a", false));
  EXPECT_EQ(RemoteConfigManager::GetLong("b", -1), 12);
  EXPECT_DOUBLE_EQ(RemoteConfigManager::GetDouble("b", -1), 12.75);
  EXPECT_EQ(RemoteConfigManager::GetLong("c", -1), 0);
  EXPECT_FALSE(RemoteConfigManager::GetBool("c", true));
  EXPECT_TRUE(RemoteConfigManager::GetBool("d", false));
  EXPECT_EQ(RemoteConfigManager::GetString("e", ""), "3");
}

}  // namespace
}  // namespace game
