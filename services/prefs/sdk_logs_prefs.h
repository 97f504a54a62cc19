#pragma once

#include "services/prefs/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

/// The stored values of session counting. Main thread only.
class SDKLogsPrefs {
 public:
  static constexpr const char* PREF_FIRST_RUN = "first_run";
  static constexpr const char* PREF_FIRST_OPENTIME = "first_open_time";
  static constexpr const char* PREF_SESSION_ID = "session_id";
  static constexpr const char* PREF_ENGAGE_DAY = "engage_day";
  static constexpr const char* PREF_DAY_FROM_INSTALL = "day_from_install";
  static constexpr const char* PREF_SOURCE = "from_source";
  static constexpr const char* PREF_IS_INTER_IN_GAME_SHOW = "inter_in_game";

  /// True while absent, and stored as such by the first read.
  static bool firstOpen();
  static void SetFirstOpen(bool value);
  /// While absent: one day before now on the unbiased clock, so day counts
  /// treat a missing first open as yesterday.
  static DateTime firstOpenTime();
  static void SetFirstOpenTime(DateTime value);
  /// -1 while absent.
  static std::int32_t SessionID();
  static void SetSessionID(std::int32_t value);
  /// -1 while absent.
  static std::int32_t EngageDay();
  static void SetEngageDay(std::int32_t value);
  /// -1 while absent.
  static std::int32_t DayFromInstall();
  static void SetDayFromInstall(std::int32_t value);
  /// "Default" while absent.
  static std::string Source();
  static void SetSource(std::string_view value);
  /// False while absent, and stored as such by the first read.
  static bool isInterInGame();
  static void SetIsInterInGame(bool value);
};

}  // namespace game
