/*
 * Turns four screen corners into two triangles for a sink and supplies a shared disc texture. The
 * shorter AddQuad fills in whole-texture coordinates and forwards to the longer one.
 */
#include "platform/render/render_geometry.h"

#include <algorithm>
#include <cmath>

namespace game {

void AddQuad(GeometrySink& sink, const std::shared_ptr<Texture2D>& texture, const std::array<Vector2, 4>& corners,
             const std::array<Vector2, 4>& uvs, const Color& color) {
  const RenderVertex vertices[4] = {{corners[0], color, uvs[0]},
                                    {corners[1], color, uvs[1]},
                                    {corners[2], color, uvs[2]},
                                    {corners[3], color, uvs[3]}};
  static constexpr int INDICES[6] = {0, 1, 2, 0, 2, 3};
  sink.AddTriangles(texture, vertices, INDICES);
}

void AddQuad(GeometrySink& sink, const std::shared_ptr<Texture2D>& texture, const std::array<Vector2, 4>& corners,
             const Color& color) {
  AddQuad(sink, texture, corners, {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}}, color);
}

// Built on the first call and then kept; C++ runs the initialiser of a local static once, even
// with several threads.
const std::shared_ptr<Texture2D>& DiscTexture() {
  static const std::shared_ptr<Texture2D> disc = [] {
    constexpr int SIZE = 64;
    auto texture = std::make_shared<Texture2D>(SIZE, SIZE);
    const float radius = SIZE * 0.5f - 1.0f;
    for (int y = 0; y < SIZE; ++y) {
      for (int x = 0; x < SIZE; ++x) {
        const float dx = x + 0.5f - SIZE * 0.5f, dy = y + 0.5f - SIZE * 0.5f;
        // The radius is 31, so coverage falls from 1 at a distance of 30.5 to 0 at 31.5, a rim one
        // pixel wide.
        const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
        std::uint8_t* p = texture->Pixel(x, y);
        // White even where alpha is 0, so linear filtering does not darken the rim.
        p[0] = p[1] = p[2] = 255;
        p[3] = UnitToByte(coverage);
      }
    }
    return texture;
  }();
  return disc;
}

}  // namespace game
