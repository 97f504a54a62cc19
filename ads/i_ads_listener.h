#pragma once

#include <string>

namespace game {

/// How an ad network adapter reports back to the ads controller. Each call may
/// come on the ad SDK's own thread; each takes the adapter's source name, or a
/// message where it says so.
class IAdsListener {
 public:
  virtual ~IAdsListener() = default;
  virtual void OnInterstitialLoadFail(const std::string& source) = 0;
  /// An interstitial was shown and dismissed.
  virtual void OnInterstitialSuccess(const std::string& source) = 0;
  /// An interstitial could not be displayed; TEXT is an error message.
  virtual void OnInterstitialFail(const std::string& text) = 0;
  virtual void OnRewardedAdsLoadFail(const std::string& source) = 0;
  /// A rewarded video was closed; GOTREWARDED says whether its reward was earned.
  virtual void OnRewardedAdsClose(const std::string& source, bool gotRewarded) = 0;
  /// A rewarded video could not be displayed; TEXT is an error message.
  virtual void OnRewardedAdsFail(const std::string& text) = 0;
  virtual void OnBannerLoadFail(const std::string& source) = 0;
  /// The adapter's SDK finished initialising.
  virtual void OnAllSdkInitalized(const std::string& source) = 0;
};

}  // namespace game
