/*
 * Drives one ad-mediation SDK for the rewarded video, the interstitial and the banner.
 * InitAdsNetWork subscribes a Receiver and starts the SDK; the initialised event then schedules
 * the set-up of the two full-screen formats, and each set-up requests its first ad. From there SDK
 * events keep the cycle going: the Receiver drops events for other ad units, updates the adapter's
 * flags, and schedules the next load through Later. The loading and showing flags are shared by
 * both sides, so an event must clear its flag before the load it schedules can get past the
 * guards. ShutdownNetwork cuts both links, the subscription and the delayed steps.
 */
#include "ads/max_instances.h"

#include "ads/ads_bridge.h"
#include "ads/ads_controller.h"
#include "ads/i_ads_listener.h"
#include "ads/network_names.h"
#include "platform/ad_network/ad_mediation_sdk.h"
#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "services/prefs/game_sdk_settings.h"
#include "services/prefs/kelvari_prefs.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Reloads after a show, a display failure or a dismissal wait this long.
constexpr float RELOAD_AFTER_SHOW_SECONDS = 0.2f;
// The interstitial is set up this long after the rewarded video.
constexpr float INTERSTITIAL_SETUP_DELAY_SECONDS = 0.2f;
// Bounds the exponent, not the number of tries: retries go on for as long as loads fail.
constexpr int MAX_RETRY_EXPONENT = 6;

AdsAnalytics& Analytics() { return AdsAnalytics::Current(); }

// Each paid event is counted as one impression, with no country and with the amount labelled as US
// dollars.
void LogRevenue(AdType type, const AdInfo& info) {
  Analytics().LogAdRevenue(info.adUnitId, MaxInstances::SOURCE, info.networkName, type, 1, info.revenue, info.placement,
                           "", "USD");
}

}  // namespace

// The SDK's events, on the SDK's thread.
class MaxInstances::Receiver final : public AdSdkEvents {
 public:
  explicit Receiver(MaxInstances& owner) : owner_(owner) {}

  void OnSdkInitialized() override {
    Log::Info("MAX SDK Initialized");
    // The rewarded video first, the interstitial a moment later.
    owner_.Later(0.0f, &MaxInstances::InitRewadedVideo);
    // Both set-ups go through Later, so they run from the controller and not inside this SDK
    // callback.
    owner_.Later(INTERSTITIAL_SETUP_DELAY_SECONDS, &MaxInstances::InitInterstitial);
    owner_.sdkInitialized = true;
    // The listener is told last, when sdkInitialized is already true for any check it makes.
    if (owner_.adsListener) owner_.adsListener->OnAllSdkInitalized(SOURCE);
  }

  void OnAdLoaded(AdFormat format, const AdInfo& info) override {
    if (!Mine(format, info.adUnitId)) return;
    switch (format) {
      case AdFormat::Interstitial:
        Log::Info("MaxSdk Interstitial loaded");
        // Until this is cleared, LoadInterstitial turns down every new request.
        owner_.isInterstitialLoading = false;
        Analytics().LogAdEvent(AdType::inter, AdRequestType::loadsuccess, SOURCE);
        // A success ends the run of failures, so the next failure waits 2 seconds again.
        owner_.retryInterAttempt = 0;
        break;
      case AdFormat::Rewarded:
        Log::Info("MaxSdk_OnRewardedAdLoadedEvent");
        owner_.isRewardedvideoLoading = false;
        Analytics().LogAdEvent(AdType::videorewarded, AdRequestType::loadsuccess, SOURCE);
        owner_.retryRewardedAttemp = 0;
        break;
      case AdFormat::Banner:
        Log::Info("MaxSdk_OnBannerAdLoadedEvent");
        owner_.isBannerLoaded = true;
        owner_.retryBannerAttemp = 0;
        break;
    }
  }

  void OnAdLoadFailed(AdFormat format, const std::string& adUnitId, AdErrorCode code) override {
    if (!Mine(format, adUnitId)) return;
    switch (format) {
      case AdFormat::Interstitial: {
        Log::Info("MaxSdk Interstitial failed to load with error code: " + std::string(AdErrorCodeName(code)));
        owner_.isInterstitialLoading = false;
        Analytics().LogAdEvent(AdType::inter, AdRequestType::loadfail, SOURCE);
        // The counter goes up before it is used: the first failure passes 1 and waits 2 seconds,
        // the second passes 2 and waits 4. The loading flag was cleared above, otherwise the retry
        // would stop at its own guard.
        owner_.Later(RetryDelay(++owner_.retryInterAttempt), &MaxInstances::LoadInterstitial);
        break;
      }
      case AdFormat::Rewarded: {
        Log::Info("MaxSdk_OnRewardedAdFailedEvent");
        owner_.isRewardedvideoLoading = false;
        Analytics().LogAdEvent(AdType::videorewarded, AdRequestType::loadfail, SOURCE);
        // Same counting as for the interstitial, but on its own counter, so failures of one format
        // do not lengthen the wait of the other.
        owner_.Later(RetryDelay(++owner_.retryRewardedAttemp), &MaxInstances::LoadRewadedVideo);
        break;
      }
      case AdFormat::Banner: {
        Log::Info("MaxSdk_OnBannerAdFailedEvent");
        owner_.isBannerLoaded = false;
        if (owner_.adsListener) owner_.adsListener->OnBannerLoadFail(SOURCE);
        owner_.Later(RetryDelay(++owner_.retryBannerAttemp), &MaxInstances::LoadBannerInternal);
        break;
      }
    }
  }

  void OnAdDisplayed(AdFormat format, const AdInfo& info) override {
    if (!Mine(format, info.adUnitId)) return;
    if (format == AdFormat::Interstitial) {
      // While this is set, LoadInterstitial requests nothing; the hidden and display-failed events
      // clear it.
      owner_.isShowInterstitial = true;
      Analytics().LogAdEvent(AdType::inter, AdRequestType::show, SOURCE);
    } else if (format == AdFormat::Rewarded) {
      Log::Info("MaxSdk_OnRewardedAdDisplayedEvent");
      owner_.isShowRewardedVideo = true;
      Analytics().LogAdEvent(AdType::videorewarded, AdRequestType::show, SOURCE);
    }
  }

  void OnAdDisplayFailed(AdFormat format, const AdInfo& info, AdErrorCode code) override {
    if (!Mine(format, info.adUnitId)) return;
    if (format == AdFormat::Interstitial) {
      Log::Info("MaxSdk Interstitial failed to display with error code: " + std::string(AdErrorCodeName(code)));
      // Cleared before the reload is scheduled, because LoadInterstitial gives up while an
      // interstitial counts as showing.
      owner_.isShowInterstitial = false;
      if (owner_.adsListener) owner_.adsListener->OnInterstitialFail("maxapplovin InterstitialAdShowFailed");
      owner_.Later(RELOAD_AFTER_SHOW_SECONDS, &MaxInstances::LoadInterstitial);
    } else if (format == AdFormat::Rewarded) {
      Log::Info("MaxSdk_OnRewardedAdFailedToDisplayEvent");
      owner_.isShowRewardedVideo = false;
      // LoadRewadedVideo tests both flags, so both are down before the reload is scheduled.
      owner_.isRewardedvideoLoading = false;
      if (owner_.adsListener) owner_.adsListener->OnRewardedAdsFail("maxapplovin_RewardedVideoAdShowFailed");
      owner_.Later(RELOAD_AFTER_SHOW_SECONDS, &MaxInstances::LoadRewadedVideo);
    }
  }

  void OnAdClicked(AdFormat format, const AdInfo& info) override {
    // Clicks are reported for the rewarded video alone; those on other formats are dropped here.
    if (format != AdFormat::Rewarded || !Mine(format, info.adUnitId)) return;
    Log::Info("MaxSdk_OnRewardedAdClickedEvent");
    Analytics().LogAdEvent(AdType::videorewarded, AdRequestType::clickad, SOURCE);
  }

  void OnAdReceivedReward(const AdInfo& info) override {
    if (!Mine(AdFormat::Rewarded, info.adUnitId)) return;
    Log::Info("MaxSdk_OnRewardedAdReceivedRewardEvent");
    // Stored before the pending check below, while OnAdHidden raises the pending flag before it
    // reads this one. Whichever event comes second therefore sees the first, and the close is
    // reported with the reward.
    owner_.gotRewarded = true;
    // The video was hidden already: its close waits for this, so report it now with the reward.
    if (owner_.closeReportPending_) {
      Log::Warning("maxapplovin: the reward arrived after the rewarded video was hidden; it is granted");
      owner_.ReportRewardedClose();
    }
  }

  void OnAdHidden(AdFormat format, const AdInfo& info) override {
    if (!Mine(format, info.adUnitId)) return;
    if (format == AdFormat::Interstitial) {
      Log::Info("MaxSdk Interstitial dismissed");
      owner_.isShowInterstitial = false;
      if (owner_.adsListener) owner_.adsListener->OnInterstitialSuccess(SOURCE);
      owner_.Later(RELOAD_AFTER_SHOW_SECONDS, &MaxInstances::LoadInterstitial);
    } else if (format == AdFormat::Rewarded) {
      Log::Info("MaxSdk_OnRewardedAdDismissedEvent");
      owner_.isShowRewardedVideo = false;
      // Raised before either path below, since ReportRewardedClose does nothing unless a close is
      // pending.
      owner_.closeReportPending_ = true;
      if (owner_.gotRewarded) {
        owner_.ReportRewardedClose();
      } else {
        // Some SDKs send the reward just after the hidden event: give it a moment before calling the video forfeited.
        owner_.Later(LATE_REWARD_SECONDS, &MaxInstances::ReportRewardedClose);
      }
      // Logged on every dismissal of the rewarded video, with or without a reward.
      Analytics().LogAdEvent(AdType::videorewarded, AdRequestType::canreachreward, SOURCE);
      // The reload starts after 0.2 seconds, inside the one-second wait for a late reward. Loading
      // touches neither gotRewarded nor the pending close, so the two can overlap;
      // ShowRewadedVideo settles them before the next video.
      owner_.Later(RELOAD_AFTER_SHOW_SECONDS, &MaxInstances::LoadRewadedVideo);
    }
  }

  void OnAdRevenuePaid(AdFormat format, const AdInfo& info) override {
    if (!Mine(format, info.adUnitId)) return;
    switch (format) {
      case AdFormat::Interstitial:
        Log::Info("MaxSdk Interstitial revenue paid");
        LogRevenue(AdType::inter, info);
        break;
      case AdFormat::Rewarded:
        Log::Info("MaxSdk_OnRewardedAdRevenuePaidEvent");
        LogRevenue(AdType::videorewarded, info);
        break;
      case AdFormat::Banner:
        Log::Info("MaxSdk_OnBannerAdRevenuePaidEvent");
        LogRevenue(AdType::banner, info);
        break;
    }
  }

 private:
  // Another adapter's ad unit on a shared SDK: not this adapter's event.
  bool Mine(AdFormat format, const std::string& adUnitId) const {
    switch (format) {
      case AdFormat::Interstitial:
        return adUnitId == owner_.InterstitialAdUnitId;
      case AdFormat::Rewarded:
        return adUnitId == owner_.RewardedAdUnitId;
      case AdFormat::Banner:
        return adUnitId == owner_.BannerAdUnitId;
    }
    // Reached for a format outside the three cases: it matches no ad unit and its event is
    // ignored.
    return false;
  }

  // The adapter owns its receiver through receiver_, so the reference is not left behind by a
  // receiver that outlives it.
  MaxInstances& owner_;
};

GAME_COMPONENT_IMPL(MaxInstances)

MaxInstances::MaxInstances()
    : receiver_(std::make_unique<Receiver>(*this)), self_(std::make_shared<std::atomic<MaxInstances*>>(this)) {}

// Atomics cannot be copied, so the counters are read with load(). The copy makes its own receiver
// and its own self_ cell: with a shared cell, shutting down one adapter would cancel the other's
// delayed steps. The pending close is not carried over, so the copy does not report a video shown
// by the original.
MaxInstances::MaxInstances(const MaxInstances& other)
    : BaseAds(other),
      MaxSdkKey(other.MaxSdkKey),
      RewardedAdUnitId(other.RewardedAdUnitId),
      InterstitialAdUnitId(other.InterstitialAdUnitId),
      BannerAdUnitId(other.BannerAdUnitId),
      retryInterAttempt(other.retryInterAttempt.load()),
      retryRewardedAttemp(other.retryRewardedAttemp.load()),
      retryBannerAttemp(other.retryBannerAttemp.load()),
      sdk(other.sdk),
      receiver_(std::make_unique<Receiver>(*this)),
      self_(std::make_shared<std::atomic<MaxInstances*>>(this)) {}

// A virtual call made in a destructor resolves to this class's own version, so no override in a
// derived class runs here. After OnDestroy this is the second shutdown of the same adapter.
MaxInstances::~MaxInstances() { ShutdownNetwork(); }

void MaxInstances::OnDestroy() { ShutdownNetwork(); }

void MaxInstances::ShutdownNetwork() {
  // Delayed steps already posted hold this cell, not the adapter, and find null from now on.
  // InitAdsNetWork fills it again, so an adapter can be started anew after a shutdown.
  self_->store(nullptr);
  // The SDK holds a plain pointer to the receiver, so it is withdrawn before receiver_ is
  // destroyed.
  if (sdk) sdk->Unsubscribe(receiver_.get());
}

bool MaxInstances::IsInterstitialAvailable() {
  // The SDK is asked on every call and the field just keeps its last answer. Without an SDK the
  // result is false, which is why ShowInterstitial can use sdk without a null check of its own.
  isInterstitialLoaded = sdk && sdk->IsInterstitialReady(InterstitialAdUnitId);
  return isInterstitialLoaded;
}

bool MaxInstances::IsRewardedVideoAvailable() {
  isRewardedVideoLoaded = sdk && sdk->IsRewardedAdReady(RewardedAdUnitId);
  return isRewardedVideoLoaded;
}

void MaxInstances::InitAdsNetWork(IAdsListener* listener) {
  BaseAds::InitAdsNetWork(listener);
  Log::Info("InitAdsNetWork maxapplovin");
  // The settings replace whatever key and ad unit IDs the fields held before. The Receiver
  // compares events with these IDs, so they are in place before any subscription.
  MaxSdkKey = GameSDKSettings::MaxSdkKey;
  RewardedAdUnitId = GameSDKSettings::MAXRewardedAdUnitId;
  InterstitialAdUnitId = GameSDKSettings::MAXInterstitialAdUnitId;
  BannerAdUnitId = GameSDKSettings::MAXBannerAdUnitId;
  self_->store(this);
  // An SDK set beforehand is kept; the service is looked up when there is none.
  if (!sdk) sdk = Services::Find<AdMediationSdk>();
  if (!sdk) {
    Log::Warning("maxapplovin: no ad-mediation SDK on this device; this network will have no ads");
    return;
  }
  // Subscribed before InitializeSdk, so that the initialised event, which starts all loading,
  // cannot be missed.
  sdk->SubscribeInitialized(receiver_.get());
  sdk->SetSdkKey(MaxSdkKey);
  // A player ID of -1 leaves the SDK without a user ID.
  if (const std::int32_t playerId = KelvariPrefs::PlayerId(); playerId != -1) sdk->SetUserId(std::to_string(playerId));
  sdk->InitializeSdk();
}

void MaxInstances::InitBanner(bool forceShow) {
  if (loadBannerCalled || !sdk) return;
  // Raised before ShowBanner below, which sends nothing to the SDK until this is set. It also
  // makes a second InitBanner return at once, so the banner is created once.
  loadBannerCalled = true;
  sdk->Subscribe(AdFormat::Banner, receiver_.get());
  sdk->CreateBanner(BannerAdUnitId);
  if (forceShow) ShowBanner(true);
}

void MaxInstances::InitInterstitial() {
  if (isInterstitialInitialized || !sdk) return;
  sdk->Subscribe(AdFormat::Interstitial, receiver_.get());
  // Must be set before the call below: LoadInterstitial calls back here while it is false, and the
  // two would recurse without end.
  isInterstitialInitialized = true;
  LoadInterstitial();
}

void MaxInstances::InitRewadedVideo() {
  if (isRewardedVideoInitialized || !sdk) return;
  sdk->Subscribe(AdFormat::Rewarded, receiver_.get());
  isRewardedVideoInitialized = true;
  LoadRewadedVideo();
}

void MaxInstances::LoadInterstitial() {
  // A load asked for before set-up turns into the set-up, which ends by calling this method again.
  // With no SDK the set-up returns and nothing is loaded.
  if (!isInterstitialInitialized) {
    InitInterstitial();
    return;
  }
  if (isShowInterstitial) {
    Log::Info("LoadInterstitial Fail isShowInterstitial");
    return;
  }
  if (isInterstitialLoading) {
    Log::Info("LoadInterstitial Fail isInterstitialLoading");
    return;
  }
  if (IsInterstitialAvailable()) {
    Log::Info("LoadInterstitial Fail IsInterstitialAvailable");
    return;
  }
  Log::Info("LoadInterstitial maxapplovin");
  // Raised before the request, so a load or failure event that arrives during the call still has
  // the last word on the flag.
  isInterstitialLoading = true;
  sdk->LoadInterstitial(InterstitialAdUnitId);
  Analytics().LogAdEvent(AdType::inter, AdRequestType::load, SOURCE);
}

void MaxInstances::LoadRewadedVideo() {
  // Unlike the interstitial, a load asked for before set-up is dropped here and does not trigger
  // the set-up. Past this test sdk is not null, since the set-up flag is raised only when there is
  // an SDK.
  if (!isRewardedVideoInitialized || isShowRewardedVideo || isRewardedvideoLoading || IsRewardedVideoAvailable())
    return;
  Log::Info("LoadRewadedVideo maxapplovin");
  isRewardedvideoLoading = true;
  sdk->LoadRewardedAd(RewardedAdUnitId);
  Analytics().LogAdEvent(AdType::videorewarded, AdRequestType::load, SOURCE);
}

bool MaxInstances::ShowRewadedVideo() {
  // A close still waiting for a late reward belongs to the video before: settle it first.
  if (closeReportPending_) ReportRewardedClose();
  // Reset after the older close is settled, because that report reads this flag; the other way
  // round, an earned reward would be reported as missed.
  gotRewarded = false;
  if (IsRewardedVideoAvailable()) {
    Log::Info("ShowRewardedAd maxapplovin");
    sdk->ShowRewardedAd(RewardedAdUnitId);
    // True means the SDK was asked to show the video; a failure to display it comes later, through
    // OnAdDisplayFailed.
    return true;
  }
  Log::Info("RewadedVideo is Not Ready maxapplovin");
  return false;
}

bool MaxInstances::ShowInterstitial() {
  if (IsInterstitialAvailable()) {
    sdk->ShowInterstitial(InterstitialAdUnitId);
    return true;
  }
  Log::Info("Inter is Not Ready maxapplovin");
  return false;
}

void MaxInstances::ShowBanner(bool visible) {
  // The wish is recorded even when there is no banner yet to act on.
  isShownBanner = visible;
  if (!sdk || !loadBannerCalled) return;
  if (!visible) {
    sdk->HideBanner(BannerAdUnitId);
    return;
  }
  sdk->ShowBanner(BannerAdUnitId);
  Analytics().LogAdEvent(AdType::banner, AdRequestType::show, SOURCE);
}

std::string MaxInstances::GetSource() { return SOURCE; }

bool MaxInstances::ValidateNetwork(const std::string& sourceCode) {
  const bool result = SameNetworkName(sourceCode, SOURCE);
  Log::Info(" ValidateNetwork " + sourceCode + " " + (result ? "True" : "False"));
  return result;
}

void MaxInstances::LoadBannerInternal() { ShowBanner(true); }

float MaxInstances::RetryDelay(int attempt) {
  // Attempt 3 gives 2 to the power 3, 8 seconds; attempt 9 is held to 6 and gives 64.
  return std::pow(2.0f, static_cast<float>(std::min(MAX_RETRY_EXPONENT, attempt)));
}

void MaxInstances::Later(float seconds, void (MaxInstances::*action)()) {
  AdsController* controller = AdsController::Instances.load();
  if (!controller) {
    // The step is dropped, not run at once: callers may be on the SDK's thread.
    Log::Warning("maxapplovin: no ads controller to run a delayed step on");
    return;
  }
  // The closure takes a share of the cell and not the adapter's address, so it can outlive the
  // adapter and still find out that it is gone.
  std::shared_ptr<std::atomic<MaxInstances*>> self = self_;
  controller->StartAction(
      [self, action] {
        if (MaxInstances* adapter = self->load()) (adapter->*action)();
      },
      seconds);
}

void MaxInstances::ReportRewardedClose() {
  // Lowers the flag and tests its former value in one step, so when the timed wait and a late
  // reward both get here, one reports and the other returns.
  if (!closeReportPending_.Exchange(false)) return;
  if (adsListener) adsListener->OnRewardedAdsClose(SOURCE, gotRewarded);
}

}  // namespace game
