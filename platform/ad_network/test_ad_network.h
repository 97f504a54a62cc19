#pragma once

#include "platform/ad_network/ad_mediation_sdk.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

/// How the local test-ad network behaves; read from data/test_ad_network.json.
struct TestAdNetworkSettings {
  /// Seconds from InitializeSdk to the initialised event.
  float initializeSeconds = 0.6f;
  /// A load takes a uniform time in [loadSecondsMin, loadSecondsMax].
  float loadSecondsMin = 0.5f;
  float loadSecondsMax = 1.5f;
  /// The share of loads that fill, per format, 0..1.
  float interstitialFillRate = 0.9f;
  float rewardedFillRate = 0.9f;
  float bannerFillRate = 0.95f;
  /// The share of shows of a ready full-screen ad that fail to display, 0..1.
  float displayFailureRate = 0.0f;
  /// Deliver a rewarded video's reward event after its hidden event instead of before.
  bool rewardAfterHidden = false;
  /// US dollars paid per impression, per format.
  double interstitialRevenue = 0.012;
  double rewardedRevenue = 0.025;
  double bannerRevenue = 0.0008;
  /// The names of the networks that take turns to fill.
  std::vector<std::string> networkNames{"Test Network"};
  /// Seconds before an interstitial shows its close button.
  float interstitialCloseSeconds = 3.0f;
  /// Length of a rewarded video: the reward is earned when it has played to its end.
  float rewardedSeconds = 15.0f;
  /// Seed of the fill and display-failure draws.
  std::uint64_t seed = 1;

  /// Reads the settings file at PATH; false with ERROR naming the file and field.
  static bool Load(const std::string& path, TestAdNetworkSettings& out, std::string& error);
};

/// One ad on screen.
struct TestAdImpression {
  std::uint64_t id = 0;
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  std::string networkName;
};

/// Draws what the network shows. Called on the main thread.
class TestAdPresenter {
 public:
  virtual ~TestAdPresenter() = default;
  /// Covers the game with IMPRESSION until the presenter calls TestAdNetwork::CloseAd.
  virtual void Present(const TestAdImpression& impression) = 0;
  /// Takes IMPRESSION off the screen without a close (the network is shutting down).
  virtual void Withdraw(std::uint64_t impressionId) = 0;
};

/// A local ad-mediation SDK standing in for a real one: initialising and
/// loading take time, loads fill at a rate, events arrive on a worker thread of
/// its own, and a shown ad covers the game (drawn by the presenter) until the
/// viewer closes it. Ad unit ids must be 16 lower-case hex digits and the SDK
/// key 86 characters of letters, digits, "-" and "_", as a real SDK's are.
///
/// The network keeps its own clock, which the main thread moves on
/// (AdvanceTo); a delay ends when that clock passes it, and the worker then
/// delivers the event. A test moves the clock and waits with WaitIdle until
/// the worker has delivered everything due, so nothing depends on how fast the
/// thread runs.
class TestAdNetwork final : public AdMediationSdk {
 public:
  explicit TestAdNetwork(TestAdNetworkSettings settings);
  /// Shuts down.
  ~TestAdNetwork() override;
  TestAdNetwork(const TestAdNetwork&) = delete;
  TestAdNetwork& operator=(const TestAdNetwork&) = delete;

  void SetSdkKey(std::string_view key) override;
  void SetUserId(std::string_view userId) override;
  void InitializeSdk() override;
  bool IsInitialized() const override;
  void SubscribeInitialized(AdSdkEvents* receiver) override;
  void Subscribe(AdFormat format, AdSdkEvents* receiver) override;
  void Unsubscribe(AdSdkEvents* receiver) override;
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  /// Not owned; null for none (a show then fails to display). It must outlive the network's
  /// Shutdown or be unset before it goes.
  void SetPresenter(TestAdPresenter* presenter);
  /// Moves the network's clock on to SECONDS (never back); main thread. In lockstep, it
  /// returns only once the worker has delivered every event due by then.
  void AdvanceTo(double seconds);
  /// Lockstep makes a run repeatable frame for frame: each event reaches the game in the
  /// frame whose clock makes it due, however the threads are scheduled. For fixed-step runs
  /// (tests, scripts); a real SDK never holds a frame back.
  void SetLockstep(bool lockstep);
  /// Seconds on the network's clock.
  double now() const;
  /// Blocks until the worker has delivered every event due by now(). Tests only.
  void WaitIdle();
  /// The presenter's report that the viewer closed IMPRESSIONID; WATCHEDTOEND
  /// earns a rewarded video's reward. A close of an impression that is not on
  /// screen any more is ignored. Main thread.
  void CloseAd(std::uint64_t impressionId, bool watchedToEnd);
  /// Stops the worker: pending events are dropped and an ad on screen is withdrawn
  /// with no event, as when the app is killed. Later calls do nothing.
  void Shutdown();

  /// The banner's network when it is to be seen now (created, shown and loaded), else empty.
  std::string VisibleBannerNetwork() const;
  /// The impression on screen, id 0 when none.
  TestAdImpression ShownImpression() const;
  const TestAdNetworkSettings& settings() const;
  /// The network clock's times of the loads asked for FORMAT, in order. Tests and tools.
  std::vector<double> LoadRequestTimes(AdFormat format) const;
  /// The user id last set; empty when none was.
  std::string userId() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game
