/*
 * Tracks which part of a CPU-side texture has changed: MarkDirty grows a single bounding
 * rectangle, and TakeDirty hands it over and starts again from empty.
 */
#include "platform/render/texture.h"

#include <algorithm>

namespace game {

PixelRect PixelRect::Union(const PixelRect& o) const {
  // An empty rectangle must not count, or its origin would stretch the result.
  if (empty()) return o;
  if (o.empty()) return *this;
  const int x0 = std::min(x, o.x);
  const int y0 = std::min(y, o.y);
  const int x1 = std::max(x + width, o.x + o.width);
  const int y1 = std::max(y + height, o.y + o.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

Texture2D::Texture2D(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {
  // A new texture starts wholly dirty, so pixels written before the first TakeDirty are covered.
  dirty_ = {0, 0, width_, height_};
}

void Texture2D::MarkDirty(const PixelRect& rect) {
  // Edges are clamped, not the size: x -5 with width 10 becomes 0 to 5.
  const int x0 = std::clamp(rect.x, 0, width_);
  const int y0 = std::clamp(rect.y, 0, height_);
  const int x1 = std::clamp(rect.x + rect.width, 0, width_);
  const int y1 = std::clamp(rect.y + rect.height, 0, height_);
  if (x1 <= x0 || y1 <= y0) return;
  dirty_ = dirty_.Union({x0, y0, x1 - x0, y1 - y0});
  ++version_;
}

PixelRect Texture2D::TakeDirty() {
  PixelRect taken = dirty_;
  dirty_ = {};
  return taken;
}

}  // namespace game
