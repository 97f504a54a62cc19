#include "app/game_app.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace game {
namespace {

// The game sets its ads up when the services' start-up would, 1.2 s after start, over the test-ad network.
TEST(AdsStartUp, TheMainSceneSetsTheAdsUpAfterOnePointTwoSeconds) {
  testing::TempDir dir("ads-start-up");
  std::ofstream(dir.path / "play.txt") << "wait 3\nquit\n";
  GameOptions options;
  options.harness.headless = true;
  options.harness.fixedDt = true;
  options.harness.seed = 3;
  options.harness.userDir = (dir.path / "user").string();
  options.harness.scriptPath = (dir.path / "play.txt").string();

  std::mutex mutex;
  std::vector<std::string> lines;
  double setUpAt = -1.0;
  const int listener = Log::AddListener([&](LogLevel, std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
    // Set-up runs on the main thread, where the engine's clock may be read.
    if (line == "InitAdsNetWork maxapplovin") setUpAt = Engine::Current().time().realtimeSinceStartup;
  });
  const GameRunResult run = RunGameSession(options);
  Log::RemoveListener(listener);

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NEAR(setUpAt, 1.2, 0.05);
  const auto at = [&](const char* line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  const auto count = static_cast<long>(lines.size());
  EXPECT_LT(at("InitAdsNetWork maxapplovin"), at("MAX SDK Initialized"));
  EXPECT_LT(at("MAX SDK Initialized"), count);
  EXPECT_LT(at("LoadRewadedVideo maxapplovin"), count);
  EXPECT_LT(at("LoadInterstitial maxapplovin"), count);
}

}  // namespace
}  // namespace game
