/*
 * Converts the ad enums to and from their names, and the networks configuration to and from JSON.
 * The names come from fixed tables indexed by enum value, which serve both directions. DefaultJson
 * writes a default configuration through ToJson, in the form that FromJson reads back.
 */
#include "ads/ads_types.h"

#include <nlohmann/json.hpp>

#include <array>

namespace game {
namespace {

// An entry's place is its enum value, so a new position has to be added at the same place in both;
// otherwise later names shift. "AppBack" is at index 11.
constexpr std::array<std::string_view, 12> INTERSTITIAL_NAMES = {
    "None",   "X_Setting", "Continue",   "NoThank_Offer", "NoThank_TryOut", "TryAgain",
    "X_Rate", "X_Shop",    "ReturnHome", "InGame",        "PauseAds",       "AppBack"};
constexpr std::array<std::string_view, 8> REWARDED_NAMES = {"None",       "SkipLevel",  "X2Claim",   "UnlimitedAmmo",
                                                            "ReloadAmmo", "FreeDollar", "TryOutGun", "GetLimitedOffer"};
constexpr std::array<std::string_view, 4> AD_TYPE_NAMES = {"videorewarded", "inter", "banner", "native"};
constexpr std::array<std::string_view, 8> REQUEST_NAMES = {"request", "load",           "loadsuccess", "loadfail",
                                                           "show",    "canreachreward", "impression",  "clickad"};

template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int index) {
  // A value outside the table, such as -1 or 12 for an interstitial position, reads as "None",
  // even for the tables that have no such entry.
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : "None";
}

}  // namespace

std::string_view NameOf(InterstitialPositionType position) {
  return NameAt(INTERSTITIAL_NAMES, static_cast<int>(position));
}
std::string_view NameOf(RewardedPositionType position) { return NameAt(REWARDED_NAMES, static_cast<int>(position)); }
std::string_view NameOf(AdType type) { return NameAt(AD_TYPE_NAMES, static_cast<int>(type)); }
std::string_view NameOf(AdRequestType type) { return NameAt(REQUEST_NAMES, static_cast<int>(type)); }

// The match is exact, including case, and out is left untouched when the name is unknown.
bool InterstitialPositionFromName(std::string_view name, InterstitialPositionType& out) {
  for (std::size_t i = 0; i < INTERSTITIAL_NAMES.size(); ++i) {
    if (INTERSTITIAL_NAMES[i] == name) {
      out = static_cast<InterstitialPositionType>(i);
      return true;
    }
  }
  return false;
}

bool RewardedPositionFromName(std::string_view name, RewardedPositionType& out) {
  for (std::size_t i = 0; i < REWARDED_NAMES.size(); ++i) {
    if (REWARDED_NAMES[i] == name) {
      out = static_cast<RewardedPositionType>(i);
      return true;
    }
  }
  return false;
}

std::string AdsNetworksConfig::ToJson() const {
  nlohmann::json json = {
      {"indexType", static_cast<int>(indexType)},
      {"delayToFirstInter", delayToFirstInter},
      {"interInterval", interInterval},
      {"interDelayAfterRewarded", interDelayAfterRewarded},
      {"positions", positions},
      {"adNetworks", adNetworks},
      {"adsNetworksShowRate", adsNetworksShowRate},
      {"logNetwork", logNetwork},
  };
  return json.dump();
}

// Reads into a fresh configuration and assigns out only at the end, so a failure halfway leaves
// the caller's values whole.
bool AdsNetworksConfig::FromJson(std::string_view text, AdsNetworksConfig& out, std::string& error) {
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) {
      error = "ads_config is not a JSON object";
      return false;
    }
    AdsNetworksConfig config;
    const auto read = [&json](const char* key, auto& field) {
      // A missing key keeps its default, so a text may give only some settings; {"interInterval":
      // 45} changes that one alone. A key with a value of the wrong type throws instead.
      if (auto it = json.find(key); it != json.end()) it->get_to(field);
    };
    // The enum is stored as a number, so it passes through an int both ways.
    int indexType = static_cast<int>(config.indexType);
    read("indexType", indexType);
    config.indexType = static_cast<AdsNetworkIndexType>(indexType);
    read("delayToFirstInter", config.delayToFirstInter);
    read("interInterval", config.interInterval);
    read("interDelayAfterRewarded", config.interDelayAfterRewarded);
    read("positions", config.positions);
    read("adNetworks", config.adNetworks);
    read("adsNetworksShowRate", config.adsNetworksShowRate);
    read("logNetwork", config.logNetwork);
    out = std::move(config);
    return true;
  } catch (const nlohmann::json::exception& e) {
    // Malformed text and wrong value types both arrive here, as the library's exceptions share
    // this base.
    error = e.what();
    return false;
  }
}

std::string AdsNetworksConfig::DefaultJson() { return AdsNetworksConfig{}.ToJson(); }

}  // namespace game
