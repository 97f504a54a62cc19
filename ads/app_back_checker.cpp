#include "ads/app_back_checker.h"

#include "ads/ads_controller.h"
#include "ads/audience_ads_manager.h"
#include "platform/base/log.h"
#include "platform/scene/component_extension.h"
#include "platform/scene/time.h"

#include <string>

namespace game {
namespace {

std::string Number(float value) { return std::to_string(value); }

}  // namespace

GAME_COMPONENT_IMPL(AppBackChecker)

void AppBackChecker::OnApplicationPause(bool appPause) {
  if (!hasInterAppBack) return;
  Log::Info(std::string("On app pause ") + (appPause ? "True" : "False"));
  if (appPause) {
    _timeCheckOut = Time::realtimeSinceStartup();
    _timeCheckIn = 0.0f;
    Log::Info("app pause " + Number(_timeCheckOut) + " - " + Number(_timeCheckIn));
    return;
  }
  if (State.load() != AppBackgroundState::None) {
    // The trip was the ad's: it asks for nothing, and the next one is the player's again a little later.
    ComponentExtension::CallWithDelay(*this, STATE_RESET_SECONDS, [] {
      State.store(AppBackgroundState::None);
      Log::Info("Change state DONE to " + std::to_string(static_cast<int>(State.load())));
    });
    return;
  }
  _timeCheckIn = Time::realtimeSinceStartup();
  CheckTime();
}

void AppBackChecker::CheckTime() {
  const float away = _timeCheckIn - _timeCheckOut;
  Log::Info("app resume " + Number(away));
  if (away < static_cast<float>(AudienceAdsManager::Instance().timeInterval)) return;
  AdsController* ads = AdsController::Instances.load();
  if (!ads) return;
  // The game stands still behind the ad, and goes on whether it was shown or not.
  Time::SetTimeScale(0.0f);
  ads->ShowInterstitial([] { Time::SetTimeScale(1.0f); }, InterstitialPositionType::AppBack);
}

}  // namespace game
