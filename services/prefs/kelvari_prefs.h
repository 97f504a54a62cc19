#pragma once

#include "services/prefs/date_time.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// The stored identity of the player with the makers' server, and the
/// attribution values, in the settings store. Only the player id is cached.
/// Main thread only.
class KelvariPrefs {
 public:
  static constexpr const char* PREF_PLAYER_ID = "kelvari_player_id";
  static constexpr const char* PREF_PLAYER_NAME = "kelvari_player_name";
  static constexpr const char* PREF_DEVICE_ID = "kelvari_device_id";
  static constexpr const char* PREF_ADVERTISING_ID = "kelvari_advertising_id";
  static constexpr const char* PREF_FB_LOGGED_IN = "kelvari_fb_logged_in";
  static constexpr const char* PREF_AVATAR_URL = "kelvari_avatar_url";
  static constexpr const char* PREF_DYNAMIC_LINK = "kelvari_referral_dynamic_link";
  static constexpr const char* PREF_REFERRAL_EVENT_CONFIGURED = "kelvari_referral_event_configured";
  static constexpr const char* PREF_REFERRAL_REPORTED = "kelvari_referral_reported";
  static constexpr const char* PREF_FIRST_OPEN = "kelvari_first_open";
  static constexpr const char* PREF_FCM_TOKEN_REPORTED = "kelvari_fcm_token_reported";
  static constexpr const char* PREF_FCM_TOKEN = "kelvari_fcm_token";
  static constexpr const char* PREF_LOGIN_TOKEN = "login_token";
  static constexpr const char* PREF_CAMPAIGN_SOURCE = "from_campaign_source";
  static constexpr const char* PREF_NETWORK_SOURCE = "from_network_source";

  /// The server's id of this player, -1 while unknown. Read from the store
  /// once (while the cache holds -1), then from memory.
  static std::int32_t PlayerId();
  /// Stores the id, then tells the player-id listener, so that the ads side
  /// asks the makers' server for this player's audience data.
  static void SetPlayerId(std::int32_t value);
  /// The one listener of newly stored player ids, replacing any earlier one;
  /// null for none. The preference layer sits below the ads, which register here.
  static void SetPlayerIdListener(std::function<void(std::int32_t)> listener);
  /// Makes the next PlayerId() read the store again, as at the start of a run.
  static void ForgetCachedPlayerId();

  /// Empty optional while absent.
  static std::optional<std::string> PlayerName();
  static void SetPlayerName(std::string_view value);
  static std::string DeviceId();
  static void SetDeviceId(std::string_view value);
  /// Empty optional while absent.
  static std::optional<std::string> AdvertisingId();
  static void SetAdvertisingId(std::string_view value);
  static bool FacebookLoggedIn();
  static void SetFacebookLoggedIn(bool value);
  static std::string AvatarUrl();
  static void SetAvatarUrl(std::string_view value);
  static std::string ReferralDynamicLink();
  static void SetReferralDynamicLink(std::string_view value);
  static bool ReferralEventConfigured();
  static void SetReferralEventConfigured(bool value);
  static bool ReferralReported();
  static void SetReferralReported(bool value);
  /// DateTime::MinValue() while absent.
  static DateTime FirstOpen();
  static void SetFirstOpen(DateTime value);
  static bool FcmTokenReported();
  static void SetFcmTokenReported(bool value);
  static std::string FcmToken();
  static void SetFcmToken(std::string_view value);
  static std::string LoginToken();
  static void SetLoginToken(std::string_view value);
  /// "Default" while absent.
  static std::string CampaignSource();
  static void SetCampaignSource(std::string_view value);
  /// "Default" while absent.
  static std::string NetworkSource();
  static void SetNetworkSource(std::string_view value);

  /// The stored integer equals 1; DEFAULTVALUE when absent (nothing is stored).
  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetBool(std::string_view key, bool value);
  static DateTime GetDateTime(std::string_view key, DateTime defaultValue);
  static void SetDateTime(std::string_view key, DateTime value);

  /// The attribution service's id of this device, or "default" when it has none.
  static std::string AppsFlyerId();
  /// Where AppsFlyerId() asks; set by the attribution start-up, null when there is no service.
  static void SetAppsFlyerIdSource(std::function<std::string()> source);
};

}  // namespace game
