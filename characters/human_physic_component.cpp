/*
 * Supplies the component definitions of HumanPhysicComponent, which adds no behaviour of its own.
 */
#include "characters/human_physic_component.h"

#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"

namespace game {

GAME_COMPONENT_IMPL(HumanPhysicComponent)

}  // namespace game
