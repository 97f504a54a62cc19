/*
 * Keeps the session-counting values in SDKPrefs, one key each, with no copy in memory. The two
 * flags write their default on first read, while the other getters leave an absent key absent.
 */
#include "services/prefs/sdk_logs_prefs.h"

#include "services/prefs/game_clock.h"
#include "services/prefs/sdk_prefs.h"

namespace game {

// After the first read the key holds 1, so this stays true until SetFirstOpen(false) is called.
bool SDKLogsPrefs::firstOpen() { return SDKPrefs::GetBoolean(PREF_FIRST_RUN, true); }
void SDKLogsPrefs::SetFirstOpen(bool value) { SDKPrefs::SetBoolean(PREF_FIRST_RUN, value); }

DateTime SDKLogsPrefs::firstOpenTime() {
  // Worked out on every call and never stored, so while the key is absent the answer moves along
  // with the clock and stays one day behind it.
  const DateTime yesterday =
      DateTime::FromTimePoint(GameClock::Get().Now(), DateTimeKind::Local).AddTicks(-DateTime::TICKS_PER_DAY);
  return SDKPrefs::GetDateTime(PREF_FIRST_OPENTIME, yesterday);
}

void SDKLogsPrefs::SetFirstOpenTime(DateTime value) { SDKPrefs::SetDateTime(PREF_FIRST_OPENTIME, value); }
// A stored -1 looks the same as an absent key.
std::int32_t SDKLogsPrefs::SessionID() { return SDKPrefs::GetInt(PREF_SESSION_ID, -1); }
void SDKLogsPrefs::SetSessionID(std::int32_t value) { SDKPrefs::SetInt(PREF_SESSION_ID, value); }
std::int32_t SDKLogsPrefs::EngageDay() { return SDKPrefs::GetInt(PREF_ENGAGE_DAY, -1); }
void SDKLogsPrefs::SetEngageDay(std::int32_t value) { SDKPrefs::SetInt(PREF_ENGAGE_DAY, value); }
std::int32_t SDKLogsPrefs::DayFromInstall() { return SDKPrefs::GetInt(PREF_DAY_FROM_INSTALL, -1); }
void SDKLogsPrefs::SetDayFromInstall(std::int32_t value) { SDKPrefs::SetInt(PREF_DAY_FROM_INSTALL, value); }
std::string SDKLogsPrefs::Source() { return SDKPrefs::GetString(PREF_SOURCE, "Default"); }
void SDKLogsPrefs::SetSource(std::string_view value) { SDKPrefs::SetString(PREF_SOURCE, value); }
// Unlike KelvariPrefs::GetBool, this read can write: an absent key becomes 0.
bool SDKLogsPrefs::isInterInGame() { return SDKPrefs::GetBoolean(PREF_IS_INTER_IN_GAME_SHOW, false); }
void SDKLogsPrefs::SetIsInterInGame(bool value) { SDKPrefs::SetBoolean(PREF_IS_INTER_IN_GAME_SHOW, value); }

}  // namespace game
