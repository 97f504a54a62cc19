#pragma once

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "util/color.h"

#include <memory>

namespace game {

/// Draws a sprite in the world at its object's transform: the sprite's size
/// in world units, placed by its pivot, tinted by `color`.
class SpriteRenderer : public Renderer {
 public:
  GAME_COMPONENT_INLINE(SpriteRenderer)
  SpriteRenderer() = default;
  explicit SpriteRenderer(std::shared_ptr<Sprite> sprite_) : sprite(std::move(sprite_)) {}

  void BuildGeometry(const Camera& camera, GeometrySink& sink) const override;

  /// Shared with every renderer that shows it; null draws nothing.
  std::shared_ptr<Sprite> sprite;
  /// Multiplies the sprite's pixels; its alpha fades the sprite.
  Color color = Color::white();
  /// Mirror the picture about its pivot, horizontally or vertically.
  bool flipX = false;
  bool flipY = false;
};

}  // namespace game
