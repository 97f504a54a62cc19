/*
 * Gives this adapter its source name and lets it recognise that name when a network is chosen.
 */
#include "ads/iron_source_intances.h"

#include "ads/network_names.h"

namespace game {

GAME_COMPONENT_IMPL(IronSourceIntances)

std::string IronSourceIntances::GetSource() { return SOURCE; }

bool IronSourceIntances::ValidateNetwork(const std::string& sourceCode) {
  const bool result = SameNetworkName(sourceCode, SOURCE);
  return result;
}

}  // namespace game
