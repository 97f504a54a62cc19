#include "platform/system/unbiased_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace game {
namespace {

using namespace std::chrono_literals;

TEST(UnbiasedClockTest, FollowsTheMonotonicClockAndIgnoresWallClockChanges) {
  const std::chrono::system_clock::time_point start{std::chrono::milliseconds(1700000000000)};
  std::chrono::system_clock::time_point wall = start;
  std::chrono::nanoseconds monotonic = 123456789s;
  const UnbiasedClock clock([&] { return wall; }, [&] { return monotonic; });

  EXPECT_EQ(clock.NowMilliseconds(), 1700000000000);
  monotonic += 5s;
  EXPECT_EQ(clock.Now(), start + 5s);

  // The player moves the device clock a day ahead, then a day back.
  for (const auto jump : {24h, -24h}) {
    SCOPED_TRACE(jump.count());
    wall = start + jump;
    EXPECT_EQ(clock.Now(), start + 5s);
    EXPECT_EQ(clock.NowMilliseconds(), 1700000005000);
  }
  monotonic += 1500ms;
  EXPECT_EQ(clock.NowMilliseconds(), 1700000006500);
}

TEST(UnbiasedClockTest, RealClockStartsAtTheWallClock) {
  const auto before = std::chrono::system_clock::now();
  const UnbiasedClock clock;
  const auto after = std::chrono::system_clock::now();
  EXPECT_GE(clock.Now(), before);
  // Generous: only a clock anchored somewhere else (another epoch, another unit) fails.
  EXPECT_LE(clock.Now(), after + 10s);
}

}  // namespace
}  // namespace game
