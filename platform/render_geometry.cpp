/*
 * Splits a screen quad into two triangles that share the diagonal from corner 0 to corner 2 and
 * passes them to the sink.
 */
#include "platform/render_geometry.h"

namespace game {

void AddQuad(GeometrySink& sink, const std::shared_ptr<Texture2D>& texture, const std::array<Vector2, 4>& corners,
             const std::array<Vector2, 4>& uvs, const Color& color) {
  // This array ends with the call, so a sink that keeps the triangles must copy them.
  const RenderVertex vertices[4] = {
      {corners[0], color, uvs[0]}, {corners[1], color, uvs[1]}, {corners[2], color, uvs[2]}, {corners[3], color, uvs[3]}};
  static constexpr int INDICES[6] = {0, 1, 2, 0, 2, 3};
  sink.AddTriangles(texture, vertices, INDICES);
}

void AddQuad(GeometrySink& sink, const std::shared_ptr<Texture2D>& texture, const std::array<Vector2, 4>& corners,
             const Color& color) {
  // v is 1 at the bottom corners because texture rows count from the top.
  AddQuad(sink, texture, corners, {Vector2{0, 1}, Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}}, color);
}

}  // namespace game
