#pragma once

#include "platform/render/texture.h"
#include "util/color.h"
#include "util/vector.h"

#include <array>
#include <memory>
#include <span>

namespace game {

/// One corner of a drawn triangle: reference-screen pixels (origin
/// bottom-left, Y up), a colour that multiplies the texture, and texture
/// coordinates (0..1, origin at the texture's top-left).
struct RenderVertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

/// How drawn pixels combine with what is already there.
enum class BlendMode {
  /// Covers by alpha: the usual.
  Alpha,
  /// Adds light: flashes, fire and glows brighten what lies below.
  Additive
};

/// Receives the triangles of a frame in drawing order. The display turns them
/// into GPU draws; tests may record them.
class GeometrySink {
 public:
  virtual ~GeometrySink() = default;
  /// Triangles that share TEXTURE (null: plain colour). INDICES hold three
  /// entries per triangle into VERTICES; empty means the vertices in threes.
  virtual void AddTriangles(const std::shared_ptr<Texture2D>& texture, std::span<const RenderVertex> vertices,
                            std::span<const int> indices) = 0;
  /// Applies to the triangles added after it; each renderer starts with Alpha.
  virtual void SetBlendMode(BlendMode /*mode*/) {}
};

/// A textured quad from four screen corners given in the order bottom-left,
/// top-left, top-right, bottom-right, with the matching texture coordinates.
void AddQuad(GeometrySink& sink, const std::shared_ptr<Texture2D>& texture, const std::array<Vector2, 4>& corners,
             const std::array<Vector2, 4>& uvs, const Color& color);
/// As above, the whole texture.
void AddQuad(GeometrySink& sink, const std::shared_ptr<Texture2D>& texture, const std::array<Vector2, 4>& corners,
             const Color& color);

/// A white disc with an anti-aliased rim (64 x 64), shared: dots of dotted
/// lines and the default particle.
const std::shared_ptr<Texture2D>& DiscTexture();

}  // namespace game
