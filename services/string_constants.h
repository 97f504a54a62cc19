/*
 * Gathers the text keys in one place as compile-time constants, so that code sharing a key cannot
 * drift apart in spelling. The quoted text is what a lookup matches, not the constant's name: a
 * constant can be renamed freely, but with a changed literal the lookup no longer finds a value
 * kept under the old key.
 */
#pragma once

namespace game {

/// The remote keys, and the settings-store keys of the ads' pacing.
struct StringConstants {
  static constexpr const char* RC_NETWORK_CONFIG = "ads_config";
  static constexpr const char* RC_CHECK_INTERNET_CONNECT = "check_level_internet_connect";
  static constexpr const char* RC_ENABLE_SERVER_ANALYTICS = "enable_server_analytics";
  static constexpr const char* RC_ENABLE_SPLASH_ADS = "enable_splash_ads";
  static constexpr const char* RC_ENABLE_FORCE_UPDATE = "enable_force_update";
  static constexpr const char* RC_CURRENT_LASTEST_VERSION = "latest_version";
  static constexpr const char* RC_APP_UPDATE_TYPE = "force_update_type";
  static constexpr const char* RC_VERSION_UPDATE_MESSAGE = "update_message";
  static constexpr const char* RC_KPI_PER_USER = "kpi_threshold";
  static constexpr const char* RC_CHECKING_LEVEL_AMOUNT = "checking_level_amount";
  static constexpr const char* PREF_INTERSTITIAL_LAST_SHOWN = "interstitial_last_shown";
  static constexpr const char* PREF_REWARDED_LAST_SHOWN = "rewarded_last_shown";
  static constexpr const char* PREF_CAN_SHOW_INTER_FROM_FIST_OPEN = "interstitial_can_show_from_install";
};

}  // namespace game
