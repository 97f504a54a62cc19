#pragma once

#include "platform/render/texture.h"
#include "util/color.h"
#include "util/vector.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

/// A 2D triangle mesh in its object's local space (world units).
struct Mesh {
  std::string name;
  std::vector<Vector3> vertices;
  /// Texture coordinates per vertex, 0..1 with the origin at the texture's
  /// bottom-left, as world geometry is laid out; may be empty for plain colour.
  std::vector<Vector2> uv;
  /// Colour per vertex, multiplied with the material; may be empty.
  std::vector<Color> colors;
  /// Three vertex indices per triangle.
  std::vector<int> triangles;

  /// A rectangle of SIZE centred on PIVOT (fractions, (0.5, 0.5) centre) with UVs over the whole texture.
  static std::shared_ptr<Mesh> Quad(Vector2 size, Vector2 pivot = {0.5f, 0.5f});
};

/// How a mesh is painted: a colour and an optional texture. Shared between
/// renderers (shared_ptr), so changing one changes all that use it.
struct Material {
  std::string name;
  Color color = Color::white();
  std::shared_ptr<Texture2D> mainTexture;
};

}  // namespace game
