/*
 * Gives the component an initialisation step that changes no state.
 */
#include "shooting/aim_system.h"

namespace game {

GAME_COMPONENT_IMPL(AimSystem)

void AimSystem::Init() {}

}  // namespace game
