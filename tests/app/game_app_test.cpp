/*
 * Plays whole headless game sessions from small script files and checks how they end: exit code,
 * frame count, state hash and screenshot. ScriptedRun writes the script into the test's temporary
 * folder and fills the options, and Play runs them in this process. Runs that are compared get a
 * folder each, because the user data lies in it too. The signal test forks instead, so that the
 * parent can signal the run and read its exit status.
 */
#include "app/game_app.h"

#include "platform/render/image_file.h"
#include "tests/support/core_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace game {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

// Replaces only the first SHOT with a path inside the test's folder, so a script can take one such
// screenshot; a script without the word is written unchanged.
HarnessOptions ScriptedRun(const TempDir& dir, const std::string& script, std::uint64_t seed) {
  const fs::path scriptPath = dir.path / "play.txt";
  std::string text = script;
  if (const auto at = text.find("SHOT"); at != std::string::npos) text.replace(at, 4, (dir.path / "shot.png").string());
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before a run reads it.
  std::ofstream(scriptPath) << text;
  HarnessOptions options;
  options.headless = true;
  options.fixedDt = true;
  options.seed = seed;
  // An upper bound on the run: tests that expect the script's quit to end it check for fewer
  // frames than this.
  options.frames = 900;
  options.userDir = (dir.path / "user").string();
  options.scriptPath = scriptPath.string();
  options.scene = "PersistentScene";
  return options;
}

GameRunResult Play(const TempDir& dir, const std::string& script, std::uint64_t seed, bool drawEveryFrame = false) {
  HarnessOptions options = ScriptedRun(dir, script, seed);
  options.drawEveryFrame = drawEveryFrame;
  return RunGameSession(options);
}

// The waits and the drag add up to 5.9 s, about 354 frames at 60 a second, well under the limit of
// 900.
const char* const AIM_AND_SHOOT =
    "wait 1\n"
    "tap 540 960\n"
    "wait 1.5\n"
    "drag 540 700 300 400 0.4\n"
    "wait 2\n"
    "tap 540 300\n"
    "wait 1\n"
    "screenshot SHOT\n"
    "quit\n";

TEST(GameHarness, ReplayingAScriptReachesTheSameFinalState) {
  TempDir first("harness-a");
  TempDir second("harness-b");
  const GameRunResult a = Play(first, AIM_AND_SHOOT, 7);
  const GameRunResult b = Play(second, AIM_AND_SHOOT, 7);
  EXPECT_EQ(a.exitCode, 0);
  EXPECT_LT(a.frames, 900) << "the script's quit ends the run";
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.stateHash, b.stateHash);
  // Two runs that both reported zero would pass the comparison above without proving anything.
  EXPECT_NE(a.stateHash, 0u);
  EXPECT_GT(fs::file_size(first.path / "shot.png"), 1000u) << "the screenshot was written";
}

TEST(GameHarness, ABadScriptStopsTheRunWithAnError) {
  TempDir dir("harness-bad");
  // A tap needs two coordinates, and this one has a single number.
  EXPECT_EQ(Play(dir, "tap 1\n", 1).exitCode, 2);
}

// Skipping the frames nobody sees must change neither the game nor the picture
// a screenshot takes, wherever in a wait or right after input it falls.
TEST(GameHarness, FramesNotDrawnChangeNeitherTheGameNorItsScreenshots) {
  const std::vector<std::string> scripts = {
      AIM_AND_SHOOT,
      "wait 0.9\ntap 540 960\nscreenshot SHOT\nwait 0.25\nquit\n",
      "screenshot SHOT\nwait 0.5\nquit\n",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    TempDir drawn("harness-drawn");
    TempDir undrawn("harness-undrawn");
    const GameRunResult a = Play(drawn, script, 11, true);
    const GameRunResult b = Play(undrawn, script, 11, false);
    EXPECT_EQ(a.exitCode, 0);
    EXPECT_EQ(b.exitCode, 0);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.stateHash, b.stateHash);
    const auto shotA = LoadImageFile((drawn.path / "shot.png").string());
    const auto shotB = LoadImageFile((undrawn.path / "shot.png").string());
    ASSERT_TRUE(shotA && shotB);
    ASSERT_EQ(shotA->width(), shotB->width());
    ASSERT_EQ(shotA->height(), shotB->height());
    // Four bytes a pixel. The sizes are asserted equal first, so this length holds for both
    // buffers.
    const std::size_t bytes = static_cast<std::size_t>(shotA->width()) * shotA->height() * 4;
    EXPECT_EQ(std::memcmp(shotA->data(), shotB->data(), bytes), 0) << "the screenshots differ";
  }
}

// A script that cannot be read ends the run at once with a usage error; a folder used to read as an empty script
// and let the run go on without end.
TEST(GameHarness, AScriptThatCannotBeReadEndsTheRunWithExitCode2) {
  TempDir dir("harness-noscript");
  fs::create_directories(dir.path / "a-folder");
  for (const fs::path& script : {dir.path / "a-folder", dir.path / "missing.txt"}) {
    SCOPED_TRACE(script.string());
    // The valid script written here is not the one played: the path is pointed at the folder or
    // the missing file next.
    HarnessOptions options = ScriptedRun(dir, "quit\n", 1);
    options.scriptPath = script.string();
    testing::LogCapture log;
    const GameRunResult r = RunGameSession(options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.frames, 0);
    // Must be an assertion that stops the test, as the next line indexes the first error.
    ASSERT_EQ(log.errors.size(), 1u) << ::testing::PrintToString(log.errors);
    EXPECT_NE(log.errors[0].find("cannot read play script " + script.string()), std::string::npos) << log.errors[0];
  }
}

TEST(GameHarness, AScreenshotThatCannotBeWrittenEndsTheRunWithAnError) {
  TempDir dir("harness-noshot");
  const GameRunResult r = Play(dir, "wait 0.1\nscreenshot /nonexistent-folder/shot.png\nwait 5\nquit\n", 1);
  EXPECT_NE(r.exitCode, 0);
  // At 60 frames a second the screenshot comes after about 6 frames, while the wait behind it
  // would add 300.
  EXPECT_LT(r.frames, 60) << "the run ends at the failed screenshot, not after the script's wait";
}

// A scripted run that waits for an hour ends cleanly on SIGTERM or SIGINT, as
// the windowed game does. The run is forked so that a signal not handled kills
// only the child.
class StopSignal : public ::testing::TestWithParam<int> {};

TEST_P(StopSignal, EndsAScriptedRunCleanly) {
  TempDir dir("harness-signal");
  HarnessOptions options = ScriptedRun(dir, "wait 3600\nquit\n", 1);
  options.fixedDt = false;  // real time, so the wait really lasts
  // Without a frame limit only the signal can end the run within the test's time.
  options.frames.reset();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and stream buffers the child copied from the test process, which
  // would otherwise run or be flushed twice.
  if (child == 0) _exit(RunGameSession(options).exitCode);
  // Gives the child time to start its session before the signal arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(child, GetParam());
  int status = 0;
  pid_t done = 0;
  // Polls without blocking for up to 300 x 50 ms, about 15 s; waitpid returns 0 while the child
  // still runs.
  for (int i = 0; i < 300 && done == 0; ++i) {
    done = waitpid(child, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The child is killed and reaped before FAIL returns from the test, so no process that would
  // wait an hour is left behind.
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the run went on after the signal";
  }
  // A child killed by the signal has no exit code to read, so a normal exit is required first.
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(GameHarness, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
}  // namespace game
