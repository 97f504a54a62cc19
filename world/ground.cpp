#include "world/ground.h"

#include "core/scene_object_tag.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(Ground)

namespace {
// Ground pictures are painted at this many pixels per world unit.
constexpr float GROUND_PIXELS_PER_UNIT = 100.0f;
}  // namespace

void Ground::Awake() {
  if (underGroundTransform) underGroundTransform->gameObject().SetActive(false);
}

void Ground::Init(Vector3 pos, Vector3 /*groundCenterPos*/) {
  gameObject().SetTag(SceneObjectTag::DestructibleObjects);
  transform().SetLocalPosition(pos);
  _startPos = pos;
  _startRot = transform().localEulerAngles();
  _instanceIDInit = GetInstanceID();
  if (_rb2D) _rb2D->SetBodyType(RigidbodyType2D::Static);
  if (underGroundTransform) underGroundTransform->gameObject().SetActive(true);
}

void Ground::SetShape(std::shared_ptr<Sprite> newShape) {
  if (_destructibleSprite) {
    _destructibleSprite->Clear();
    ShowPicture(newShape);
    // Building here also makes the data of a template, which its copies then share out.
    _destructibleSprite->SetShape(newShape);
    _destructibleSprite->Clear();
    _destructibleSprite->Rebuild();
    _destructibleSprite->Trim();
    for (int i = 0; i < optimizeCount; ++i) _destructibleSprite->Optimise();
    // The renderer shows the kit's carved picture, not the shared shape.
    if (_destructibleSprite->sprite()) ShowPicture(_destructibleSprite->sprite());
  } else {
    ShowPicture(newShape);
  }
  spriteShape = newShape;
  if (underGroundTransform && spriteShape) {
    const Vector3 at = transform().position();
    cachedVector3 = {at.x, -static_cast<float>(spriteShape->rect.height) / GROUND_PIXELS_PER_UNIT * 0.5f, at.z};
    underGroundTransform->SetLocalPosition(cachedVector3);
  }
}

}  // namespace game
