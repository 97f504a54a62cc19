#pragma once

#include "ads/ads_types.h"
#include "ads/i_ads_listener.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace game {

class BaseAds;
class MainThreadQueue;
struct SDKDataAssets;

/// The one place the game asks for ads. Screens ask for an interstitial at a
/// position or a rewarded video at a position and give callbacks; the
/// controller paces interstitials, hands each request to the first active ad
/// network and, when that one has no ad ready, to the second, and reports the
/// outcome on the main thread 88 ms after the network's report. It builds the
/// ordered list of active networks at set-up, starts the banner and records
/// when the last interstitial and rewarded video were watched.
///
/// Only one request's callbacks are held: a new request replaces those of the
/// one before. Each report belongs to one request (a close to the request
/// whose ad was shown, a display failure to the one that asked to show, the
/// controller's own refusals to the one it refuses), and it is delivered only
/// while that request is still the current one: the late report of an ad
/// closed before a new request never answers the new one (it would grant or
/// refuse a video the player did not watch).
/// Requests come on the main thread; the listener operations may come on any.
/// Exists once for the run: a second one destroys its own object.
class AdsController : public Component, public IAdsListener {
 public:
  GAME_COMPONENT(AdsController)
  static constexpr const char* SOURCE = "AdsController";
  /// Seconds from an adapter's report to the caller's callback.
  static constexpr float CALLBACK_DELAY_SECONDS = 0.088f;

  AdsController() = default;
  /// A copy holds no callbacks and has not set up.
  AdsController(const AdsController& other);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Requests (main thread).
  /// ACTION runs once whether or not an ad was shown.
  void ShowInterstitial(std::function<void()> interstitialClosedAction, InterstitialPositionType positionType);
  void ShowInterstitial(std::function<void()> interstitialShowFailedAction,
                        std::function<void()> interstitialClosedAction, InterstitialPositionType positionType);
  /// With WAITTRUE, waits TIMEDELAY game seconds before the one-callback request;
  /// without, it asks at once.
  void ShowInterstitialWait(std::function<void()> interstitialClosedAction, InterstitialPositionType positionType,
                            bool waitTrue, float timeDelay);
  void ShowRewardedVideo(std::function<void(bool)> rewardedClosedAction, RewardedPositionType rewardedPositionType);
  /// REWARDEDCLOSEDACTION learns whether the reward was earned.
  void ShowRewardedVideo(std::function<void()> rewardedShowFailedAction, std::function<void(bool)> rewardedClosedAction,
                         RewardedPositionType rewardedPositionType);
  bool CanShowInterstitial(InterstitialPositionType positionType);
  bool IsInterstitialAvailable();
  bool IsRewardedVideoAvailable();
  void ShowBanner(bool visible);
  void TurnOffBanner();
  bool IsShowBanner() const;

  // Set-up and services.
  /// Set-up; runs once, later calls only copy the SDK settings again.
  void InitAllAdsNetwork();
  /// The name of the last position asked for ADTYPE, "others" for other types.
  static std::string getLogPositon(AdType adType);

  void OnInterstitialLoadFail(const std::string& source) override;
  void OnInterstitialSuccess(const std::string& source) override;
  void OnInterstitialFail(const std::string& text) override;
  void OnRewardedAdsLoadFail(const std::string& source) override;
  void OnRewardedAdsClose(const std::string& source, bool gotRewarded) override;
  void OnRewardedAdsFail(const std::string& text) override;
  void OnBannerLoadFail(const std::string& source) override;
  void OnAllSdkInitalized(const std::string& source) override;

  /// Runs ACTION after TIMEDELAY game seconds as a timed routine of the controller.
  /// From another thread, the routine starts on the main thread's next pass.
  void StartAction(std::function<void()> action, float timeDelay);
  /// Runs ACTION once CONDITION holds, tested once per frame.
  void StartAction(std::function<void()> action, std::function<bool()> condition);
  /// Runs ACTION at the end of this frame.
  void StartActionAtEndOfFrame(std::function<void()> action);

  /// The SDK settings asset; set with the scene.
  std::shared_ptr<const SDKDataAssets> dataSettingId;
  static inline std::atomic<InterstitialPositionType> currentInterPosition{InterstitialPositionType::None};
  static inline std::atomic<RewardedPositionType> currentRewardPosition{RewardedPositionType::None};
  std::function<void()> onInterstitialClosed;
  std::function<void()> onInterstitialShowFailed;
  std::function<void(bool)> onRewardedClosed;
  std::function<void()> onRewaredShowFailed;
  /// Set with the scene.
  GettingConfigMethod loadConfigMode = GettingConfigMethod::REMOTE_CONFIG;
  AdsNetworksConfig networkConfig;
  /// Candidate adapters in scene order; set with the scene. Set-up moves the chosen ones out.
  std::vector<Ref<BaseAds>> baseadsList;
  /// Active adapters in order of preference: 0 the first network, 1 the second.
  std::vector<Ref<BaseAds>> adsNetworkslList;
  /// Set with the scene.
  bool ShowBannerAfterInit = true;
  bool lastAdsShowingWasRewarded = false;
  std::atomic<bool> returnFromPauseGame{false};
  bool hasCallsdkInitialized = false;
  std::atomic<bool> recallBanner{false};
  static inline std::atomic<AdsController*> Instances{nullptr};

 private:
  enum class Delivery { InterstitialClosed, InterstitialFailed, RewardedClosed, RewardedFailed };

  void GenerateAdsNetWorkOrders(const std::vector<std::string>& names);
  bool CanShowInterFromFirstOpen();
  bool ShouldShowInterstitial();
  void CallBanner(const std::string& source);
  /// Delivers the stored callback of KIND on the main thread CALLBACK_DELAY_SECONDS from now, when REQUEST
  /// is then still the current request.
  void InvokeEventLater(Delivery kind, bool gotRewarded, std::uint64_t request);
  /// The controller's own refusal of the current request: logged and delivered like a network's failure.
  void RefuseInterstitial(const std::string& text);
  void RefuseRewarded(const std::string& text);
  /// Asks ADS to show; the reports of what it then shows belong to the current request.
  bool AskToShow(BaseAds& ads, bool rewarded);
  /// Runs ACTION on the main thread: at once when called there, else on the queue's next pass.
  void OnMainThread(std::function<void()> action);
  void RecordWatched(bool rewarded);
  std::size_t ActiveCount() const { return adsNetworkslList.size(); }
  BaseAds* Active(std::size_t index) const;

  /// The current request, counted from 1; main thread.
  std::uint64_t request_ = 0;
  /// The request that last asked a network to show, and the one whose ad a network then took to show.
  std::atomic<std::uint64_t> askedToShow_{0};
  std::atomic<std::uint64_t> shown_{0};
  MainThreadQueue* queue_ = nullptr;
  std::thread::id mainThread_;
  /// Cleared when the controller goes, so that actions posted for it find nothing to run.
  std::shared_ptr<std::atomic<AdsController*>> self_;
};

}  // namespace game
