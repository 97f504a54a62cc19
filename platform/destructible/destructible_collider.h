#pragma once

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
class DestructibleCollider final : public Collider2D {
 public:
  GAME_COMPONENT(DestructibleCollider)

  /// How far (in pixels) the outline may stray from the pixel edges to save points.
  float simplifyTolerance() const { return tolerance_; }
  void SetSimplifyTolerance(float pixels);

  /// Rebuilds the shapes of the listed chunks of the sprite.
  void RebuildChunks(std::span<const int> chunks);
  void RebuildAll();
  /// Whether it is made of polygons (on a dynamic body) rather than chains.
  bool makesPolygons() const;

 protected:
  int shapePartCount() const override;
  void BuildShapes(int part, ColliderShapeSink& sink) const override;
  void OnAttachedBodyTypeChanged() override { RebuildShapes(); }

 private:
  float tolerance_ = 1.0f;
};

}  // namespace game
