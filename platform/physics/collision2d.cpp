/*
 * Both accessors dereference the other object's collider, so they need a Collision2D whose
 * collider is set.
 */
#include "platform/physics/collision2d.h"

#include "platform/physics/collider2d.h"

namespace game {

SceneObject& Collision2D::gameObject() const { return collider->gameObject(); }
Transform& Collision2D::transform() const { return collider->transform(); }

}  // namespace game
