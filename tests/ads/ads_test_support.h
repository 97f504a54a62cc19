#pragma once

#include "ads/ads_controller.h"
#include "ads/base_ads.h"
#include "ads/google_ads_instances.h"
#include "ads/iron_source_intances.h"
#include "ads/max_instances.h"
#include "ads/mopub_instances.h"
#include "platform/ad_network/test_ad_network.h"
#include "platform/base/service_locator.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/system/device.h"
#include "platform/system/unbiased_clock.h"
#include "services/prefs/game_sdk_settings.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace game::testing {

inline constexpr const char* AD_KEY =
    "fpzYSLsHnH0PInPNczjzo6Xjm1cm2Y4Mu0DnAXyrr_n6a69p9_V2xaFld7W5oHq8K5ZLv74MNfjAN1m7i75cw3";

/// Settings of a network that answers at once and always fills.
inline TestAdNetworkSettings PromptNetwork(const char* name = "Net A") {
  TestAdNetworkSettings s;
  s.initializeSeconds = 0.1f;
  s.loadSecondsMin = s.loadSecondsMax = 0.1f;
  s.interstitialFillRate = s.rewardedFillRate = s.bannerFillRate = 1.0f;
  s.displayFailureRate = 0.0f;
  s.networkNames = {name};
  return s;
}

/// Keeps every ad on screen until the test closes it; main thread, as the network calls it.
class HeldScreen final : public TestAdPresenter {
 public:
  explicit HeldScreen(TestAdNetwork& network) : network_(network) { network_.SetPresenter(this); }
  ~HeldScreen() override { network_.SetPresenter(nullptr); }
  void Present(const TestAdImpression& impression) override { shown = impression; }
  void Withdraw(std::uint64_t id) override {
    if (shown.id == id) shown = {};
  }
  /// Closes the ad on screen, its video watched to the end or not.
  void Close(bool watchedToEnd) {
    const std::uint64_t id = shown.id;
    shown = {};
    network_.CloseAd(id, watchedToEnd);
  }
  TestAdImpression shown;

 private:
  TestAdNetwork& network_;
};

/// Moves each network's clock with the engine's real time, once per frame.
class NetworkClock : public Component {
 public:
  GAME_COMPONENT_INLINE(NetworkClock)
  void Update() override {
    for (TestAdNetwork* network : networks) network->AdvanceTo(Time::realtimeSinceStartup());
  }
  std::vector<TestAdNetwork*> networks;
};

class FixedReachability final : public ReachabilityProbe {
 public:
  NetworkReachability Probe() override {
    return online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
  }
  std::atomic<bool> online{true};
};

/// An ads controller over candidate adapters, each test-ad network its own, on a
/// headless engine with a manual clock, a fresh settings store and an unbiased
/// clock that follows the engine's. The networks run in lockstep, so each event
/// reaches the game in the frame that makes it due.
struct AdsFixture {
  enum class Kind { Max, IronSource, Mopub, GoogleAds };

  explicit AdsFixture(std::vector<Kind> kinds = {Kind::Max},
                      std::vector<TestAdNetworkSettings> settings = {PromptNetwork()},
                      GettingConfigMethod mode = GettingConfigMethod::REMOTE_CONFIG) {
    auto assets = std::make_shared<SDKDataAssets>();
    assets->MaxSdkKey = AD_KEY;
    assets->MAXRewardedAdUnitId = "82245d9e36f2d40c";
    assets->MAXInterstitialAdUnitId = "91b868a1086269e4";
    assets->MAXBannerAdUnitId = "a899df1741e338ec";
    SceneObject* object = SceneObject::Create("AdsController");
    controller = object->AddComponent<AdsController>();
    controller->dataSettingId = assets;
    controller->loadConfigMode = mode;
    auto* clockDriver = object->AddComponent<NetworkClock>();
    std::size_t next = 0;
    for (Kind kind : kinds) {
      SceneObject* child = SceneObject::Create("adapter", &object->transform());
      BaseAds* adapter = nullptr;
      switch (kind) {
        case Kind::Max: {
          networks.push_back(std::make_unique<TestAdNetwork>(settings.at(next++)));
          TestAdNetwork& network = *networks.back();
          network.SetLockstep(true);
          screens.push_back(std::make_unique<HeldScreen>(network));
          clockDriver->networks.push_back(&network);
          auto* max = child->AddComponent<MaxInstances>();
          max->sdk = &network;
          maxes.push_back(max);
          adapter = max;
          break;
        }
        case Kind::IronSource:
          adapter = child->AddComponent<IronSourceIntances>();
          break;
        case Kind::Mopub:
          adapter = child->AddComponent<MopubInstances>();
          break;
        case Kind::GoogleAds:
          adapter = child->AddComponent<GoogleAdsInstances>();
          break;
      }
      controller->baseadsList.emplace_back(adapter);
    }
  }

  ~AdsFixture() {
    // As the app ends: the networks stop before the scene goes.
    for (auto& network : networks) network->Shutdown();
  }

  void Frames(int n) { engine.Frames(n); }
  void Seconds(double seconds) { Frames(FramesFor(seconds)); }
  /// Sets the ads up and lets every network initialise and fill.
  void SetUp() {
    controller->InitAllAdsNetwork();
    Seconds(1.0);
  }
  std::vector<std::string> ActiveSources() const {
    std::vector<std::string> out;
    for (const Ref<BaseAds>& ads : controller->adsNetworkslList) out.push_back(ads->GetSource());
    return out;
  }
  bool Logged(const std::string& line) const {
    for (const std::string& info : logs.infos) {
      if (info == line) return true;
    }
    return false;
  }

  TempStore store;
  LogCapture logs;
  // Before the engine, so that the adapters leave them when the scene goes.
  std::vector<std::unique_ptr<TestAdNetwork>> networks;
  std::vector<std::unique_ptr<HeldScreen>> screens;
  EngineFixture engine;
  std::chrono::system_clock::time_point wallAnchor = std::chrono::system_clock::time_point(std::chrono::hours(500000));
  UnbiasedClock clock{
      [this] { return wallAnchor; },
      [this] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(engine.clock.Now()));
      }};
  ScopedService<UnbiasedClock> providedClock{&clock};
  FixedReachability reachability;
  ScopedService<ReachabilityProbe> providedReachability{&reachability};
  std::vector<MaxInstances*> maxes;
  AdsController* controller = nullptr;
};

/// What the callbacks of one request did, and on which thread.
struct Outcome {
  int closed = 0;
  int failed = 0;
  std::vector<bool> rewards;
  bool offMainThread = false;
  std::thread::id main = std::this_thread::get_id();

  std::function<void()> Closed() {
    return [this] {
      ++closed;
      offMainThread |= std::this_thread::get_id() != main;
    };
  }
  std::function<void()> Failed() {
    return [this] {
      ++failed;
      offMainThread |= std::this_thread::get_id() != main;
    };
  }
  std::function<void(bool)> Rewarded() {
    return [this](bool rewarded) {
      rewards.push_back(rewarded);
      offMainThread |= std::this_thread::get_id() != main;
    };
  }
};

}  // namespace game::testing
