/*
 * Treats a platform as a disc whose width alone sets its scale and mass. SetSize replaces the base
 * version without calling it, so sizedPictures plays no part here, while Init, Enable and Reset
 * build on theirs.
 */
#include "world/round_stone.h"

#include "core/scene_object_tag.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

#include <numbers>

namespace game {

GAME_COMPONENT_IMPL(RoundStone)

void RoundStone::SetSize(Vector2 newSize) {
  _radius = newSize.x;
  cachedSizeVec3 = {newSize.x, newSize.x, newSize.x};
  transform().SetLocalScale(cachedSizeVec3);
  // _radius holds the full width, so half is the disc's radius: a width of 4 gives mass pi * 2 *
  // 2, about 12.57.
  const float half = _radius * 0.5f;
  if (_rb2D && half > 0.0f) _rb2D->SetMass(std::numbers::pi_v<float> * half * half);
  cachedVector2 = {newSize.x, 1.0f};
  size = cachedVector2;
}

void RoundStone::Init(Vector3 centerPos, Vector3 groundCenterPos) {
  PlatformBase::Init(centerPos, groundCenterPos);
  gameObject().SetName("Round Stone");
  gameObject().SetTag(SceneObjectTag::NonDestructibleObjects);
}

void RoundStone::Enable(bool enable) {
  PlatformBase::Enable(enable);
  if (_collider) _collider->SetEnabled(enable);
  // Hidden in the pool, it waits out of the simulation rather than falling for ever without a collider.
  if (_rb2D) _rb2D->SetSimulated(enable);
}

void RoundStone::Reset() {
  if (_rb2D) {
    _rb2D->SetDrag(0.0f);
    _rb2D->SetVelocity({0.0f, 0.0f});
    _rb2D->SetAngularVelocity(0.0f);
  }
  // Comes last because the base may destroy the scene object.
  PlatformBase::Reset();
}

}  // namespace game
