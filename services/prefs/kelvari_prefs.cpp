/*
 * Gives typed access to the player's identity and attribution values, nearly all of it passed
 * straight to SDKPrefs under a fixed key. The player id also has a copy in memory and a listener
 * that hears of each stored id. The AppsFlyer id is not stored here at all but asked of a
 * registered source. The cache, the listener and the source are shared by the whole process.
 */
#include "services/prefs/kelvari_prefs.h"

#include "services/prefs/sdk_prefs.h"

#include <utility>

namespace game {
namespace {

// Serves both as the store's default and as the mark of an empty cache, so it cannot be told apart
// from a real id of -1.
constexpr std::int32_t UNKNOWN_PLAYER_ID = -1;
constexpr const char* DEFAULT_SOURCE = "Default";

std::int32_t cachedPlayerId = UNKNOWN_PLAYER_ID;

// A function-local static is built on first use, so registering is sound even during another
// file's static initialisation.
std::function<void(std::int32_t)>& PlayerIdListener() {
  static std::function<void(std::int32_t)> listener;
  return listener;
}

std::function<std::string()>& AppsFlyerIdSource() {
  static std::function<std::string()> source;
  return source;
}

// Keeps an absent key apart from a stored empty text: the first gives an empty optional, the
// second an optional holding "". GetString alone would return "" for both.
std::optional<std::string> OptionalText(std::string_view key) {
  if (!SDKPrefs::HasKey(key)) return std::nullopt;
  std::string text = SDKPrefs::GetString(key);
  // A number under a text key is unreadable here (GetString has warned): absent.
  if (!SDKPrefs::HoldsString(key)) return std::nullopt;
  return text;
}

}  // namespace

std::int32_t KelvariPrefs::PlayerId() {
  // While no id is stored the cache stays at -1, so each call asks the store again; the first real
  // id found ends that.
  if (cachedPlayerId == UNKNOWN_PLAYER_ID) cachedPlayerId = SDKPrefs::GetInt(PREF_PLAYER_ID, UNKNOWN_PLAYER_ID);
  return cachedPlayerId;
}

// Cache and store are both written before the listener runs, so a listener that calls PlayerId()
// already gets the new id. It is told on every call, even when the value has not changed.
void KelvariPrefs::SetPlayerId(std::int32_t value) {
  cachedPlayerId = value;
  SDKPrefs::SetInt(PREF_PLAYER_ID, value);
  // Ad pacing is per player: whoever paces ads fetches the new id's audience data.
  if (const auto& listener = PlayerIdListener()) listener(value);
}

void KelvariPrefs::SetPlayerIdListener(std::function<void(std::int32_t)> listener) {
  // A null function leaves the slot empty, and SetPlayerId then skips the call.
  PlayerIdListener() = std::move(listener);
}

// Clears only the copy in memory; the stored id stays and is found again by the next PlayerId().
void KelvariPrefs::ForgetCachedPlayerId() { cachedPlayerId = UNKNOWN_PLAYER_ID; }

std::optional<std::string> KelvariPrefs::PlayerName() { return OptionalText(PREF_PLAYER_NAME); }
void KelvariPrefs::SetPlayerName(std::string_view value) { SDKPrefs::SetString(PREF_PLAYER_NAME, value); }
std::string KelvariPrefs::DeviceId() { return SDKPrefs::GetString(PREF_DEVICE_ID); }
void KelvariPrefs::SetDeviceId(std::string_view value) { SDKPrefs::SetString(PREF_DEVICE_ID, value); }
std::optional<std::string> KelvariPrefs::AdvertisingId() { return OptionalText(PREF_ADVERTISING_ID); }
void KelvariPrefs::SetAdvertisingId(std::string_view value) { SDKPrefs::SetString(PREF_ADVERTISING_ID, value); }
bool KelvariPrefs::FacebookLoggedIn() { return GetBool(PREF_FB_LOGGED_IN, false); }
void KelvariPrefs::SetFacebookLoggedIn(bool value) { SetBool(PREF_FB_LOGGED_IN, value); }
std::string KelvariPrefs::AvatarUrl() { return SDKPrefs::GetString(PREF_AVATAR_URL); }
void KelvariPrefs::SetAvatarUrl(std::string_view value) { SDKPrefs::SetString(PREF_AVATAR_URL, value); }
std::string KelvariPrefs::ReferralDynamicLink() { return SDKPrefs::GetString(PREF_DYNAMIC_LINK); }
void KelvariPrefs::SetReferralDynamicLink(std::string_view value) { SDKPrefs::SetString(PREF_DYNAMIC_LINK, value); }
bool KelvariPrefs::ReferralEventConfigured() { return GetBool(PREF_REFERRAL_EVENT_CONFIGURED, false); }
void KelvariPrefs::SetReferralEventConfigured(bool value) { SetBool(PREF_REFERRAL_EVENT_CONFIGURED, value); }
bool KelvariPrefs::ReferralReported() { return GetBool(PREF_REFERRAL_REPORTED, false); }
void KelvariPrefs::SetReferralReported(bool value) { SetBool(PREF_REFERRAL_REPORTED, value); }
// MinValue() also comes back when the stored text is not a readable date, so it does not prove
// that the key is absent.
DateTime KelvariPrefs::FirstOpen() { return GetDateTime(PREF_FIRST_OPEN, DateTime::MinValue()); }
void KelvariPrefs::SetFirstOpen(DateTime value) { SetDateTime(PREF_FIRST_OPEN, value); }
bool KelvariPrefs::FcmTokenReported() { return GetBool(PREF_FCM_TOKEN_REPORTED, false); }
void KelvariPrefs::SetFcmTokenReported(bool value) { SetBool(PREF_FCM_TOKEN_REPORTED, value); }
std::string KelvariPrefs::FcmToken() { return SDKPrefs::GetString(PREF_FCM_TOKEN); }
void KelvariPrefs::SetFcmToken(std::string_view value) { SDKPrefs::SetString(PREF_FCM_TOKEN, value); }
std::string KelvariPrefs::LoginToken() { return SDKPrefs::GetString(PREF_LOGIN_TOKEN); }
void KelvariPrefs::SetLoginToken(std::string_view value) { SDKPrefs::SetString(PREF_LOGIN_TOKEN, value); }
// The default stands in for a missing or non-text value only; a stored empty text is returned as
// it is.
std::string KelvariPrefs::CampaignSource() { return SDKPrefs::GetString(PREF_CAMPAIGN_SOURCE, DEFAULT_SOURCE); }
void KelvariPrefs::SetCampaignSource(std::string_view value) { SDKPrefs::SetString(PREF_CAMPAIGN_SOURCE, value); }
std::string KelvariPrefs::NetworkSource() { return SDKPrefs::GetString(PREF_NETWORK_SOURCE, DEFAULT_SOURCE); }
void KelvariPrefs::SetNetworkSource(std::string_view value) { SDKPrefs::SetString(PREF_NETWORK_SOURCE, value); }

bool KelvariPrefs::GetBool(std::string_view key, bool defaultValue) {
  // Uses the read that does not write, so asking for a flag leaves an absent key absent. Any
  // stored integer other than 1 reads as false, even when the default is true: 2 gives false.
  return SDKPrefs::GetBoolWithoutStoring(key, defaultValue);
}

void KelvariPrefs::SetBool(std::string_view key, bool value) { SDKPrefs::SetBoolean(key, value); }

DateTime KelvariPrefs::GetDateTime(std::string_view key, DateTime defaultValue) {
  return SDKPrefs::GetDateTime(key, defaultValue);
}

void KelvariPrefs::SetDateTime(std::string_view key, DateTime value) { SDKPrefs::SetDateTime(key, value); }

std::string KelvariPrefs::AppsFlyerId() {
  const auto& source = AppsFlyerIdSource();
  // Asked afresh on each call, so an id the source learns later is picked up. The test comes first
  // because calling an empty std::function throws.
  std::string id = source ? source() : std::string();
  // No source and a source that answers with an empty text give the same result.
  return id.empty() ? "default" : id;
}

void KelvariPrefs::SetAppsFlyerIdSource(std::function<std::string()> source) {
  AppsFlyerIdSource() = std::move(source);
}

}  // namespace game
