/*
 * Buffers the log lines written during a test, each with its level in front, and at the end of the
 * test either drops them or writes them to stderr. The listener added by the constructor fills the
 * buffer, and OnTestEnd passes the result on to Finish, which tests can also call by hand. The
 * listener, the start and the end of a test share the buffer, so each takes the mutex first.
 */
#include "tests/support/log_on_failure.h"

#include "platform/base/log.h"

#include <cstdio>
#include <string_view>

namespace game::testing {
namespace {

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

}  // namespace

LogOnFailure::LogOnFailure() {
  listener_ = Log::AddListener([this](LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.push_back("[" + std::string(LevelName(level)) + "] " + std::string(line));
  });
}

LogOnFailure::~LogOnFailure() { Log::RemoveListener(listener_); }

void LogOnFailure::OnTestStart(const ::testing::TestInfo& /*test*/) {
  // Each test starts quiet: one that turned stderr back on for its own checks does not make the
  // next one noisy.
  Log::SetQuiet(true);
  std::lock_guard lock(mutex_);
  lines_.clear();
}

void LogOnFailure::OnTestEnd(const ::testing::TestInfo& test) {
  const ::testing::TestResult* result = test.result();
  Finish(std::string(test.test_suite_name()) + "." + test.name(), result != nullptr && result->Failed());
}

void LogOnFailure::Finish(const std::string& name, bool failed) {
  std::vector<std::string> lines;
  {
    // Swapping takes the lines and empties the buffer in one step, for passing tests too, and
    // frees the lock before any printing.
    std::lock_guard lock(mutex_);
    lines.swap(lines_);
  }
  if (!failed || lines.empty()) return;
  std::fprintf(stderr, "--- log of %s ---\n", name.c_str());
  for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
  std::fprintf(stderr, "--- end of log ---\n");
  std::fflush(stderr);
}

}  // namespace game::testing
