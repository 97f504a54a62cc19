#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace game {

/// Which clock a date is read on; stored in the top two bits of its binary form.
enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

/// A date as the service layer stores it: 100-nanosecond ticks since
/// 0001-01-01 00:00 and a kind. For Utc and Local dates the ticks count the
/// instant in UTC (a Local date is only shown in local time); Unspecified
/// dates keep their ticks as given.
struct DateTime {
  static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr std::int64_t TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
  /// Ticks of 1970-01-01 00:00.
  static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;
  /// Ticks of the last 100 ns of 9999-12-31.
  static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;

  std::int64_t ticks = 0;
  DateTimeKind kind = DateTimeKind::Unspecified;

  /// 0001-01-01 00:00, unspecified.
  static constexpr DateTime MinValue() { return {}; }
  /// The instant, clamped to the representable range.
  static DateTime FromTimePoint(std::chrono::system_clock::time_point instant, DateTimeKind kind);
  std::chrono::system_clock::time_point ToTimePoint() const;
  DateTime AddTicks(std::int64_t delta) const;

  /// Ticks in bits 0 to 61, the kind in bits 62 and 63 (01 UTC, 10 local).
  std::int64_t ToBinary() const;
  /// The date of a binary form; empty when the top bits are 11 or the ticks lie past MAX_TICKS.
  static std::optional<DateTime> FromBinary(std::int64_t binary);

  constexpr bool operator==(const DateTime&) const = default;
};

}  // namespace game
