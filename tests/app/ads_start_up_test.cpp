#include "app/game_app.h"
#include "platform/base/log.h"
#include "platform/render/image_file.h"
#include "platform/scene/engine.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace game {
namespace {

// The start-up sequence sets the ads up 1.2 s after the main scene starts, over the test-ad network.
TEST(AdsStartUp, TheMainSceneSetsTheAdsUpAfterOnePointTwoSeconds) {
  testing::TempDir dir("ads-start-up");
  std::ofstream(dir.path / "play.txt") << "wait 3\nquit\n";
  GameOptions options;
  options.harness.headless = true;
  options.harness.fixedDt = true;
  options.harness.seed = 3;
  options.harness.userDir = (dir.path / "user").string();
  options.harness.scriptPath = (dir.path / "play.txt").string();
  options.harness.scene = "PersistentScene";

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

// A fixed-step run that shows a test ad repeats exactly, frame for frame, whatever the ad network's thread
// does: the same frames, and the same pictures while the ad is up and after it closed. (The final state's
// hash also holds the date the ad was watched, a wall-clock date.)
TEST(AdsStartUp, AScriptedRunWithATestAdRepeatsFrameForFrame) {
  const auto play = [](const testing::TempDir& dir, const char* kind) {
    std::ofstream(dir.path / "play.txt") << "wait 4\nscreenshot " << (dir.path / "up.png").string()
                                         << "\ntap 970 1810\nwait 5\ntap 970 1810\nwait 1\nscreenshot "
                                         << (dir.path / "after.png").string() << "\nquit\n";
    GameOptions options;
    options.harness.headless = true;
    options.harness.fixedDt = true;
    options.harness.seed = 5;
    options.harness.userDir = (dir.path / "user").string();
    options.harness.scriptPath = (dir.path / "play.txt").string();
    options.showAd = kind;
    return RunGameSession(options);
  };
  const auto same = [](const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto first = LoadImageFile(a.string());
    const auto second = LoadImageFile(b.string());
    if (!first || !second || first->width() != second->width() || first->height() != second->height()) return false;
    const std::size_t bytes = static_cast<std::size_t>(first->width()) * first->height() * 4;
    return std::memcmp(first->data(), second->data(), bytes) == 0;
  };
  for (const char* kind : {"interstitial", "rewarded"}) {
    SCOPED_TRACE(kind);
    testing::TempDir first("ads-repeat-a");
    testing::TempDir second("ads-repeat-b");
    const GameRunResult a = play(first, kind);
    const GameRunResult b = play(second, kind);
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_TRUE(same(first.path / "up.png", second.path / "up.png"));
    EXPECT_TRUE(same(first.path / "after.png", second.path / "after.png"));
  }
}

}  // namespace
}  // namespace game
