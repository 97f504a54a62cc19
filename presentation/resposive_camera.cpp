#include "presentation/resposive_camera.h"

namespace game {

void ResposiveCamera::Init() {}

}  // namespace game
