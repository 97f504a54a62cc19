#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace game {

/// The current date, immune to the player changing the device clock while
/// the game runs (the trick to skip a timed wait): the wall clock is read once,
/// at construction, and from then on advanced by a monotonic clock.
/// Thread-safe once constructed, if its sources are.
class UnbiasedClock {
 public:
  using WallSource = std::function<std::chrono::system_clock::time_point()>;
  /// Any clock that only moves forward; only differences between readings count.
  using MonotonicSource = std::function<std::chrono::nanoseconds()>;

  /// Real clocks: the system clock, and a monotonic clock that keeps counting
  /// while the device sleeps.
  UnbiasedClock();
  /// Injected clocks, for tests. Both are read once here to set the anchor.
  UnbiasedClock(WallSource wall, MonotonicSource monotonic);

  /// The wall-clock time at the anchor plus the monotonic time elapsed since.
  std::chrono::system_clock::time_point Now() const;
  /// Now() as milliseconds since 1970-01-01 00:00 UTC.
  std::int64_t NowMilliseconds() const;

  /// The real clock, anchored on first use: what Services::Current<UnbiasedClock>() answers when no other was provided.
  static UnbiasedClock& BuiltIn();

 private:
  MonotonicSource monotonic_;
  std::chrono::system_clock::time_point wallAnchor_;
  std::chrono::nanoseconds monotonicAnchor_;
};

}  // namespace game
