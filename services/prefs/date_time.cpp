#include "services/prefs/date_time.h"

#include <algorithm>

namespace game {
namespace {

constexpr std::uint64_t TICKS_MASK = (std::uint64_t{1} << 62) - 1;
constexpr int KIND_SHIFT = 62;

}  // namespace

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point instant, DateTimeKind kind) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TICKS_PER_SECOND>>;
  const std::int64_t sinceEpoch = std::chrono::duration_cast<Ticks>(instant.time_since_epoch()).count();
  // Keep the sum in range before adding: the clock's span is wider than ours.
  const std::int64_t clamped = std::clamp(sinceEpoch, -UNIX_EPOCH_TICKS, MAX_TICKS - UNIX_EPOCH_TICKS);
  return {clamped + UNIX_EPOCH_TICKS, kind};
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, TICKS_PER_SECOND>>;
  // The system clock counts nanoseconds and spans only about 292 years each
  // side of 1970, so years far from it (the minimum date) saturate.
  const std::int64_t limit = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::duration::max()).count();
  const std::int64_t sinceEpoch = std::clamp(ticks - UNIX_EPOCH_TICKS, -limit, limit);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(sinceEpoch)));
}

DateTime DateTime::AddTicks(std::int64_t delta) const {
  const std::int64_t room = delta >= 0 ? MAX_TICKS - ticks : -ticks;
  return {ticks + (delta >= 0 ? std::min(delta, room) : std::max(delta, room)), kind};
}

std::int64_t DateTime::ToBinary() const {
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(ticks) & TICKS_MASK) | (static_cast<std::uint64_t>(kind) << KIND_SHIFT);
  return static_cast<std::int64_t>(bits);
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t binary) {
  const auto bits = static_cast<std::uint64_t>(binary);
  const auto kindBits = static_cast<int>(bits >> KIND_SHIFT);
  const auto ticks = static_cast<std::int64_t>(bits & TICKS_MASK);
  if (kindBits == 3 || ticks > MAX_TICKS) return std::nullopt;
  return DateTime{ticks, static_cast<DateTimeKind>(kindBits)};
}

}  // namespace game
