#include "world/ground_shapes.h"

#include "platform/art/art_kit.h"

#include <algorithm>
#include <map>

namespace game {
namespace {

constexpr float PIXELS_PER_UNIT = 100.0f;
// Room above the top for the anti-aliased edge, in pixels.
constexpr float TOP_MARGIN = 6.0f;
constexpr float SIDE_MARGIN = 4.0f;

// The shapes the level catalogue names, painted at run time until the baked
// ground set replaces them. Every top is about 1.1 to 1.3 units above the
// centre, where the records stand their humans.
std::vector<GroundShape> MakeShapes() {
  return {
      {"ground_flat", {{-5.5f, -1.6f}, {5.5f, -1.6f}, {5.5f, 0.8f}, {-5.5f, 0.8f}}},
      {"ground_hill",
       {{-5.5f, -1.6f},
        {5.5f, -1.6f},
        {5.5f, 1.4f},
        {3.8f, 1.6f},
        {2.5f, 2.0f},
        {1.5f, 2.1f},
        {0.5f, 1.8f},
        {-0.5f, 1.3f},
        {-5.5f, 1.3f}}},
      {"ground_valley",
       {{-5.5f, -1.6f},
        {5.5f, -1.6f},
        {5.5f, 1.3f},
        {3.4f, 1.3f},
        {2.6f, 1.2f},
        {1.8f, 1.3f},
        {0.6f, 1.9f},
        {-1.0f, 1.9f},
        {-5.5f, 1.9f}}},
      {"ground_steps", {{-5.5f, -1.6f}, {5.5f, -1.6f}, {5.5f, 1.8f}, {3.2f, 1.8f}, {3.2f, 1.2f}, {-5.5f, 1.2f}}},
      {"ground_bowl",
       {{-5.5f, -1.6f},
        {5.5f, -1.6f},
        {5.5f, 1.2f},
        {4.4f, 1.2f},
        {3.0f, 1.0f},
        {1.8f, 1.1f},
        {0.8f, 1.4f},
        {-0.6f, 1.4f},
        {-5.5f, 1.4f}}},
      {"ground_cliff",
       {{-5.5f, -1.6f}, {5.5f, -1.6f}, {5.5f, 0.9f}, {0.2f, 0.9f}, {-0.6f, 2.3f}, {-1.2f, 2.8f}, {-5.5f, 2.8f}}},
      {"ground_island", {{-4.8f, -0.8f}, {-1.2f, -1.4f}, {1.0f, -1.5f}, {4.8f, -0.9f}, {5.0f, 1.5f}, {-5.0f, 1.5f}}},
      {"ground_ramp", {{-5.5f, -1.6f}, {5.5f, -1.6f}, {5.5f, 1.3f}, {0.4f, 1.3f}, {-2.4f, 2.0f}, {-5.5f, 2.0f}}},
  };
}

struct Painted {
  std::shared_ptr<Sprite> ground;
  std::shared_ptr<Sprite> underGround;
};

std::map<std::string, Painted, std::less<>>& Cache() {
  static std::map<std::string, Painted, std::less<>> cache;
  return cache;
}

Painted Paint(const GroundShape& shape) {
  float x0 = shape.outline[0].x, x1 = x0, y0 = shape.outline[0].y, y1 = y0;
  for (const Vector2& p : shape.outline) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  // The texture spans the outline plus margins; the centre keeps its place through the pivot.
  const int width = static_cast<int>((x1 - x0) * PIXELS_PER_UNIT + 2.0f * SIDE_MARGIN + 0.5f);
  const int height = static_cast<int>((y1 - y0) * PIXELS_PER_UNIT + TOP_MARGIN + SIDE_MARGIN + 0.5f);
  std::vector<Vector2> pixels;
  pixels.reserve(shape.outline.size());
  for (const Vector2& p : shape.outline) {
    pixels.push_back({(p.x - x0) * PIXELS_PER_UNIT + SIDE_MARGIN, (y1 - p.y) * PIXELS_PER_UNIT + TOP_MARGIN});
  }
  const auto seed = static_cast<std::uint64_t>(std::hash<std::string>{}(shape.name) & 0xffffu);
  const Vector2 pivot{(-x0 * PIXELS_PER_UNIT + SIDE_MARGIN) / static_cast<float>(width),
                      (-y0 * PIXELS_PER_UNIT + SIDE_MARGIN) / static_cast<float>(height)};
  Painted painted;
  // No standing blades: the kit collides with every solid pixel, and tufts would make a bumpy floor.
  art::GroundStyle style;
  style.grassBlades = false;
  painted.ground =
      Sprite::FromTexture(art::DirtGround(pixels, width, height, seed, style), PIXELS_PER_UNIT, pivot, shape.name);
  // Dark earth hanging below the shape, so the screen's lower edge never shows sky under the ground.
  art::GroundStyle deep;
  deep.dirtLight = Color::FromBytes(120, 78, 46);
  deep.dirtDark = Color::FromBytes(92, 58, 33);
  deep.grassDepth = 0.0f;
  deep.grassBlades = false;
  const int deepHeight = 400;
  const std::vector<Vector2> block{{0.0f, 0.0f},
                                   {static_cast<float>(width), 0.0f},
                                   {static_cast<float>(width), static_cast<float>(deepHeight)},
                                   {0.0f, static_cast<float>(deepHeight)}};
  // The ground places this part at half its picture's height below its centre;
  // the pivot lifts the part's top to just above the ground's bottom edge.
  const float placedAt = -static_cast<float>(height) / PIXELS_PER_UNIT * 0.5f;
  const float groundBottom = -pivot.y * static_cast<float>(height) / PIXELS_PER_UNIT;
  const float overlap = 0.05f;
  const float underPivotY =
      1.0f - (groundBottom + overlap - placedAt) * PIXELS_PER_UNIT / static_cast<float>(deepHeight);
  painted.underGround = Sprite::FromTexture(art::DirtGround(block, width, deepHeight, seed + 1, deep), PIXELS_PER_UNIT,
                                            {pivot.x, underPivotY}, shape.name + "_under");
  return painted;
}

}  // namespace

bool GroundShapes::Load(std::string& /*error*/) { return true; }

const std::vector<GroundShape>& GroundShapes::All() {
  static const std::vector<GroundShape> shapes = MakeShapes();
  return shapes;
}

const GroundShape* GroundShapes::Find(std::string_view name) {
  for (const GroundShape& shape : All()) {
    if (shape.name == name) return &shape;
  }
  return nullptr;
}

std::shared_ptr<Sprite> GroundShapes::GroundSprite(std::string_view name) {
  const GroundShape* shape = Find(name);
  if (!shape) return nullptr;
  auto& cache = Cache();
  auto it = cache.find(name);
  if (it == cache.end()) it = cache.emplace(shape->name, Paint(*shape)).first;
  return it->second.ground;
}

std::shared_ptr<Sprite> GroundShapes::UnderGroundSprite(std::string_view name) {
  // A floating island shows the sky below it.
  if (name == "ground_island" || !GroundSprite(name)) return nullptr;
  return Cache().find(name)->second.underGround;
}

}  // namespace game
