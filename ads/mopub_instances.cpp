/*
 * Answers to its network name and accepts codes that match it in any letter case; everything else
 * is inherited from BaseAds.
 */
#include "ads/mopub_instances.h"

#include "ads/network_names.h"

namespace game {

GAME_COMPONENT_IMPL(MopubInstances)

std::string MopubInstances::GetSource() { return SOURCE; }

bool MopubInstances::ValidateNetwork(const std::string& sourceCode) {
  const bool result = SameNetworkName(sourceCode, SOURCE);
  return result;
}

}  // namespace game
