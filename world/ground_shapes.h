#pragma once

#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "util/vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class LevelInfoSO;

/// One ground shape of data/grounds.json: a closed outline in world units around the
/// ground's centre (the point a level record's groundInfo.centerPos places).
struct GroundShape {
  /// E.g. "ground_flat", as level records name it in groundSpriteShape.
  std::string name;
  /// Counter-clockwise, world units, relative to the centre; the last point joins the first.
  std::vector<Vector2> outline;
  /// Seed of the painting: the same shape painted with another seed gets other stones and tufts.
  std::uint64_t seed = 1;
  /// How far (world units) the earth reaches below the outline's lowest point; the level's framing decides how
  /// far is enough for it to reach the screen's bottom.
  float underGroundDepth = 0.0f;
};

/// Texture pixels per world unit of the ground pictures: the destructible kit carves
/// platforms at 100 pixels a unit, and the ground is one of them.
inline constexpr float GROUND_PIXELS_PER_UNIT = 100.0f;
/// Bumped whenever the ground painter changes its pixels, so every baked picture goes stale.
inline constexpr std::uint32_t GROUND_PAINTER_VERSION = 4;
/// Room painted around the outline for the grass tufts and the smoothed edge (then cut away
/// where it stayed transparent).
inline constexpr int GROUND_MARGIN_PIXELS = 20;

/// The two pictures of a shape.
enum class GroundPart { Ground, UnderGround };

class GroundShapes {
 public:
  /// Reads grounds.json from the data folder once (again when the folder changed); false with
  /// ERROR naming file, record, field, the shapes read before then staying.
  static bool Load(std::string& error);
  static const std::vector<GroundShape>& All();
  static const GroundShape* Find(std::string_view name);
  /// The painted ground picture of NAME: grass-topped dirt with stones, 100 pixels per world
  /// unit, pivot at the shape's centre; from the texture baked at build time (painted at run
  /// time, with one warning, when the baked file is missing or stale). Null for an unknown name.
  /// The same sprite on every call; the first call reads (or paints) every shape's pictures
  /// at once, on a few threads.
  static std::shared_ptr<Sprite> GroundSprite(std::string_view name);
  /// The earth shown behind and below the ground (same scale): darker dirt filling the ground's
  /// outline, so a carved hole shows earth, and reaching underGroundDepth below its bottom edge.
  /// Its pivot is set so that placed half the ground picture's height below the ground's
  /// centre it lies exactly behind the ground. Null for an unknown name.
  static std::shared_ptr<Sprite> UnderGroundSprite(std::string_view name);

  /// Reads a grounds document TEXT (named FILE in errors) into OUT, every shape validated:
  /// unique names, at least three finite points, no zero-length edge, no crossing edges,
  /// counter-clockwise, and a sane size. OUT is unchanged on a fault.
  static bool Parse(std::string_view text, const std::string& file, std::vector<GroundShape>& out, std::string& error);
  /// As Parse, from the file at PATH.
  static bool ReadFile(const std::string& path, std::vector<GroundShape>& out, std::string& error);

  /// Refuses a catalogue (read from CATALOGUEFILE) one of whose records names a ground shape
  /// that Load did not read: ERROR names the file, the record and the unknown name.
  static bool CheckCatalogue(const LevelInfoSO& catalogue, const std::string& catalogueFile, std::string& error);

  /// Forgets the loaded shapes and pictures (tests load other data folders).
  static void Unload();
};

/// A painted picture and its pivot (a fraction of its size, (0, 0) bottom-left).
struct GroundPicture {
  std::shared_ptr<Texture2D> texture;
  Vector2 pivot{0.5f, 0.5f};
};

/// One part of SHAPE as the bake step and a cold run paint it. The ground is cut to its
/// opaque pixels; the underground keeps the ground's frame, taller by the depth. Both have
/// their pivot at the shape's centre.
GroundPicture PaintGroundPart(const GroundShape& shape, GroundPart part);
/// A hash of everything the pixels of PART depend on: outline, size, seed, style and the
/// painter's version. A baked file is used only when its key is this one.
std::uint64_t GroundBakeKey(const GroundShape& shape, GroundPart part);
/// The file name of PART of SHAPE in the baked folder.
std::string GroundBakedFileName(const GroundShape& shape, GroundPart part);
/// The folder of the data folder the build bakes the ground pictures into.
inline constexpr const char* GROUND_BAKED_FOLDER = "baked";

/// How a baked picture is stored: raw pixels, the fastest to read, or compressed for a build that is
/// downloaded before it starts.
enum class BakedStorage { Raw, Compressed };
/// Writes PICTURE with KEY to PATH; false when it cannot be written.
bool WriteBakedPicture(const std::string& path, std::uint64_t key, const GroundPicture& picture,
                       BakedStorage storage = BakedStorage::Raw);
/// The picture of the baked file at PATH, raw or compressed, or no texture when the file is missing,
/// damaged or baked for another key (stale).
GroundPicture ReadBakedPicture(const std::string& path, std::uint64_t key);

}  // namespace game
