#include "presentation/fx_manager.h"

namespace game {

void FXManager::InitCoinsImageQueue() {}

}  // namespace game
