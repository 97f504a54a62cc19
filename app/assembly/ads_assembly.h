#pragma once

#include "ads/ads_types.h"
#include "ui/rewarded_video_request.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class AdsController;
class DataRecord;
struct SDKDataAssets;

/// The ads controller's values set with the scene.
struct AdsValues {
  std::string dataSettingId;
  GettingConfigMethod loadConfigMode = GettingConfigMethod::REMOTE_CONFIG;
  bool ShowBannerAfterInit = true;
  /// Source names of the candidate adapters, in scene order.
  std::vector<std::string> baseadsList;
  /// Seconds after start at which the start-up sets the ads up.
  float initAllAdsNetworkAfter = 1.2f;
};

/// Reads the "AdsController" object of the scene values.
void ReadAdsValues(DataRecord& root, AdsValues& values);

/// Builds the ads controller with its candidate adapters, and the test-ad
/// screen when the device's ad SDK is the local test network; the controller
/// sets itself up VALUES.initAllAdsNetworkAfter seconds from now.
AdsController* BuildAds(const AdsValues& values, std::shared_ptr<const SDKDataAssets> sdkSettings);

/// The screens' way to rewarded videos: a request at a position named as in RewardedPositionType goes to
/// CONTROLLER's ShowRewardedVideo. A name that is no position, or a controller that is gone, fails the
/// request at once (logged).
RewardedVideoRequest RewardedVideosThrough(AdsController& controller);
/// The screens' way to interstitials, likewise to CONTROLLER's ShowInterstitial; DONE runs once either way.
InterstitialRequest InterstitialsThrough(AdsController& controller);

}  // namespace game
