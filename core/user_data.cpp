/*
 * Ties each player value to one key of the settings store through a getter and setter pair that
 * share the key constant. The number and boolean getters pass along the value to use when the key
 * is absent. The setters hand the value on unchecked, so keeping it in range is up to the caller.
 */
#include "core/user_data.h"

#include "services/prefs/sdk_prefs.h"

namespace game {

std::int32_t UserData::LevelNumber() { return SDKPrefs::GetInt(Level_Number, 1); }
void UserData::SetLevelNumber(std::int32_t value) { SDKPrefs::SetInt(Level_Number, value); }
// The default 0 agrees with the default level number 1, since the index is one less than the
// number shown.
std::int32_t UserData::CurrentLevelID() { return SDKPrefs::GetInt(Level_ID_Number, 0); }
void UserData::SetCurrentLevelID(std::int32_t value) { SDKPrefs::SetInt(Level_ID_Number, value); }
std::int32_t UserData::CoinsNumber() { return SDKPrefs::GetInt(Coins_Number, 0); }
void UserData::SetCoinsNumber(std::int32_t value) { SDKPrefs::SetInt(Coins_Number, value); }
bool UserData::SoundSetting() { return SDKPrefs::GetBoolean(Sound_Setting, true); }
void UserData::SetSoundSetting(bool value) { SDKPrefs::SetBoolean(Sound_Setting, value); }
bool UserData::VibrationSetting() { return SDKPrefs::GetBoolean(Vibratiion_Setting, true); }
void UserData::SetVibrationSetting(bool value) { SDKPrefs::SetBoolean(Vibratiion_Setting, value); }
std::int32_t UserData::CurrentGunID() { return SDKPrefs::GetInt(Current_Gun, 0); }
void UserData::SetCurrentGunID(std::int32_t value) { SDKPrefs::SetInt(Current_Gun, value); }
// No default is passed for the arrays, so code that indexes by gun must check the size first.
std::vector<std::int32_t> UserData::GunsLockState() { return SDKPrefs::GetIntArray(Gun_Lock_State); }
void UserData::SetGunsLockState(const std::vector<std::int32_t>& value) {
  SDKPrefs::SetIntArray(Gun_Lock_State, value);
}
std::vector<std::int32_t> UserData::GunsUnlockedOrder() { return SDKPrefs::GetIntArray(Gun_Un_Locked_Order); }
void UserData::SetGunsUnlockedOrder(const std::vector<std::int32_t>& value) {
  SDKPrefs::SetIntArray(Gun_Un_Locked_Order, value);
}
// True by default, so a store without the key counts as a first run until false is stored.
bool UserData::FirstOpen() { return SDKPrefs::GetBoolean(First_Open, true); }
void UserData::SetFirstOpen(bool value) { SDKPrefs::SetBoolean(First_Open, value); }
// Has_Rate holds a star count rather than a flag, hence the integer calls.
std::int32_t UserData::StarRateAmount() { return SDKPrefs::GetInt(Has_Rate, 0); }
void UserData::SetStarRateAmount(std::int32_t value) { SDKPrefs::SetInt(Has_Rate, value); }
std::string UserData::LastDaySession() { return SDKPrefs::GetString(Last_Day_Session); }
void UserData::SetLastDaySession(std::string_view value) { SDKPrefs::SetString(Last_Day_Session, value); }

}  // namespace game
