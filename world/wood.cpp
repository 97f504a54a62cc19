/*
 * Layers a log's picture, name and body switching over the destructible platform, whose Init,
 * Enable and Reset are called first or last by the overrides here. Awake uses ShowPicture, which
 * changes only the renderer's picture and bypasses the virtual SetSprite.
 */
#include "world/wood.h"

#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(Wood)

void Wood::Awake() { ShowPicture(_woodSprite); }

void Wood::Init(Vector3 centerPos, Vector3 groundCenterPos) {
  DestructiblePlatform::Init(centerPos, groundCenterPos);
  gameObject().SetName("WoodLog");
}

void Wood::Enable(bool enable) {
  DestructiblePlatform::Enable(enable);
  if (_rb2D) _rb2D->SetBodyType(enable ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
  // Hidden in the pool, it waits out of the simulation.
  if (_rb2D) _rb2D->SetSimulated(enable);
}

void Wood::Reset() {
  // A log without a body skips this and still gets the destructible reset.
  if (_rb2D) _rb2D->SetDrag(0.0f);
  DestructiblePlatform::Reset();
}

}  // namespace game
