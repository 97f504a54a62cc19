#include "world/ground_shapes.h"

#include "core/level_info_so.h"
#include "platform/art/art_kit.h"
#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/base/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <utility>

namespace game {
namespace {

constexpr const char* GROUNDS_FILE = "grounds.json";
// A ground wider or taller than this many units is a typing slip: no level frames it.
constexpr double GROUND_LIMIT = 20.0;
constexpr double MAX_UNDERGROUND_DEPTH = 12.0;
// Below this area (square units) a shape is a degenerate sliver.
constexpr float MIN_AREA = 0.5f;
// How far the underground part reaches up behind the ground's bottom edge, so no seam shows.
constexpr float UNDERGROUND_OVERLAP_PIXELS = 12.0f;
// The underground texture's rows above the ground picture's bottom edge: the ground's
// transparent margin, then the overlap.
constexpr float UNDERGROUND_TOP_PIXELS = GROUND_MARGIN_PIXELS + UNDERGROUND_OVERLAP_PIXELS;

constexpr char BAKED_MAGIC[4] = {'G', 'R', 'N', 'D'};

float SignedArea(const std::vector<Vector2>& points) {
  float area = 0.0f;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    area += points[j].x * points[i].y - points[i].x * points[j].y;
  }
  return area * 0.5f;
}

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Whether segments AB and CD share a point (touching counts: a simple outline has none
// besides the corners of neighbouring edges).
bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  const auto onSegment = [](Vector2 p, Vector2 q, Vector2 r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
         (d4 == 0 && onSegment(a, b, d));
}

// The first fault of OUTLINE as a closed simple counter-clockwise polygon of sane size, or "".
std::string OutlineFault(const std::vector<Vector2>& outline) {
  if (outline.size() < 3) return "needs at least 3 points, has " + std::to_string(outline.size());
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (Vector2::Distance(outline[i], outline[(i + 1) % n]) < 1e-3f) {
      return "point " + std::to_string(i) + " repeats the next one (the outline closes by itself)";
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      // Neighbouring edges share a corner by design.
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      if (SegmentsMeet(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n])) {
        return "edges " + std::to_string(i) + " and " + std::to_string(j) + " cross: the outline is not simple";
      }
    }
  }
  const float area = SignedArea(outline);
  if (area < 0.0f) return "runs clockwise; outlines run counter-clockwise";
  if (area < MIN_AREA)
    return "encloses " + std::to_string(area) + " square units, less than " + std::to_string(MIN_AREA);
  return "";
}

void ReadShapes(DataRecord& root, std::vector<GroundShape>& shapes) {
  root.Records(
      "grounds",
      [&shapes](DataRecord& record, std::size_t) {
        GroundShape shape;
        record.Read("name", shape.name);
        record.SetLabel("\"" + shape.name + "\"");
        if (record.ok() && std::any_of(shapes.begin(), shapes.end(),
                                       [&](const GroundShape& other) { return other.name == shape.name; })) {
          record.Fail("name", "\"" + shape.name + "\" names another ground already");
        }
        int seed = 1;
        record.Read("seed", seed, NumberLimits::Between(0, 1 << 30));
        shape.seed = static_cast<std::uint64_t>(seed);
        record.Read("outline", shape.outline, NumberLimits::Between(-GROUND_LIMIT * 0.5, GROUND_LIMIT * 0.5));
        if (record.ok()) {
          const std::string fault = OutlineFault(shape.outline);
          if (!fault.empty()) record.Fail("outline", fault);
        }
        record.Read("underGroundDepth", shape.underGroundDepth, NumberLimits::Between(0.0, MAX_UNDERGROUND_DEPTH),
                    Presence::Optional);
        shapes.push_back(std::move(shape));
      },
      1);
}

// Where a shape's ground picture lies: its size in pixels, symmetric about the centre so
// the pivot is exactly (0.5, 0.5).
struct GroundFrame {
  int width = 0;
  int height = 0;
  float halfWidthUnits = 0.0f;
  float bottomUnits = 0.0f;
};

GroundFrame FrameOf(const GroundShape& shape) {
  float maxX = 0.0f, maxY = 0.0f, minY = 0.0f;
  for (const Vector2& p : shape.outline) {
    maxX = std::max(maxX, std::abs(p.x));
    maxY = std::max(maxY, std::abs(p.y));
    minY = std::min(minY, p.y);
  }
  GroundFrame frame;
  frame.width = 2 * static_cast<int>(std::ceil(maxX * GROUND_PIXELS_PER_UNIT + GROUND_MARGIN_PIXELS));
  frame.height = 2 * static_cast<int>(std::ceil(maxY * GROUND_PIXELS_PER_UNIT + GROUND_MARGIN_PIXELS));
  frame.halfWidthUnits = maxX;
  frame.bottomUnits = minY;
  return frame;
}

art::GroundStyle StyleOf(GroundPart part) {
  art::GroundStyle style;
  if (part == GroundPart::UnderGround) {
    // Deeper, older earth: darker and without grass; only the shadow of the ground above it.
    style.dirtLight = Color::FromBytes(128, 82, 48);
    style.dirtDark = Color::FromBytes(92, 58, 34);
    style.grassDepth = 0.0f;
    style.grassBlades = false;
  }
  return style;
}

// The underground part: a block as wide as the ground, from just inside the ground's
// bottom edge down by the shape's depth. Answers the outline in its texture's pixels.
std::vector<Vector2> UnderGroundOutline(const GroundShape& shape, int& width, int& height) {
  const GroundFrame frame = FrameOf(shape);
  width = frame.width;
  height = static_cast<int>(std::ceil(shape.underGroundDepth * GROUND_PIXELS_PER_UNIT + UNDERGROUND_TOP_PIXELS));
  const float left = GROUND_MARGIN_PIXELS, right = static_cast<float>(width - GROUND_MARGIN_PIXELS);
  return {{left, 0.0f}, {right, 0.0f}, {right, static_cast<float>(height)}, {left, static_cast<float>(height)}};
}

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& value) {
    Bytes(&value, sizeof value);
  }
  void Colour(const Color& c) {
    Value(c.r);
    Value(c.g);
    Value(c.b);
    Value(c.a);
  }
};

std::string BakedPath(const GroundShape& shape, GroundPart part) {
  return DataFolder::PathOf(std::string(GROUND_BAKED_FOLDER) + "/" + GroundBakedFileName(shape, part));
}

struct Catalogue {
  /// The data folder the shapes came from: another folder (a test's) reads its own.
  std::string directory;
  std::optional<std::vector<GroundShape>> shapes;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> grounds;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> underGrounds;
};

Catalogue& Loaded() {
  static Catalogue catalogue;
  return catalogue;
}

const std::vector<GroundShape>& NoShapes() {
  static const std::vector<GroundShape> none;
  return none;
}

// The baked texture of PART, or the freshly painted one (with a warning) when the bake is
// missing or stale.
std::shared_ptr<Texture2D> TextureOf(const GroundShape& shape, GroundPart part) {
  const std::string path = BakedPath(shape, part);
  if (auto baked = ReadBakedTexture(path, GroundBakeKey(shape, part))) return baked;
  Log::Warning("ground picture " + path + " is missing or stale: painting \"" + shape.name + "\" now");
  return PaintGroundPart(shape, part);
}

}  // namespace

bool GroundShapes::Parse(std::string_view text, const std::string& file, std::vector<GroundShape>& out,
                         std::string& error) {
  return DataReader::ReadInto(text, file, out, ReadShapes, error);
}

bool GroundShapes::ReadFile(const std::string& path, std::vector<GroundShape>& out, std::string& error) {
  return DataReader::ReadFileInto(path, out, ReadShapes, error);
}

bool GroundShapes::Load(std::string& error) {
  Catalogue& loaded = Loaded();
  const std::string directory = DataFolder::Directory();
  if (loaded.shapes && loaded.directory == directory) return true;
  std::vector<GroundShape> shapes;
  if (!ReadFile(DataFolder::PathOf(GROUNDS_FILE), shapes, error)) return false;
  loaded = Catalogue{};
  loaded.directory = directory;
  loaded.shapes = std::move(shapes);
  return true;
}

const std::vector<GroundShape>& GroundShapes::All() {
  const Catalogue& loaded = Loaded();
  return loaded.shapes ? *loaded.shapes : NoShapes();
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
  auto& cache = Loaded().grounds;
  if (const auto it = cache.find(name); it != cache.end()) return it->second;
  auto sprite =
      Sprite::FromTexture(TextureOf(*shape, GroundPart::Ground), GROUND_PIXELS_PER_UNIT, {0.5f, 0.5f}, shape->name);
  cache.emplace(shape->name, sprite);
  return sprite;
}

std::shared_ptr<Sprite> GroundShapes::UnderGroundSprite(std::string_view name) {
  const GroundShape* shape = Find(name);
  if (!shape || shape->underGroundDepth <= 0.0f) return nullptr;
  auto& cache = Loaded().underGrounds;
  if (const auto it = cache.find(name); it != cache.end()) return it->second;
  auto texture = TextureOf(*shape, GroundPart::UnderGround);
  // The pivot lies at the ground picture's bottom edge, that many rows below the top.
  const float pivotY = 1.0f - UNDERGROUND_TOP_PIXELS / static_cast<float>(texture->height());
  auto sprite = Sprite::FromTexture(std::move(texture), GROUND_PIXELS_PER_UNIT, {0.5f, pivotY}, shape->name + "_under");
  cache.emplace(shape->name, sprite);
  return sprite;
}

bool GroundShapes::CheckCatalogue(const LevelInfoSO& catalogue, const std::string& catalogueFile, std::string& error) {
  for (std::size_t i = 0; i < catalogue.levelInfos.size(); ++i) {
    const std::string& name = catalogue.levelInfos[i].groundInfo.groundSpriteShape;
    if (Find(name)) continue;
    error = catalogueFile + ": levelInfos[" + std::to_string(i) + "].groundInfo.groundSpriteShape: \"" + name +
            "\" names no ground shape of " + GROUNDS_FILE;
    return false;
  }
  return true;
}

void GroundShapes::Unload() { Loaded() = Catalogue{}; }

std::shared_ptr<Texture2D> PaintGroundPart(const GroundShape& shape, GroundPart part) {
  if (part == GroundPart::UnderGround) {
    if (shape.underGroundDepth <= 0.0f) return nullptr;
    int width = 0, height = 0;
    const std::vector<Vector2> outline = UnderGroundOutline(shape, width, height);
    return art::DirtGround(outline, width, height, shape.seed * 7919 + 1, StyleOf(part));
  }
  const GroundFrame frame = FrameOf(shape);
  std::vector<Vector2> pixels;
  pixels.reserve(shape.outline.size());
  for (const Vector2& p : shape.outline) {
    // Texture rows run top-down.
    pixels.push_back(
        {frame.width * 0.5f + p.x * GROUND_PIXELS_PER_UNIT, frame.height * 0.5f - p.y * GROUND_PIXELS_PER_UNIT});
  }
  return art::DirtGround(pixels, frame.width, frame.height, shape.seed, StyleOf(part));
}

std::uint64_t GroundBakeKey(const GroundShape& shape, GroundPart part) {
  Fnv fnv;
  fnv.Value(GROUND_PAINTER_VERSION);
  fnv.Value(static_cast<int>(part));
  fnv.Value(GROUND_PIXELS_PER_UNIT);
  fnv.Value(GROUND_MARGIN_PIXELS);
  fnv.Value(UNDERGROUND_OVERLAP_PIXELS);
  fnv.Value(shape.seed);
  fnv.Value(shape.underGroundDepth);
  const std::uint64_t points = shape.outline.size();
  fnv.Value(points);
  for (const Vector2& p : shape.outline) {
    fnv.Value(p.x);
    fnv.Value(p.y);
  }
  const art::GroundStyle style = StyleOf(part);
  for (const Color& c :
       {style.dirtLight, style.dirtDark, style.grassTop, style.grassBottom, style.outline, style.grassOutline}) {
    fnv.Colour(c);
  }
  fnv.Value(style.grassDepth);
  fnv.Value(style.outlineWidth);
  fnv.Value(style.grassBlades);
  return fnv.h;
}

std::string GroundBakedFileName(const GroundShape& shape, GroundPart part) {
  return shape.name + (part == GroundPart::Ground ? ".ground.rgba" : ".under.rgba");
}

bool WriteBakedTexture(const std::string& path, std::uint64_t key, const Texture2D& texture) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::int32_t size[2] = {texture.width(), texture.height()};
  out.write(BAKED_MAGIC, sizeof BAKED_MAGIC);
  out.write(reinterpret_cast<const char*>(&key), sizeof key);
  out.write(reinterpret_cast<const char*>(size), sizeof size);
  out.write(reinterpret_cast<const char*>(texture.data()),
            static_cast<std::streamsize>(texture.width()) * texture.height() * 4);
  return static_cast<bool>(out);
}

std::shared_ptr<Texture2D> ReadBakedTexture(const std::string& path, std::uint64_t key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  char magic[sizeof BAKED_MAGIC];
  std::uint64_t fileKey = 0;
  std::int32_t size[2] = {0, 0};
  in.read(magic, sizeof magic);
  in.read(reinterpret_cast<char*>(&fileKey), sizeof fileKey);
  in.read(reinterpret_cast<char*>(size), sizeof size);
  // A picture beyond the size limit of a ground is damage, not a picture.
  constexpr int MAX_SIDE = static_cast<int>(GROUND_LIMIT * 2 * GROUND_PIXELS_PER_UNIT);
  if (!in || std::memcmp(magic, BAKED_MAGIC, sizeof magic) != 0 || fileKey != key || size[0] <= 0 || size[1] <= 0 ||
      size[0] > MAX_SIDE || size[1] > MAX_SIDE) {
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(size[0], size[1]);
  const std::streamsize bytes = static_cast<std::streamsize>(size[0]) * size[1] * 4;
  in.read(reinterpret_cast<char*>(texture->data()), bytes);
  if (in.gcount() != bytes || in.peek() != std::char_traits<char>::eof()) return nullptr;
  texture->MarkAllDirty();
  return texture;
}

}  // namespace game
