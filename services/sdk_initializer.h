#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/system/attribution_service.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

class AdsController;
class MainThreadQueue;

/// The start-up steps.
// Named as the reports and the services name them.
// NOLINTBEGIN(readability-identifier-naming)
enum class ThirdPartySDK { FB_SDK = 0, FIREBASE = 1, APPSFLYER = 2, KELVARI_SERVICES = 3, KELVARI_ADS_SERVICES = 4 };
// NOLINTEND(readability-identifier-naming)

/// Brings the outside services up when the main scene first runs: the analytics family at once (it checks
/// its dependencies on its own thread), then on a timed routine the attribution service after 0.2 s, the
/// makers' services after 0.7 s, the ads after 1.2 s and the session count after 1.7 s. It is the
/// attribution service's listener: the install's conversion data becomes analytics events and, once per
/// install, the campaign and network sources.
///
/// The services are the AnalyticsPlatform and AttributionService provided with Services. Their callbacks
/// come on their own threads; what they change in the game or the settings store is done on the main thread.
class SDKInitializer : public Component, public AttributionListener {
 public:
  GAME_COMPONENT(SDKInitializer)
  static constexpr const char* MEDIA_SOURCE = "media_source";
  static constexpr const char* CAMPAIGN_SOURCE = "campaign_id";
  /// Game seconds before the first timed step, and between the steps.
  static constexpr float FIRST_STEP_DELAY = 0.2f;
  static constexpr float STEP_INTERVAL = 0.5f;

  SDKInitializer() = default;
  /// A copy has started nothing.
  SDKInitializer(const SDKInitializer& other);

  void Start() override;
  void OnDestroy() override;

  void InitializeAppsFlyers();
  /// Starts the analytics family: the dependency check, a fix when needed, then its components.
  void InitializeFirebase();
  void InitializeFirebaseComponents();
  /// Counts this start of the app and reports first-run and returning-user facts.
  void SetupSessionTimeCount();

  // The attribution service's calls, on its thread.
  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  /// The data of a conversion callback, on the main thread.
  void HandleConversionData(const std::map<std::string, std::optional<std::string>>& conversionData);
  void HandleAttributionData(const std::map<std::string, std::optional<std::string>>& attributionData);

  /// "has_sent_conversionData" and "has_sent_facebook_deeplink" are 1.
  static bool isObtainedDeeplinkAF();
  static bool isObtainedDeeplinkFB();
  static bool checkGetSourceDone();

  /// The steps of the timed routine, in order.
  std::vector<std::pair<ThirdPartySDK, std::function<void()>>> sdkInitDic;
  static inline std::atomic<bool> isAFinitialized{false};
  /// Set with the scene.
  bool getConversionData = true;
  std::atomic<bool> isFirebaseInitialized{false};
  /// The ads controller whose set-up is the ads step; set with the scene.
  Ref<AdsController> adsController;
  /// The makers' services' start; set with the scene, may be empty.
  std::function<void()> startGameServices;

 private:
  static Routine StartUpSteps(Ref<SDKInitializer> self);

  /// What the services' threads reach this component through: cleared, under its lock, when the component
  /// goes, so that nothing is posted for it (or to its engine's queue) afterwards.
  struct Link {
    std::mutex mutex;
    SDKInitializer* self = nullptr;
    MainThreadQueue* queue = nullptr;
    /// Posts ACTION for the component to the main thread while it exists; from any thread.
    void Post(std::function<void(SDKInitializer&)> action);
  };
  std::shared_ptr<Link> link_;
};

}  // namespace game
