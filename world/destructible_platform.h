#pragma once

#include "platform/base/object.h"
#include "world/platform_base.h"

namespace game {

class DestructibleCollider;
class DestructibleSprite;

/// How the kit splits a platform's picture: whether islands cut loose become
/// pieces of their own, and the smallest island (pixels) kept as one.
struct DestructibleSplitter {
  bool splits = false;
  int minPixels = 0;
};

/// A platform the kit can carve: its picture is the kit's destructible
/// sprite, its collider follows the carved outline.
class DestructiblePlatform : public PlatformBase {
 public:
  /// The step run when the object is created; Ground and Wood give it their own.
  void Awake() override {}

  /// The platform initialisation, then tag "DestructibleObjects".
  void Init(Vector3 centerPos, Vector3 groundCenterPos) override;
  /// The platform's showing, with the carved outline colliding only while shown.
  void Enable(bool enable) override;
  /// The platform's reset, then the carving dropped: whole again.
  void Reset() override;
  /// The kit builds its data from SPRITE; the renderer shows the kit's carved copy.
  void SetSprite(std::shared_ptr<Sprite> sprite) override;

  DestructibleSprite* destructibleSprite() const { return _destructibleSprite.Get(); }
  DestructibleCollider* destructibleCollider() const { return _d2DCollider.Get(); }

  Ref<DestructibleSprite> _destructibleSprite;
  /// Set with the template and given to the kit's sprite there.
  DestructibleSplitter _splitter;
  Ref<DestructibleCollider> _d2DCollider;
};

}  // namespace game
