#pragma once

#include <string>

namespace game {

/// The SDK settings asset: the outside services' keys and ad unit ids, and the
/// makers' web pages. Read from data/sdk_settings.json; every field must have
/// its form (the SDK key 86 letters, digits, "-" and "_"; ad unit ids 16
/// lower-case hex digits; the attribution key 22 letters and digits; the store
/// id 10 digits; the pages https addresses). The keys are secrets: nothing
/// logs them.
struct SDKDataAssets {
  std::string policyUrl;
  std::string termOfUseUrl;
  std::string appsflyerKey;
  std::string appleAppId;
  std::string MaxSdkKey;
  std::string MAXRewardedAdUnitId;
  std::string MAXInterstitialAdUnitId;
  std::string MAXBannerAdUnitId;
  std::string MaxSdkKeyiOS;
  std::string MAXRewardedAdUnitIdiOS;
  std::string MAXInterstitialAdUnitIdiOS;
  std::string MAXBannerAdUnitIdiOS;

  /// Reads the asset at PATH; false with ERROR naming the file and field (never its value).
  static bool Load(const std::string& path, SDKDataAssets& out, std::string& error);
  /// Copies the first eight fields into GameSDKSettings; the iOS ones belong to another build.
  void ParseData() const;
};

/// The keys in force, filled from the SDK settings asset when the ads set up.
/// Empty until then. Main thread only.
struct GameSDKSettings {
  static inline std::string policyUrl;
  static inline std::string termOfUseUrl;
  static inline std::string appsflyerKey;
  static inline std::string appleAppId;
  static inline std::string MaxSdkKey;
  static inline std::string MAXRewardedAdUnitId;
  static inline std::string MAXInterstitialAdUnitId;
  static inline std::string MAXBannerAdUnitId;
};

}  // namespace game
