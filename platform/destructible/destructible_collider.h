#pragma once

#include "platform/destructible/destructible_observer.h"
#include "platform/physics/collider2d.h"

#include <span>

namespace game {

/// The collider of the DestructibleSprite on the same object, one part per
/// chunk of the sprite so that a stamp rebuilds only the chunks it touched.
/// Attached to a dynamic body it is made of convex polygons (at most 8 points
/// each) covering the solid pixels, so the body's automatic mass follows the
/// pixels left; otherwise of chains along the outline (holes included) that
/// collide from outside. Pieces of outline that cross chunk borders are open
/// chains whose ghost points continue into the next chunk, so bodies slide
/// across chunk borders without catching.
///
/// While enabled it is an observer of the DestructibleSprite on its object,
/// which must be added before it; disabling it takes its shapes out of the
/// world, and enabling it builds them again from the sprite as it is then.
class DestructibleCollider final : public Collider2D, private DestructibleObserver {
 public:
  GAME_COMPONENT_INLINE(DestructibleCollider)

  DestructibleCollider() = default;
  /// A copy follows the copy's own sprite, found when it is enabled.
  DestructibleCollider(const DestructibleCollider& other);
  ~DestructibleCollider() override;

  void OnEnable() override;
  void OnDisable() override;

  /// How far (in pixels) the outline may stray from the pixel edges to save points.
  float simplifyTolerance() const { return tolerance_; }
  void SetSimplifyTolerance(float pixels);

  /// The sprite it follows; null while disabled or when there is none.
  const DestructibleSprite* sprite() const { return sprite_; }
  /// Whether it is made of polygons (on a dynamic body) rather than chains.
  bool makesPolygons() const;
  /// Its chains outline the sprite's solid pixels: overlap queries find it from inside them too.
  bool outlinesSolid() const override { return true; }
  /// Whether the sprite's pixel under WORLDPOINT is solid.
  bool ContainsSolidPoint(Vector2 worldPoint) const override;

 protected:
  int shapePartCount() const override;
  void BuildShapes(int part, ColliderShapeSink& sink) const override;
  void OnAttachedBodyTypeChanged() override { RebuildShapes(); }

 private:
  void OnChunksChanged(DestructibleSprite& sprite, std::span<const int> chunks) override;
  void OnRebuilt(DestructibleSprite& sprite) override;
  void OnSpriteDestroyed(DestructibleSprite& sprite) override;
  void Unfollow();

  float tolerance_ = 1.0f;
  DestructibleSprite* sprite_ = nullptr;
};

}  // namespace game
