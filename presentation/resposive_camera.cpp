#include "presentation/resposive_camera.h"

namespace game {

GAME_COMPONENT_IMPL(ResposiveCamera)

void ResposiveCamera::Init() {}

}  // namespace game
