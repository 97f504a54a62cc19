/*
 * Connects the ads controller to the scene's values and to the screens. ReadAdsValues fills
 * AdsValues from the scene data, and BuildAds turns them into a controller object with one child
 * object for each adapter. The two Ask functions return callables that turn a position's name into
 * its enum value and pass the request to the controller. When they cannot do so they run the
 * caller's callback, if it has one, so that a waiting screen gets its answer.
 */
#include "app/assembly/ads_assembly.h"

#include "ads/ads_controller.h"
#include "ads/google_ads_instances.h"
#include "ads/iron_source_intances.h"
#include "ads/max_instances.h"
#include "ads/mopub_instances.h"
#include "platform/ad_network/test_ad_network.h"
#include "platform/ad_network/test_ad_screen.h"
#include "platform/base/data_reader.h"
#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/scene/scene_object.h"
#include "services/prefs/game_sdk_settings.h"

#include <array>
#include <functional>
#include <utility>

namespace game {
namespace {

constexpr std::array<const char*, 2> CONFIG_MODE_NAMES = {"SERVER_KELVARI", "REMOTE_CONFIG"};
// The position in this array is the link between reading and storing: ReadAdsValues takes an index
// from Choice and looks the name up here again.
constexpr std::array<const char*, 4> ADAPTER_NAMES = {MaxInstances::SOURCE, IronSourceIntances::SOURCE,
                                                      MopubInstances::SOURCE, GoogleAdsInstances::SOURCE};

// The last line takes every name not matched above it. Values read by ReadAdsValues hold names
// from ADAPTER_NAMES alone, so from there only the Google source arrives at it; a new adapter
// needs both an entry in that array and a test here.
BaseAds* AddAdapter(SceneObject& object, const std::string& source) {
  if (source == MaxInstances::SOURCE) return object.AddComponent<MaxInstances>();
  if (source == IronSourceIntances::SOURCE) return object.AddComponent<IronSourceIntances>();
  if (source == MopubInstances::SOURCE) return object.AddComponent<MopubInstances>();
  return object.AddComponent<GoogleAdsInstances>();
}

}  // namespace

void ReadAdsValues(DataRecord& root, AdsValues& values) {
  root.Object("AdsController", [&values](DataRecord& ads) {
    ads.Read("dataSettingId", values.dataSettingId);
    ads.Choice("loadConfigMode", values.loadConfigMode, CONFIG_MODE_NAMES);
    ads.Read("ShowBannerAfterInit", values.ShowBannerAfterInit);
    ads.Records("baseadsList", [&values](DataRecord& adapter, std::size_t) {
      std::size_t kind = 0;
      adapter.Choice("source", kind, ADAPTER_NAMES);
      values.baseadsList.emplace_back(ADAPTER_NAMES[kind]);
    });
  });
}

AdsController* BuildAds(const AdsValues& values, std::shared_ptr<const SDKDataAssets> sdkSettings) {
  if (auto* network = Services::Find<TestAdNetwork>()) {
    SceneObject::Create("TestAdScreen")->AddComponent<TestAdScreen>()->network = network;
  }
  SceneObject* object = SceneObject::Create("AdsController");
  auto* controller = object->AddComponent<AdsController>();
  controller->dataSettingId = std::move(sdkSettings);
  controller->loadConfigMode = values.loadConfigMode;
  controller->ShowBannerAfterInit = values.ShowBannerAfterInit;
  for (const std::string& source : values.baseadsList) {
    // The list's order carries over into the controller's list, and each adapter sits on its own
    // child object, named after its source.
    controller->baseadsList.emplace_back(AddAdapter(*SceneObject::Create(source, &object->transform()), source));
  }
  return controller;
}

RewardedVideoRequest AskRewardedVideos() {
  return [](const std::string& position, RewardedVideoCallbacks callbacks) {
    RewardedPositionType type = RewardedPositionType::None;
    // Looked up at each request and not when the callable is made, so the screens may be given the
    // callable before a controller exists.
    AdsController* controller = AdsController::Instances.load();
    if (!RewardedPositionFromName(position, type) || !controller) {
      // With a controller present, only an unknown name can lead here, so the warning blames the
      // right thing.
      if (controller) Log::Warning("no rewarded position named \"" + position + "\"");
      if (callbacks.failed) callbacks.failed();
      return;
    }
    controller->ShowRewardedVideo(std::move(callbacks.failed), std::move(callbacks.closed), type);
  };
}

InterstitialRequest AskInterstitials() {
  return [](const std::string& position, std::function<void()> done) {
    InterstitialPositionType type = InterstitialPositionType::None;
    AdsController* controller = AdsController::Instances.load();
    if (!InterstitialPositionFromName(position, type) || !controller) {
      if (controller) Log::Warning("no interstitial position named \"" + position + "\"");
      if (done) done();
      return;
    }
    controller->ShowInterstitial(std::move(done), type);
  };
}

}  // namespace game
