/*
 * Checks where a logged line goes: to game.log in an opened folder, to stderr unless quiet, and to
 * the listeners. The log is shared by the whole process, so the fixture closes it and turns quiet
 * off after each test, besides removing the temporary folder it made.
 */
#include "platform/base/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdlib.h>
#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/log-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    Log::Close();
    Log::SetQuiet(false);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(LogTest, FileLinesCarryTimeAndLevelInAFolderItCreates) {
  const fs::path folder = dir_ / "user" / "logs";
  Log::SetQuiet(true);
  Log::Open(folder.string());
  Log::Info("first");
  Log::Warning("second");
  Log::Error("third");
  Log::Close();
  // Must reach no file, which the count of three lines below confirms.
  Log::Info("after close");

  const std::vector<std::string> lines = ReadLines(folder / "game.log");
  ASSERT_EQ(lines.size(), 3u);
  const char* expected[] = {"\\[info\\] first", "\\[warning\\] second", "\\[error\\] third"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(std::regex_match(
        lines[i], std::regex("\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] " + std::string(expected[i]))));
  }
}

TEST_F(LogTest, QuietSilencesStderrButNotTheFileOrListeners) {
  Log::Open(dir_.string());
  int heard = 0;
  const int id = Log::AddListener([&](LogLevel, std::string_view) { ++heard; });
  ::testing::internal::CaptureStderr();
  Log::SetQuiet(true);
  Log::Info("hushed line");
  Log::SetQuiet(false);
  Log::Info("loud line");
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  Log::RemoveListener(id);
  EXPECT_EQ(stderrText.find("hushed line"), std::string::npos);
  EXPECT_NE(stderrText.find("[info] loud line"), std::string::npos);
  EXPECT_EQ(heard, 2);
  // The log is still open here, so this also requires that a line reach the file when it is
  // logged, not at Close.
  EXPECT_EQ(ReadLines(dir_ / "game.log").size(), 2u);
}

TEST_F(LogTest, ListenerMayRemoveItselfOrLogWhileCalled) {
  Log::SetQuiet(true);
  int selfRemovingCalls = 0;
  // Declared ahead of the listener because the id is known only once AddListener has returned,
  // while the callback needs it later, by reference.
  int selfRemovingId = 0;
  selfRemovingId = Log::AddListener([&](LogLevel, std::string_view) {
    ++selfRemovingCalls;
    Log::RemoveListener(selfRemovingId);
  });
  int loggingCalls = 0;
  const int loggingId = Log::AddListener([&](LogLevel, std::string_view) {
    ++loggingCalls;
    Log::Warning("logged from a listener");
  });
  std::vector<std::string> seen;
  const int watcherId = Log::AddListener([&](LogLevel, std::string_view line) { seen.emplace_back(line); });

  // The first line reaches all three listeners although the first of them leaves during the call;
  // the second line reaches the remaining two.
  Log::Info("one");
  Log::Info("two");
  Log::RemoveListener(loggingId);
  Log::RemoveListener(watcherId);

  EXPECT_EQ(selfRemovingCalls, 1);
  // Once per line of the caller: a listener's own line is not fed back to listeners.
  EXPECT_EQ(loggingCalls, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two"}));
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole) {
  constexpr int THREADS = 4;
  constexpr int LINES = 500;
  Log::SetQuiet(true);
  Log::Open(dir_.string());
  // Atomic because the callback counts lines logged by four threads at once.
  std::atomic<int> heard{0};
  const int id = Log::AddListener([&](LogLevel, std::string_view) { heard.fetch_add(1); });
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < LINES; ++i) Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  }
  // The threads must be done before the listener goes and the file is closed, or lines would be
  // missing from the 2000 expected in both counts.
  for (auto& thread : threads) thread.join();
  Log::RemoveListener(id);
  Log::Close();

  EXPECT_EQ(heard.load(), THREADS * LINES);
  const std::vector<std::string> lines = ReadLines(dir_ / "game.log");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(THREADS * LINES));
  // Expects a one-digit thread number, so THREADS may not exceed 10.
  const std::regex whole("\\[[^\\]]+\\] \\[info\\] thread \\d line \\d+");
  for (const std::string& line : lines) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}

}  // namespace
}  // namespace game
