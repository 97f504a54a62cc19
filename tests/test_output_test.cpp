/*
 * Checks what the test program itself prints: that a test's log appears only on failure and holds
 * no lines of an earlier test, and that parameterised tests can be told apart by name. The log
 * tests call the start and finish steps of their own listener directly, so they can play a failing
 * test without failing themselves. The name test walks gtest's registry instead of running
 * anything.
 */
#include "platform/base/log.h"
#include "tests/support/log_on_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace game {
namespace {

TEST(LogOnFailure, PrintsTheLinesOfATestOnlyWhenItFails) {
  const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
  testing::LogOnFailure capture;
  struct Case {
    const char* name;
    bool failed;
  };
  for (const Case c : {Case{"passing", false}, Case{"failing", true}}) {
    SCOPED_TRACE(c.name);
    // Starting a test also makes the log quiet, so the captured stderr holds what Finish prints
    // and not the error line as it is logged.
    capture.OnTestStart(self);
    ::testing::internal::CaptureStderr();
    Log::Error(std::string("expected trouble in the ") + c.name + " test");
    capture.Finish(c.name, c.failed);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    if (c.failed) {
      EXPECT_NE(printed.find(std::string("--- log of ") + c.name), std::string::npos) << printed;
      EXPECT_NE(printed.find("[error] expected trouble in the failing test"), std::string::npos) << printed;
    } else {
      EXPECT_EQ(printed, "");
    }
  }
}

TEST(LogOnFailure, ForgetsTheLinesOfTheTestBefore) {
  const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
  testing::LogOnFailure capture;
  capture.OnTestStart(self);
  Log::Warning("line of the earlier test");
  capture.Finish("earlier", false);
  capture.OnTestStart(self);
  Log::Warning("line of the later test");
  ::testing::internal::CaptureStderr();
  // The earlier test ended as passed, so its line was never printed; a failing finish now would
  // show it if it were still in the buffer.
  capture.Finish("later", true);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.find("earlier test"), std::string::npos) << printed;
  EXPECT_NE(printed.find("later test"), std::string::npos) << printed;
}

// A parameterised case without a name generator is listed as ".../3", and a parameter type
// without PrintTo as its raw bytes; neither says which case failed.
TEST(TestNames, EveryParameterisedCaseHasAReadableName) {
  std::string unreadable;
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  // The total counts include tests filtered out of this run, so their names are checked as well.
  for (int s = 0; s < all.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& test = *suite.GetTestInfo(t);
      // gtest gives a null value_param() for tests without a value parameter.
      if (test.value_param() == nullptr) continue;
      const std::string name = test.name();
      // "Pointers/3" gives "3". Without a slash rfind returns npos, and adding 1 wraps to 0, so
      // the whole name is taken.
      const std::string last = name.substr(name.rfind('/') + 1);
      const bool numbered = !last.empty() && std::all_of(last.begin(), last.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      });
      const bool bytes = std::string(test.value_param()).find("-byte object <") != std::string::npos;
      if (numbered || bytes) {
        unreadable += std::string(suite.name()) + "." + name + "  # " + test.value_param() + "\n";
      }
    }
  }
  // Comparing once after the loops lists every bad name in a single failure.
  EXPECT_EQ(unreadable, "");
}

}  // namespace
}  // namespace game
