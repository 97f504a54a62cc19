#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The player's progress and settings, one property per stored value. Every
/// read goes to the settings store and every write is stored before the
/// setter returns; nothing is cached. A boolean read of an absent key also
/// stores its default. Values that cannot be read in their form read as the
/// default (see SDKPrefs). Main thread only.
class UserData {
 public:
  // Key constants keep the game's mixed-case spelling of settings keys.
  // NOLINTBEGIN(readability-identifier-naming)
  static constexpr const char* Level_Number = "user_level_numbers";
  static constexpr const char* Level_ID_Number = "user_level_ID";
  static constexpr const char* Coins_Number = "user_coin_number";
  static constexpr const char* Sound_Setting = "user_sound_setting";
  static constexpr const char* Vibratiion_Setting = "user_vibration_setting";
  static constexpr const char* Current_Gun = "user_current_gun";
  static constexpr const char* Gun_Lock_State = "user_gun_lock_state";
  static constexpr const char* Gun_Un_Locked_Order = "user_gun_unlocked_order";
  static constexpr const char* First_Open = "first_open";
  static constexpr const char* Has_Rate = "user_stars_rate";
  static constexpr const char* Last_Day_Session = "user_last_day_session";
  // NOLINTEND(readability-identifier-naming)

  /// The level number shown to the player, from 1; the level in play is
  /// catalogue index LevelNumber - 1. Absent: 1.
  static std::int32_t LevelNumber();
  static void SetLevelNumber(std::int32_t value);
  /// The catalogue index of the level in progress; -1 after a win until the
  /// next level is built. Absent: 0.
  static std::int32_t CurrentLevelID();
  static void SetCurrentLevelID(std::int32_t value);
  /// Absent: 0.
  static std::int32_t CoinsNumber();
  static void SetCoinsNumber(std::int32_t value);
  /// Sound on. Absent: true.
  static bool SoundSetting();
  static void SetSoundSetting(bool value);
  /// Vibration on. Absent: true.
  static bool VibrationSetting();
  static void SetVibrationSetting(bool value);
  /// The selected gun. Absent: 0.
  static std::int32_t CurrentGunID();
  static void SetCurrentGunID(std::int32_t value);
  /// Per gun, unlocked or not. Absent: empty.
  static std::vector<std::int32_t> GunsLockState();
  static void SetGunsLockState(const std::vector<std::int32_t>& value);
  /// The unlocked guns in unlock order. Absent: empty.
  static std::vector<std::int32_t> GunsUnlockedOrder();
  static void SetGunsUnlockedOrder(const std::vector<std::int32_t>& value);
  /// The gun data has not been set up yet. Absent: true.
  static bool FirstOpen();
  static void SetFirstOpen(bool value);
  /// Stars given in the rating popup; 0 while not rated.
  static std::int32_t StarRateAmount();
  static void SetStarRateAmount(std::int32_t value);
  /// The local date of the last session, for the new-day check. Absent: empty.
  static std::string LastDaySession();
  static void SetLastDaySession(std::string_view value);
};

}  // namespace game
