#pragma once

#include "platform/render/texture.h"
#include "util/rect.h"
#include "util/vector.h"

#include <memory>
#include <string>

namespace game {

/// A picture: a region of a texture, its pivot and its size in world units.
/// Shared by the renderers that show it (shared_ptr), so carving a texture
/// shows everywhere the sprite is drawn.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture2D> texture;
  /// Region of the texture in pixels (origin top-left, as the texture's rows).
  PixelRect rect;
  /// Pivot as a fraction of the rect, (0,0) bottom-left, (0.5,0.5) centre.
  Vector2 pivot{0.5f, 0.5f};
  /// Texture pixels per world unit.
  float pixelsPerUnit = 100.0f;

  /// Size in world units.
  Vector2 size() const {
    return {static_cast<float>(rect.width) / pixelsPerUnit, static_cast<float>(rect.height) / pixelsPerUnit};
  }
  /// A sprite covering a whole texture.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = 100.0f,
                                             Vector2 pivot = {0.5f, 0.5f}, std::string name = {});
};

}  // namespace game
