#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

// The members are named as their names travel to analytics and the makers' server.
// NOLINTBEGIN(readability-identifier-naming)

/// Where an interstitial is asked for; the names also travel to analytics as text.
enum class InterstitialPositionType {
  None = 0,
  X_Setting = 1,
  Continue = 2,
  NoThank_Offer = 3,
  NoThank_TryOut = 4,
  TryAgain = 5,
  X_Rate = 6,
  X_Shop = 7,
  ReturnHome = 8,
  InGame = 9,
  /// Never asked for: its presence in the allowed positions switches on the return-from-pause rule.
  PauseAds = 10,
  AppBack = 11,
};

/// Where a rewarded video is asked for.
enum class RewardedPositionType {
  None = 0,
  SkipLevel = 1,
  X2Claim = 2,
  UnlimitedAmmo = 3,
  ReloadAmmo = 4,
  FreeDollar = 5,
  TryOutGun = 6,
  GetLimitedOffer = 7,
};

enum class AdType { videorewarded = 0, inter = 1, banner = 2, native = 3 };

enum class AdRequestType {
  request = 0,
  load = 1,
  loadsuccess = 2,
  loadfail = 3,
  show = 4,
  canreachreward = 5,
  impression = 6,
  clickad = 7,
};

/// Where the interstitial pacing comes from.
enum class GettingConfigMethod { SERVER_KELVARI = 0, REMOTE_CONFIG = 1 };

enum class AdsNetworkIndexType { WATER_FALL = 0, RANDOM = 1 };

// NOLINTEND(readability-identifier-naming)

std::string_view NameOf(InterstitialPositionType position);
std::string_view NameOf(RewardedPositionType position);
std::string_view NameOf(AdType type);
std::string_view NameOf(AdRequestType type);
/// The position named NAME; false when no position has that name.
bool InterstitialPositionFromName(std::string_view name, InterstitialPositionType& out);
bool RewardedPositionFromName(std::string_view name, RewardedPositionType& out);

/// The "ads_config" setting: pacing in seconds and the names of the ad networks to use.
struct AdsNetworksConfig {
  AdsNetworkIndexType indexType = AdsNetworkIndexType::RANDOM;
  int delayToFirstInter = 60;
  int interInterval = 25;
  int interDelayAfterRewarded = 20;
  std::vector<std::string> positions;
  std::vector<std::string> adNetworks{"ironsource", "maxapplovin"};
  std::vector<double> adsNetworksShowRate{0.5, 0.5};
  std::vector<std::string> logNetwork{"firebase"};

  /// The JSON object whose keys are the field names.
  std::string ToJson() const;
  /// Reads TEXT; false with ERROR set when it is not such an object. A key that is
  /// absent keeps its default; one of the wrong type is an error.
  static bool FromJson(std::string_view text, AdsNetworksConfig& out, std::string& error);
  /// The JSON text of a record with every default, the default of "ads_config".
  static std::string DefaultJson();
};

}  // namespace game

namespace game {

/// Settings-store keys of the interstitial pacing in REMOTE_CONFIG mode.
inline constexpr const char* PREF_INTERSTITIAL_LAST_SHOWN = "interstitial_last_shown";
inline constexpr const char* PREF_REWARDED_LAST_SHOWN = "rewarded_last_shown";
inline constexpr const char* PREF_CAN_SHOW_INTER_FROM_FIST_OPEN = "interstitial_can_show_from_install";
/// The remote setting of the pacing and the networks.
inline constexpr const char* RC_NETWORK_CONFIG = "ads_config";

}  // namespace game
