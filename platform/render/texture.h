#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

/// A rectangle of whole pixels, origin at the texture's top-left row 0.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  /// The smallest rectangle holding both.
  PixelRect Union(const PixelRect& o) const;
};

/// CPU-side RGBA pixels (8 bits a channel, byte order R, G, B, A) that the
/// renderer mirrors on the GPU. Writers mark what they changed, so only the
/// dirty rectangle is uploaded again.
class Texture2D {
 public:
  Texture2D(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Row-major, row 0 at the top; 4 bytes a pixel.
  std::uint8_t* data() { return pixels_.data(); }
  const std::uint8_t* data() const { return pixels_.data(); }
  std::uint8_t* Pixel(int x, int y) { return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4; }
  const std::uint8_t* Pixel(int x, int y) const {
    return pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
  }

  /// Records a change; the rectangle is clipped to the texture.
  void MarkDirty(const PixelRect& rect);
  void MarkAllDirty() { MarkDirty({0, 0, width_, height_}); }
  /// The area changed since the last TakeDirty; empty when nothing changed.
  PixelRect TakeDirty();
  const PixelRect& dirty() const { return dirty_; }
  /// Bumped on every change, so a renderer can tell a texture it has seen.
  std::uint64_t version() const { return version_; }

  /// Whether the linear filter is used when scaling (the art is smooth; pixel art would not be).
  bool smooth = true;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  PixelRect dirty_;
  std::uint64_t version_ = 1;
};

}  // namespace game
