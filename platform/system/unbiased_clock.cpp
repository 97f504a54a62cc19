/*
 * Tells the date by reading the wall clock once, when an UnbiasedClock is built, and adding the
 * monotonic time elapsed since. Now() does the sum and NowMilliseconds() converts it; neither
 * touches the anchors, so a later change of the wall clock has no effect.
 */
#include "platform/system/unbiased_clock.h"

#include <time.h>
#include <utility>

namespace game {
namespace {

std::chrono::nanoseconds RealMonotonic() {
#if defined(CLOCK_BOOTTIME)
  // CLOCK_MONOTONIC (steady_clock) stops while the device is suspended; a
  // phone that sleeps for an hour has still lived that hour.
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }
#endif
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

UnbiasedClock::UnbiasedClock() : UnbiasedClock([] { return std::chrono::system_clock::now(); }, RealMonotonic) {}

// Members are built in declaration order, monotonic_ first, so monotonicAnchor_ can be read from
// it; the parameter has been moved from by then.
UnbiasedClock::UnbiasedClock(WallSource wall, MonotonicSource monotonic)
    : monotonic_(std::move(monotonic)), wallAnchor_(wall()), monotonicAnchor_(monotonic_()) {}

std::chrono::system_clock::time_point UnbiasedClock::Now() const {
  const std::chrono::nanoseconds elapsed = monotonic_() - monotonicAnchor_;
  return wallAnchor_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

std::int64_t UnbiasedClock::NowMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

UnbiasedClock& UnbiasedClock::BuiltIn() {
  static UnbiasedClock clock;
  return clock;
}

}  // namespace game
