#include "feedback/d2d_explosion_hdx.h"

#include "core/scene_object_tag.h"
#include "platform/base/random.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <span>

namespace game {

GAME_COMPONENT_IMPL(D2DExplosionHDX)

void D2DExplosionHDX::Explode(Vector2 position) {
  if (Stamp) {
    const float angle = StampRandomDirection ? Random::Range(-180.0f, 180.0f) : 0.0f;
    DestructibleSprite::StampAll(StampPaint, position, StampSize, angle, StampShape, StampColor, Mask);
  }
  PushForceAllObjectsInRange();
}

void D2DExplosionHDX::PushForceAllObjectsInRange() {
  const Vector3 own = transform().position();
  const Vector2 center{own.x, own.y};
  const float reach = RaycastRadius * 0.5f;
  int count = Physics2D::OverlapCircleNonAlloc(center, reach, std::span<Collider2D*>(overlaps_));
  // A full buffer may have left colliders out: ask again with room for twice as many until some is left over.
  while (count == static_cast<int>(overlaps_.size())) {
    overlaps_.resize(overlaps_.size() * 2);
    count = Physics2D::OverlapCircleNonAlloc(center, reach, std::span<Collider2D*>(overlaps_));
  }
  for (int i = 0; i < count; ++i) {
    Collider2D* collider = overlaps_[static_cast<std::size_t>(i)];
    Rigidbody2D* body = collider->attachedRigidbody();
    if (body == nullptr || collider->isTrigger() || &body->gameObject() == &gameObject()) continue;
    const Vector2 bodyPos = body->position();
    const Vector2 direction = (bodyPos - center).Normalized();
    const float rate = CalculateForceRateByDistanceToCenter(center, bodyPos, RaycastRadius);
    // Relative: the push is given in the body's own axes and turns with it, as
    // the authored strengths were tuned that way.
    body->AddRelativeForce(direction * (rate * ForcePerRay), ForceMode2D::Impulse);
    SceneObject& object = body->gameObject();
    // Placed map bombs carry the tag of the solid scenery; "Bomb" is for objects whose own
    // template says so, which projectiles, not blasts, react to.
    if (object.CompareTag(SceneObjectTag::NonDestructibleObjects)) {
      if (BlastFuse* bomb = object.GetComponent<BlastFuse>()) bomb->ExplodeWithDelay();
    }
  }
}

float D2DExplosionHDX::CalculateForceRateByDistanceToCenter(Vector2 forceCenter, Vector2 objectPos, float radius) {
  return Vector2::Distance(forceCenter, objectPos) / radius;
}

}  // namespace game
