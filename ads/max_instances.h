#pragma once

#include "ads/base_ads.h"

#include <atomic>
#include <memory>
#include <string>

namespace game {

class AdMediationSdk;

/// The adapter over the ad-mediation SDK: keys from GameSDKSettings, the
/// rewarded video and the interstitial set up once the SDK has initialised,
/// each format reloaded after every show, failure and dismissal, failed loads
/// retried after 2, 4, 8, 16, 32 and then every 64 seconds, and the banner at
/// the bottom centre. SDK events arrive on the SDK's thread: they set flags,
/// log and report to the listener; the retries run on the main thread through
/// the controller's StartAction.
///
/// A rewarded video whose hidden event comes before its reward event (some
/// SDKs deliver them so) is reported LATE_REWARD_SECONDS after it was hidden,
/// or as soon as the reward event arrives, whichever is first; so a reward
/// that was earned is never reported as forfeited because of the order.
class MaxInstances : public BaseAds {
 public:
  GAME_COMPONENT(MaxInstances)
  static constexpr const char* SOURCE = "maxapplovin";
  /// Game seconds a rewarded video hidden without its reward waits for a late reward event.
  static constexpr float LATE_REWARD_SECONDS = 1.0f;

  MaxInstances();
  /// A copy is not subscribed to the SDK: it starts over at InitAdsNetWork.
  MaxInstances(const MaxInstances& other);
  ~MaxInstances() override;

  void OnDestroy() override;

  bool IsInterstitialAvailable() override;
  bool IsRewardedVideoAvailable() override;
  void InitAdsNetWork(IAdsListener* listener) override;
  void InitBanner(bool forceShow) override;
  void InitInterstitial() override;
  void InitRewadedVideo() override;
  void LoadRewadedVideo() override;
  void LoadInterstitial() override;
  bool ShowRewadedVideo() override;
  bool ShowInterstitial() override;
  void ShowBanner(bool visible) override;
  std::string GetSource() override;
  bool ValidateNetwork(const std::string& sourceCode) override;
  void ShutdownNetwork() override;

  /// Shows the banner again after a failed load.
  void LoadBannerInternal();

  /// Secret: never logged.
  std::string MaxSdkKey = "ENTER_MAX_SDK_KEY_HERE";
  std::string RewardedAdUnitId = "ENTER_REWARD_AD_UNIT_ID_HERE";
  std::string InterstitialAdUnitId = "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";
  std::string BannerAdUnitId = "ENTER_BANNER_AD_UNIT_ID_HERE";
  std::atomic<int> retryInterAttempt{0};
  std::atomic<int> retryRewardedAttemp{0};
  std::atomic<int> retryBannerAttemp{0};
  /// The SDK; not owned. When null at set-up, the one provided as Services' AdMediationSdk;
  /// with none the adapter stays uninitialised and never has an ad.
  AdMediationSdk* sdk = nullptr;

 private:
  class Receiver;
  friend class Receiver;

  /// Seconds before the next try after ATTEMPT consecutive failures: 2 to the power min(6, ATTEMPT).
  static float RetryDelay(int attempt);
  /// Runs ACTION on this adapter after SECONDS through the controller; nothing once the adapter is gone.
  void Later(float seconds, void (MaxInstances::*action)());
  /// Reports the rewarded video's close once, whichever of the hidden event's wait and a late reward comes first.
  void ReportRewardedClose();

  std::unique_ptr<Receiver> receiver_;
  /// Cleared when the adapter goes, so that retries posted for it find nothing to run.
  std::shared_ptr<std::atomic<MaxInstances*>> self_;
  /// A rewarded video was hidden and its close is not yet reported.
  AdFlag closeReportPending_;
};

}  // namespace game
