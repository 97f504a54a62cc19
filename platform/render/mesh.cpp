/*
 * Builds a rectangle from four vertices and two triangles that share the bottom-left to top-right
 * diagonal; a pivot of (0, 0) puts the bottom-left corner at the local origin.
 */
#include "platform/render/mesh.h"

namespace game {

std::shared_ptr<Mesh> Mesh::Quad(Vector2 size, Vector2 pivot) {
  auto mesh = std::make_shared<Mesh>();
  const float left = -pivot.x * size.x, bottom = -pivot.y * size.y;
  mesh->vertices = {
      {left, bottom, 0}, {left, bottom + size.y, 0}, {left + size.x, bottom + size.y, 0}, {left + size.x, bottom, 0}};
  mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  mesh->triangles = {0, 1, 2, 0, 2, 3};
  return mesh;
}

}  // namespace game
