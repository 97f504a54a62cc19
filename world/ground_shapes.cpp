#include "world/ground_shapes.h"

#include "core/level_info_so.h"
#include "platform/art/art_kit.h"
#include "platform/art/baked_art.h"
#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/base/log.h"
#include "util/fnv.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

namespace game {
namespace {

constexpr const char* GROUNDS_FILE = "grounds.json";
// A ground wider or taller than this many units is a typing slip: no level frames it.
constexpr double GROUND_LIMIT = 20.0;
constexpr double MAX_UNDERGROUND_DEPTH = 12.0;
// Below this area (square units) a shape is a degenerate sliver.
constexpr float MIN_AREA = 0.5f;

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

// Where a shape's outline lies in the picture it is painted into, before the cut to its
// opaque pixels: the outline's box with the margin all round.
struct GroundFrame {
  int width = 0;
  int height = 0;
  /// The shape's centre in texture pixels (rows run down).
  Vector2 centre;
};

struct Extent {
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

Extent ExtentOf(const GroundShape& shape) {
  Extent e{shape.outline[0].x, shape.outline[0].x, shape.outline[0].y, shape.outline[0].y};
  for (const Vector2& p : shape.outline) {
    e.minX = std::min(e.minX, p.x);
    e.maxX = std::max(e.maxX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxY = std::max(e.maxY, p.y);
  }
  return e;
}

GroundFrame FrameOf(const GroundShape& shape) {
  const Extent e = ExtentOf(shape);
  GroundFrame frame;
  frame.width = static_cast<int>(std::ceil((e.maxX - e.minX) * GROUND_PIXELS_PER_UNIT)) + 2 * GROUND_MARGIN_PIXELS;
  frame.height = static_cast<int>(std::ceil((e.maxY - e.minY) * GROUND_PIXELS_PER_UNIT)) + 2 * GROUND_MARGIN_PIXELS;
  frame.centre = {GROUND_MARGIN_PIXELS - e.minX * GROUND_PIXELS_PER_UNIT,
                  GROUND_MARGIN_PIXELS + e.maxY * GROUND_PIXELS_PER_UNIT};
  return frame;
}

// TEXTURE cut to the box of its pixels with any alpha, with the pivot that keeps CENTRE
// (texture pixels, rows down) where it was. The destructible kit trims a picture it is
// given to that box anyway; handing it one already cut spares a copy of every ground.
GroundPicture CutToOpaque(const Texture2D& texture, Vector2 centre) {
  int x0 = texture.width(), y0 = texture.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < texture.height(); ++y) {
    for (int x = 0; x < texture.width(); ++x) {
      if (texture.Pixel(x, y)[3] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;
  const int width = x1 - x0 + 1, height = y1 - y0 + 1;
  auto cut = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(cut->Pixel(0, y), texture.Pixel(x0, y0 + y), static_cast<std::size_t>(width) * 4);
  }
  cut->MarkAllDirty();
  return {cut, {(centre.x - x0) / width, 1.0f - (centre.y - y0) / height}};
}

art::GroundStyle StyleOf(GroundPart part) {
  art::GroundStyle style;
  // No standing blades: the kit collides with every solid pixel of the picture, and tufts
  // poking up from the top would tip every post and slab that stands on the grass.
  style.grassBlades = false;
  if (part == GroundPart::UnderGround) {
    // Deeper, older earth: darker and without grass; only the shadow of the ground above it.
    style.dirtLight = Color::FromBytes(128, 82, 48);
    style.dirtDark = Color::FromBytes(92, 58, 34);
    style.grassDepth = 0.0f;
    style.grassBlades = false;
  }
  return style;
}

// The earth behind and below the ground: everything under the ground's top surface, from its leftmost to its
// rightmost point, down to the depth below its lowest point. So a hole carved anywhere in the ground shows earth
// and not the sky (an arch's opening shows a cave), and the earth reaches the screen's bottom under a ground that
// ends above it (an island stands on a pillar of it). The top surface is the outline's counter-clockwise run
// from its rightmost point to its leftmost one, the higher of each at a tie. In world units around the centre.
std::vector<Vector2> EarthOutline(const GroundShape& shape) {
  const Extent e = ExtentOf(shape);
  const std::vector<Vector2>& outline = shape.outline;
  std::size_t right = 0, left = 0;
  for (std::size_t i = 1; i < outline.size(); ++i) {
    const Vector2 p = outline[i];
    if (p.x > outline[right].x || (p.x == outline[right].x && p.y > outline[right].y)) right = i;
    if (p.x < outline[left].x || (p.x == outline[left].x && p.y > outline[left].y)) left = i;
  }
  const float bottom = e.minY - shape.underGroundDepth;
  std::vector<Vector2> earth = {{e.minX, bottom}, {e.maxX, bottom}};
  for (std::size_t i = right;; i = (i + 1) % outline.size()) {
    earth.push_back(outline[i]);
    if (i == left) break;
  }
  return earth;
}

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

// Reading the pictures is mostly the kernel copying files and handing out fresh pages:
// a few threads do it side by side. The painting fallback runs on them too.
constexpr unsigned LOAD_THREADS = 4;

std::shared_ptr<Sprite> UnderGroundSpriteOf(const GroundShape& shape, GroundPicture picture, const Sprite& ground) {
  // The picture's pivot is the shape's centre; the ground hangs this part half its own picture's height below
  // its centre, so the pivot moves up by as much for the earth to lie behind the ground, whatever the cut left.
  const float height = static_cast<float>(picture.texture->height()) / GROUND_PIXELS_PER_UNIT;
  const Vector2 pivot{picture.pivot.x, picture.pivot.y - ground.size().y * 0.5f / height};
  return Sprite::FromTexture(std::move(picture.texture), GROUND_PIXELS_PER_UNIT, pivot, shape.name + "_under");
}

// Fills the caches with every shape's pictures: the baked ones, or freshly painted ones
// (with one warning each) where the bake is missing or stale.
void LoadAllPictures(Catalogue& loaded) {
  struct Job {
    const GroundShape* shape;
    GroundPart part;
    GroundPicture picture;
    bool painted = false;
  };
  std::vector<Job> jobs;
  for (const GroundShape& shape : *loaded.shapes) {
    if (!loaded.grounds.contains(shape.name)) jobs.push_back({&shape, GroundPart::Ground, {}});
    if (!loaded.underGrounds.contains(shape.name)) jobs.push_back({&shape, GroundPart::UnderGround, {}});
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&jobs, &next] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      Job& job = jobs[i];
      job.picture = ReadBakedPicture(BakedPath(*job.shape, job.part), GroundBakeKey(*job.shape, job.part));
      if (!job.picture.texture) {
        job.picture = PaintGroundPart(*job.shape, job.part);
        job.painted = true;
      }
    }
  };
  std::vector<std::thread> threads;
  const unsigned count = std::min<unsigned>(LOAD_THREADS, static_cast<unsigned>(jobs.size()));
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();

  // The grounds first: an underground part's pivot depends on its ground's picture.
  for (Job& job : jobs) {
    if (job.painted) {
      Log::Warning("ground picture " + BakedPath(*job.shape, job.part) + " is missing or stale: painted \"" +
                   job.shape->name + "\" now");
    }
    if (job.part != GroundPart::Ground) continue;
    loaded.grounds.emplace(job.shape->name, Sprite::FromTexture(std::move(job.picture.texture), GROUND_PIXELS_PER_UNIT,
                                                                job.picture.pivot, job.shape->name));
  }
  for (Job& job : jobs) {
    if (job.part != GroundPart::UnderGround) continue;
    const Sprite& ground = *loaded.grounds.at(job.shape->name);
    loaded.underGrounds.emplace(job.shape->name, UnderGroundSpriteOf(*job.shape, std::move(job.picture), ground));
  }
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
  if (!Find(name)) return nullptr;
  Catalogue& loaded = Loaded();
  if (const auto it = loaded.grounds.find(name); it != loaded.grounds.end()) return it->second;
  LoadAllPictures(loaded);
  return loaded.grounds.find(name)->second;
}

std::shared_ptr<Sprite> GroundShapes::UnderGroundSprite(std::string_view name) {
  if (!Find(name)) return nullptr;
  Catalogue& loaded = Loaded();
  if (const auto it = loaded.underGrounds.find(name); it != loaded.underGrounds.end()) return it->second;
  LoadAllPictures(loaded);
  return loaded.underGrounds.find(name)->second;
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

GroundPicture PaintGroundPart(const GroundShape& shape, GroundPart part) {
  const bool earth = part == GroundPart::UnderGround;
  const std::vector<Vector2> outline = earth ? EarthOutline(shape) : shape.outline;
  GroundFrame frame = FrameOf(shape);
  if (earth) frame.height += static_cast<int>(std::ceil(shape.underGroundDepth * GROUND_PIXELS_PER_UNIT));
  std::vector<Vector2> pixels;
  pixels.reserve(outline.size());
  for (const Vector2& p : outline) {
    // Texture rows run top-down.
    pixels.push_back({frame.centre.x + p.x * GROUND_PIXELS_PER_UNIT, frame.centre.y - p.y * GROUND_PIXELS_PER_UNIT});
  }
  if (earth) {
    // Kept whole, its pivot at the shape's centre: the ground's picture is cut to its own pixels, and
    // UnderGroundSpriteOf lines the two up.
    auto painted = art::DirtGround(pixels, frame.width, frame.height, shape.seed * 7919 + 1, StyleOf(part));
    const Vector2 pivot{frame.centre.x / static_cast<float>(frame.width),
                        1.0f - frame.centre.y / static_cast<float>(frame.height)};
    return {std::move(painted), pivot};
  }
  const auto painted = art::DirtGround(pixels, frame.width, frame.height, shape.seed, StyleOf(part));
  return CutToOpaque(*painted, frame.centre);
}

std::uint64_t GroundBakeKey(const GroundShape& shape, GroundPart part) {
  Fnv fnv;
  fnv.Value(GROUND_PAINTER_VERSION);
  fnv.Value(static_cast<int>(part));
  fnv.Value(GROUND_PIXELS_PER_UNIT);
  fnv.Value(GROUND_MARGIN_PIXELS);
  // The cut to the opaque pixels and the pivot are part of the painting.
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

namespace {

// A picture beyond the size limit of a ground is damage, not a picture.
constexpr int MAX_BAKED_SIDE = static_cast<int>((GROUND_LIMIT + MAX_UNDERGROUND_DEPTH) * GROUND_PIXELS_PER_UNIT) + 256;
constexpr std::size_t BAKED_HEADER_BYTES =
    sizeof BAKED_MAGIC + sizeof(std::uint64_t) + 2 * sizeof(std::int32_t) + 2 * sizeof(float);
// A compressed picture is written once by the build and read at every start: the strongest level that
// keeps the bake within seconds.
constexpr int COMPRESSION_LEVEL = 19;

void WriteRawPicture(std::ostream& out, std::uint64_t key, const GroundPicture& picture) {
  const Texture2D& texture = *picture.texture;
  const std::int32_t size[2] = {texture.width(), texture.height()};
  const float pivot[2] = {picture.pivot.x, picture.pivot.y};
  out.write(BAKED_MAGIC, sizeof BAKED_MAGIC);
  out.write(reinterpret_cast<const char*>(&key), sizeof key);
  out.write(reinterpret_cast<const char*>(size), sizeof size);
  out.write(reinterpret_cast<const char*>(pivot), sizeof pivot);
  out.write(reinterpret_cast<const char*>(texture.data()),
            static_cast<std::streamsize>(texture.width()) * texture.height() * 4);
}

GroundPicture ReadRawPicture(std::istream& in, std::uint64_t key) {
  char magic[sizeof BAKED_MAGIC];
  std::uint64_t fileKey = 0;
  std::int32_t size[2] = {0, 0};
  float pivot[2] = {0, 0};
  in.read(magic, sizeof magic);
  in.read(reinterpret_cast<char*>(&fileKey), sizeof fileKey);
  in.read(reinterpret_cast<char*>(size), sizeof size);
  in.read(reinterpret_cast<char*>(pivot), sizeof pivot);
  if (!in || std::memcmp(magic, BAKED_MAGIC, sizeof magic) != 0 || fileKey != key || size[0] <= 0 || size[1] <= 0 ||
      size[0] > MAX_BAKED_SIDE || size[1] > MAX_BAKED_SIDE || !std::isfinite(pivot[0]) || !std::isfinite(pivot[1])) {
    return {};
  }
  auto texture = std::make_shared<Texture2D>(size[0], size[1]);
  const std::streamsize bytes = static_cast<std::streamsize>(size[0]) * size[1] * 4;
  in.read(reinterpret_cast<char*>(texture->data()), bytes);
  if (in.gcount() != bytes || in.peek() != std::char_traits<char>::eof()) return {};
  texture->MarkAllDirty();
  return {texture, {pivot[0], pivot[1]}};
}

}  // namespace

bool WriteBakedPicture(const std::string& path, std::uint64_t key, const GroundPicture& picture, BakedStorage storage) {
  if (!picture.texture) return false;
  if (storage == BakedStorage::Compressed) {
    std::ostringstream raw(std::ios::binary);
    WriteRawPicture(raw, key, picture);
    return raw && art::WriteCompressedFile(path, raw.str(), COMPRESSION_LEVEL);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  WriteRawPicture(out, key, picture);
  return static_cast<bool>(out);
}

GroundPicture ReadBakedPicture(const std::string& path, std::uint64_t key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  char start[sizeof BAKED_MAGIC] = {};
  in.read(start, sizeof start);
  if (!art::IsCompressedFrame(std::string_view(start, static_cast<std::size_t>(in.gcount())))) {
    // Raw pixels, read straight into the texture: the native start reads these.
    in.clear();
    in.seekg(0);
    return ReadRawPicture(in, key);
  }
  std::string frame(start, sizeof start);
  frame.append(std::istreambuf_iterator<char>(in), {});
  std::string raw;
  constexpr std::size_t MAX_BYTES =
      BAKED_HEADER_BYTES + static_cast<std::size_t>(MAX_BAKED_SIDE) * static_cast<std::size_t>(MAX_BAKED_SIDE) * 4;
  if (in.bad() || !art::DecompressFrame(frame, MAX_BYTES, raw)) return {};
  std::istringstream unpacked(raw, std::ios::binary);
  return ReadRawPicture(unpacked, key);
}

}  // namespace game
