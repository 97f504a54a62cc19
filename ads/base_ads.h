#pragma once

#include "platform/scene/component.h"

#include <atomic>
#include <string>

namespace game {

class IAdsListener;

/// A bool that the ad SDK's thread may set while the main thread reads it.
/// Copies take the value, so a component holding one stays copyable.
class AdFlag {
 public:
  AdFlag(bool value = false) : value_(value) {}  // NOLINT: implicit, like the bool it holds
  AdFlag(const AdFlag& other) : value_(other.value_.load()) {}
  AdFlag& operator=(const AdFlag& other) {
    value_.store(other.value_.load());
    return *this;
  }
  AdFlag& operator=(bool value) {
    value_.store(value);
    return *this;
  }
  operator bool() const { return value_.load(); }  // NOLINT: implicit, like the bool it holds
  /// Sets VALUE and answers the value before.
  bool Exchange(bool value) { return value_.exchange(value); }

 private:
  std::atomic<bool> value_;
};

/// The contract of one ad network adapter, and an adapter that never has an ad:
/// the controller asks it whether an ad is ready, has it load or show one, and
/// hands it the banner. The flags may be set on the ad SDK's thread.
class BaseAds : public Component {
 public:
  GAME_COMPONENT(BaseAds)
  BaseAds() = default;

  /// Whether any of the ad on screen is a full-screen one.
  bool HasAdsShowing() const { return isShowInterstitial || isShowRewardedVideo; }
  /// Clears every flag but adsListener, validated and isUniqueBaseAds.
  void ResetParams();

  virtual bool IsInterstitialAvailable();
  virtual bool IsRewardedVideoAvailable();
  /// Stores the listener and clears every flag except validated.
  virtual void InitAdsNetWork(IAdsListener* listener);
  virtual void InitBanner(bool forceShow);
  virtual void InitInterstitial();
  virtual void InitRewadedVideo();
  virtual void LoadRewadedVideo();
  virtual void LoadInterstitial();
  /// True when the SDK was asked to show.
  virtual bool ShowRewadedVideo();
  virtual bool ShowInterstitial();
  virtual void ShowBanner(bool visible);
  virtual void OnInterstitialLoaded();
  virtual void OnInterstitialLoadFail();
  virtual std::string GetSource();
  virtual bool ValidateNetwork(const std::string& sourceCode);
  virtual void SetUniqueAds(bool unique);
  /// Stops every report to the listener, so that it may go; the adapter's own
  /// destruction does the same. Main thread.
  virtual void ShutdownNetwork() {}

  /// The controller; not owned, it outlives its adapters' reports.
  IAdsListener* adsListener = nullptr;
  AdFlag sdkInitialized;
  AdFlag validated;
  AdFlag isShownBanner;
  AdFlag isBannerLoaded;
  AdFlag loadBannerCalled;
  AdFlag isInterstitialInitialized;
  AdFlag isRewardedVideoInitialized;
  AdFlag isInterstitialLoaded;
  AdFlag isRewardedVideoLoaded;
  AdFlag isInterstitialLoading;
  AdFlag isRewardedvideoLoading;
  AdFlag isShowInterstitial;
  AdFlag isShowRewardedVideo;
  AdFlag gotRewarded;
  AdFlag isUniqueBaseAds;
};

}  // namespace game
