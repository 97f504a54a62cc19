/*
 * Recognises its own network name and leaves loading and showing to BaseAds, whose versions do
 * nothing, so ads are never reported available.
 */
#include "ads/google_ads_instances.h"

#include "ads/network_names.h"
#include "platform/base/log.h"

namespace game {

GAME_COMPONENT_IMPL(GoogleAdsInstances)

std::string GoogleAdsInstances::GetSource() { return SOURCE; }

bool GoogleAdsInstances::ValidateNetwork(const std::string& sourceCode) {
  const bool result = SameNetworkName(sourceCode, SOURCE);
  Log::Info(" ValidateNetwork " + sourceCode + " " + (result ? "True" : "False"));
  return result;
}

}  // namespace game
