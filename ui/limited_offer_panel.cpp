#include "ui/limited_offer_panel.h"

// A copy remaps every reference it holds: their types must be complete here.
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/text.h"
#include "shooting/guns/gun_manager.h"

namespace game {

GAME_COMPONENT_IMPL(LimitedOfferPanel)

}  // namespace game
