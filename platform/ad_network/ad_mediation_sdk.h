#pragma once

#include <string>
#include <string_view>

namespace game {

/// The three ad formats a mediation SDK serves.
enum class AdFormat { Interstitial, Rewarded, Banner };

/// Why a load or a display failed, as the SDK reports it.
enum class AdErrorCode {
  Unspecified,
  /// No network had an ad to fill the request.
  NoFill,
  /// The request never reached an ad server.
  NoNetwork,
  /// The ad unit id or the SDK key is not one the SDK accepts.
  InvalidConfiguration,
  /// Show was asked for an ad that is not ready.
  AdNotReady,
  /// Another full-screen ad is on screen already.
  FullscreenAdAlreadyShowing,
  /// The ad was ready but could not be put on screen.
  DisplayFailed,
};

/// The code's name as it appears in the adapter's log lines ("NoFill").
std::string_view AdErrorCodeName(AdErrorCode code);

/// What an event says about the ad it concerns. Revenue events carry all four fields.
struct AdInfo {
  std::string adUnitId;
  /// The network that served the ad.
  std::string networkName;
  /// US dollars earned by this impression.
  double revenue = 0.0;
  /// The placement the ad was shown for; empty when shown without one.
  std::string placement;
};

/// Receives the SDK's events. Every call may come on a thread of the SDK's own,
/// never on the caller's; a receiver sets its state and hands anything that
/// touches the game to the main thread.
class AdSdkEvents {
 public:
  virtual ~AdSdkEvents() = default;
  virtual void OnSdkInitialized() {}
  virtual void OnAdLoaded(AdFormat /*format*/, const AdInfo& /*info*/) {}
  virtual void OnAdLoadFailed(AdFormat /*format*/, const std::string& /*adUnitId*/, AdErrorCode /*code*/) {}
  virtual void OnAdDisplayed(AdFormat /*format*/, const AdInfo& /*info*/) {}
  virtual void OnAdDisplayFailed(AdFormat /*format*/, const AdInfo& /*info*/, AdErrorCode /*code*/) {}
  virtual void OnAdClicked(AdFormat /*format*/, const AdInfo& /*info*/) {}
  /// Rewarded only: the viewer earned the reward.
  virtual void OnAdReceivedReward(const AdInfo& /*info*/) {}
  virtual void OnAdHidden(AdFormat /*format*/, const AdInfo& /*info*/) {}
  virtual void OnAdRevenuePaid(AdFormat /*format*/, const AdInfo& /*info*/) {}
};

/// Height of the banner strip in pixels of the 1080 x 1920 reference screen: the
/// screens keep the bottom this high clear of their controls.
inline constexpr float BANNER_HEIGHT_PIXELS = 150.0f;

/// An ad-mediation SDK: one SDK key, ads loaded and shown by ad unit id. Every
/// operation is called on the main thread; events arrive on the SDK's thread
/// to the receivers subscribed for them, so an event nobody subscribed for is
/// dropped.
class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;

  /// Secret: the SDK keeps it to itself and never writes it to a log.
  virtual void SetSdkKey(std::string_view key) = 0;
  virtual void SetUserId(std::string_view userId) = 0;
  /// Starts initialising; OnSdkInitialized follows once, some time later.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  /// RECEIVER gets OnSdkInitialized. Not owned; it stays subscribed until Unsubscribe.
  virtual void SubscribeInitialized(AdSdkEvents* receiver) = 0;
  /// RECEIVER gets every event of FORMAT.
  virtual void Subscribe(AdFormat format, AdSdkEvents* receiver) = 0;
  /// Drops RECEIVER from every event; when it returns no event is being delivered to it,
  /// so the receiver may be destroyed.
  virtual void Unsubscribe(AdSdkEvents* receiver) = 0;

  /// Starts a load; OnAdLoaded or OnAdLoadFailed follows.
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  /// Puts the ready ad on screen; OnAdDisplayed or OnAdDisplayFailed follows, OnAdHidden when it closes.
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  /// Creates the banner at the bottom centre of the screen, hidden; it loads at once.
  virtual void CreateBanner(const std::string& adUnitId) = 0;
  /// Shows the banner; one that has no ad loaded tries to load one.
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
};

}  // namespace game
