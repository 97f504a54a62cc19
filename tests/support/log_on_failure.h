#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace game::testing {

/// Keeps the log lines of each test and prints them only when the test fails, so the error lines
/// that tests provoke on purpose stay out of a passing run while a failure still shows its context.
/// Installed once from the test main; tests that watch the log add their own listeners as before.
class LogOnFailure : public ::testing::EmptyTestEventListener {
 public:
  LogOnFailure();
  ~LogOnFailure() override;
  LogOnFailure(const LogOnFailure&) = delete;
  LogOnFailure& operator=(const LogOnFailure&) = delete;

  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

  /// Ends the running test: prints its lines to stderr under NAME when it FAILED, then forgets them.
  void Finish(const std::string& name, bool failed);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int listener_ = 0;
};

}  // namespace game::testing
