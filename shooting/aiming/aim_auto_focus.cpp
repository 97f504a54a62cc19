/*
 * Holds only the component macro's expansion; the class itself is plain data.
 */
#include "shooting/aiming/aim_auto_focus.h"

namespace game {

GAME_COMPONENT_IMPL(AimAutoFocus)

}  // namespace game
