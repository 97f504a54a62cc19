/*
 * Extends the base platform with carving: the tag, collider and picture follow the kit's sprite,
 * which SetSprite() feeds and Reset() rebuilds.
 */
#include "world/destructible_platform.h"

#include "core/scene_object_tag.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/scene/scene_object.h"

namespace game {

void DestructiblePlatform::Init(Vector3 centerPos, Vector3 groundCenterPos) {
  PlatformBase::Init(centerPos, groundCenterPos);
  gameObject().SetTag(SceneObjectTag::DestructibleObjects);
}

void DestructiblePlatform::Enable(bool enable) {
  PlatformBase::Enable(enable);
  if (_d2DCollider) _d2DCollider->SetEnabled(enable);
}

void DestructiblePlatform::Reset() {
  PlatformBase::Reset();
  if (!_destructibleSprite) return;
  _destructibleSprite->Clear();
  _destructibleSprite->Rebuild();
  _destructibleSprite->Trim();
}

void DestructiblePlatform::SetSprite(std::shared_ptr<Sprite> sprite) {
  DestructibleSprite* kit = _destructibleSprite.Get();
  // Without a kit sprite that already has a picture, SPRITE is shown directly and no shape is set.
  if (!kit || !kit->sprite()) {
    ShowPicture(std::move(sprite));
    return;
  }
  // The same shape is not set twice; dropping the carving is left to Reset().
  if (kit->shape() != sprite) kit->SetShape(sprite);
  ShowPicture(kit->sprite());
}

}  // namespace game
