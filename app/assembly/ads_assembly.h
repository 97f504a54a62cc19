#pragma once

#include "ads/ads_types.h"
#include "ui/interstitial_request.h"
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

/// What the assembly hands the screens: rewarded videos asked of the ads controller at the named position.
/// Without a controller, or for a name that is no rewarded position, the request fails (with a warning for the
/// name).
RewardedVideoRequest RewardedVideosThroughAds();
/// Interstitials asked of the ads controller at the named position; the closed action runs once, shown or not.
/// Without a controller, or for a name that is no interstitial position, it runs at once.
InterstitialRequest InterstitialsThroughAds();

}  // namespace game
