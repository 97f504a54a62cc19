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
};

/// Reads the "AdsController" object of the scene values.
void ReadAdsValues(DataRecord& root, AdsValues& values);

/// Builds the ads controller with its candidate adapters, and the test-ad
/// screen when the device's ad SDK is the local test network; the start-up
/// sequence sets the controller up.
AdsController* BuildAds(const AdsValues& values, std::shared_ptr<const SDKDataAssets> sdkSettings);

/// How the screens ask the ads controller of the run for a rewarded video by its position's name. A name that
/// is no position, or a run without a controller, fails at once (with a warning for the name).
RewardedVideoRequest AskRewardedVideos();
/// How the screens ask it for an interstitial by its position's name; DONE runs once, shown or not, and at
/// once when there is nothing to ask.
InterstitialRequest AskInterstitials();

}  // namespace game
