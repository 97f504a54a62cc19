/*
 * Adds a name, a tag and physics switching to the platform base, which still handles pose, size
 * and sound.
 */
#include "world/stone.h"

#include "core/scene_object_tag.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(Stone)

void Stone::Init(Vector3 centerPos, Vector3 groundCenterPos) {
  PlatformBase::Init(centerPos, groundCenterPos);
  gameObject().SetName("Stone");
  gameObject().SetTag(SceneObjectTag::NonDestructibleObjects);
}

void Stone::Enable(bool enable) {
  PlatformBase::Enable(enable);
  if (_rb2D) _rb2D->SetBodyType(enable ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
  // Body and collider are checked separately, so a stone lacking one still has the other switched.
  if (_collider) _collider->SetEnabled(enable);
  // Hidden in the pool, it waits out of the simulation.
  if (_rb2D) _rb2D->SetSimulated(enable);
}

void Stone::Reset() {
  if (_rb2D) _rb2D->SetDrag(0.0f);
  // Runs after the drag change because it may destroy the scene object.
  PlatformBase::Reset();
}

}  // namespace game
