#include "shooting/aim_system.h"

namespace game {

void AimSystem::Init() {}

}  // namespace game
