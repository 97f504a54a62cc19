/*
 * Scales the start size of each listed particle system in place, so calls add up: 2 and then 0.5
 * restores the first size.
 */
#include "presentation/fx_size_controller.h"

namespace game {

GAME_COMPONENT_IMPL(FXSizeController)

void FXSizeController::UpdateSize(float newScale) {
  for (const Ref<ParticleSystem>& system : particleSystems) {
    if (!system) continue;
    cachedFXMain = system;
    cachedStartSize = system->startSize;
    cachedStartSize.constant *= newScale;
    cachedStartSize.constantMin *= newScale;
    cachedStartSize.constantMax *= newScale;
    system->startSize = cachedStartSize;
  }
}

}  // namespace game
