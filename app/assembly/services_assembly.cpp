#include "app/assembly/services_assembly.h"

#include "ads/ads_bridge.h"
#include "ads/ads_controller.h"
#include "ads/app_back_checker.h"
#include "analytics/analytics_remote_settings.h"
#include "analytics/game_analytics.h"
#include "analytics/gameplay_tracking.h"
#include "platform/base/data_reader.h"
#include "platform/base/service_locator.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/system/service_client.h"
#include "services/game_services.h"
#include "services/remote_config_manager.h"
#include "services/sdk_initializer.h"
#include "services/service_popups.h"

namespace game {

void ReadServicesValues(DataRecord& root, ServicesValues& values) {
  root.Object("SDKInitializer",
              [&values](DataRecord& sdk) { sdk.Read("getConversionData", values.getConversionData); });
  root.Object("AppBackChecker", [&values](DataRecord& back) { back.Read("hasInterAppBack", values.hasInterAppBack); });
  root.Object("ScreenSleepChecker", [&values](DataRecord& sleep) {
    // Under ten seconds a player thinking over a shot would be interrupted; past an hour it never shows.
    sleep.Read("intervalShow", values.intervalShow, NumberLimits::Between(10.0, 3600.0));
  });
}

void BuildServices(const ServicesValues& values, AdsController* ads) {
  // One build of the main scene is one run of the app: nothing of an earlier one is held or ready.
  GameAnalytics::Reset();
  RemoteConfigManager::Reset();
  GameAnalytics::InstallForAds(&Engine::Current().mainThreadQueue());
  AdsRemoteSettings::SetReader(
      [](std::string_view key, std::string_view fallback) { return RemoteConfigManager::GetString(key, fallback); });
  AnalyticsRemoteSettings::SetReader([](std::string_view key) { return RemoteConfigManager::GetDouble(key); });

  SceneObject* services = SceneObject::Create("SDKInitializer");
  auto* initializer = services->AddComponent<SDKInitializer>();
  initializer->getConversionData = values.getConversionData;
  initializer->adsController = ads;
  // The makers' services start with the scene's ServicesInit when there is a server to talk to; the start-up's
  // own step then finds them started or starting, and does nothing more.
  initializer->startGameServices = [] {
    // Asked only when online: the singleton makes its object when first asked for.
    const ServiceClient* client = Services::Find<ServiceClient>();
    if (!client || !client->IsOnline()) return;
    if (GameServices* gameServices = GameServices::Instance()) gameServices->Initialize();
  };

  // A newly registered player becomes the user of both reports.
  GameServices::SetOnPlayerRegistered([] { GameAnalytics::SetUserID({}); });
  services->AddComponent<GameplayTracking>();
  services->AddComponent<AppBackChecker>()->hasInterAppBack = values.hasInterAppBack;

  BuildInternetConnectionPopup();
  BuildScreenSleepPopup(values.intervalShow);
}

}  // namespace game
