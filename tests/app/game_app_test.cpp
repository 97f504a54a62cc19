#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A fresh user folder per run, removed afterwards.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

GameRunResult Play(const TempDir& dir, const std::string& script, std::uint64_t seed) {
  const fs::path scriptPath = dir.path / "play.txt";
  std::string text = script;
  if (const auto at = text.find("SHOT"); at != std::string::npos) text.replace(at, 4, (dir.path / "shot.png").string());
  std::ofstream(scriptPath) << text;
  HarnessOptions options;
  options.headless = true;
  options.fixedDt = true;
  options.seed = seed;
  options.frames = 900;
  options.userDir = (dir.path / "user").string();
  options.scriptPath = scriptPath.string();
  options.scene = "PersistentScene";
  return RunGameSession(options);
}

TEST(GameHarness, ReplayingAScriptReachesTheSameFinalState) {
  const std::string script =
      "wait 1\n"
      "tap 540 960\n"
      "wait 1.5\n"
      "drag 540 700 300 400 0.4\n"
      "wait 2\n"
      "tap 540 300\n"
      "wait 1\n"
      "screenshot SHOT\n"
      "quit\n";
  TempDir first("harness-a");
  TempDir second("harness-b");
  const GameRunResult a = Play(first, script, 7);
  const GameRunResult b = Play(second, script, 7);
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_LT(a.frames, 900) << "the script's quit ends the run";
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.stateHash, b.stateHash);
  EXPECT_NE(a.stateHash, 0u);
  EXPECT_GT(fs::file_size(first.path / "shot.png"), 1000u) << "the screenshot was written";
}

TEST(GameHarness, ABadScriptStopsTheRunWithAnError) {
  TempDir dir("harness-bad");
  EXPECT_EQ(Play(dir, "tap 1\n", 1).exitCode, 2);
}

}  // namespace
}  // namespace game
