/*
 * Yields one sky picture per index and keeps it for the rest of the run. The same parameters,
 * derived from the index alone, feed both the painter and the key a baked picture must match.
 * SkyBackdropPicture tries its cache first, then the baked file, then paints.
 */
#include "presentation/sky_backdrops.h"

#include "platform/art/art_kit.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"
#include "platform/render/texture.h"
#include "util/color.h"
#include "util/fnv.h"
#include "world/ground_shapes.h"

#include <array>
#include <cstddef>
#include <map>
#include <utility>

namespace game {
namespace {

// Morning blue, a deeper midday blue, a hazy teal: the hills and clouds differ with the seed.
const std::array<std::pair<Color, Color>, 3> SKY_COLOURS = {{
    {Color::FromBytes(74, 163, 236), Color::FromBytes(196, 236, 255)},
    {Color::FromBytes(58, 140, 224), Color::FromBytes(170, 222, 250)},
    {Color::FromBytes(92, 176, 226), Color::FromBytes(214, 240, 236)},
}};

struct SkyParameters {
  std::uint64_t seed;
  float horizon;
  Color top;
  Color bottom;
};

// Only the colours wrap; seed and horizon keep growing with the index. Sky 4 takes colour pair 4 %
// 3 = 1, seed 35 and horizon 0.5 + 0.16 = 0.66.
SkyParameters ParametersOf(int index) {
  const auto& [top, bottom] = SKY_COLOURS[static_cast<std::size_t>(index) % SKY_COLOURS.size()];
  return {31 + static_cast<std::uint64_t>(index), 0.5f + 0.04f * static_cast<float>(index), top, bottom};
}

}  // namespace

std::shared_ptr<Texture2D> PaintSkyBackdrop(int index) {
  const SkyParameters p = ParametersOf(index);
  // No sun: the scene draws it apart, so the time of day can fade it.
  return art::SkyBackdrop(SKY_BACKDROP_WIDTH, SKY_BACKDROP_HEIGHT, p.seed, p.horizon, p.top, p.bottom, false);
}

std::uint64_t SkyBakeKey(int index) {
  const SkyParameters p = ParametersOf(index);
  // An input added to the painter has to be hashed here too, or an outdated baked picture would
  // still match. The sun flag is not hashed, so changing it calls for a new SKY_PAINTER_VERSION.
  Fnv fnv;
  fnv.Value(SKY_PAINTER_VERSION);
  fnv.Value(SKY_BACKDROP_WIDTH);
  fnv.Value(SKY_BACKDROP_HEIGHT);
  fnv.Value(p.seed);
  fnv.Value(p.horizon);
  fnv.Colour(p.top);
  fnv.Colour(p.bottom);
  return fnv.h;
}

std::string SkyBakedFileName(int index) { return "sky_" + std::to_string(index) + ".rgba"; }

std::shared_ptr<Texture2D> SkyBackdropPicture(int index) {
  static std::map<int, std::shared_ptr<Texture2D>> pictures;
  // The first request inserts an empty pointer; assigning through this reference is what fills the
  // cache.
  std::shared_ptr<Texture2D>& sky = pictures[index];
  if (sky) return sky;
  if (index < SKY_BACKDROP_BAKED) {
    const std::string path = DataFolder::PathOf(std::string(GROUND_BAKED_FOLDER) + "/" + SkyBakedFileName(index));
    sky = ReadBakedPicture(path, SkyBakeKey(index)).texture;
    if (!sky) Log::Warning(path + " is missing or stale; painting sky " + std::to_string(index) + " at start");
  }
  if (!sky) sky = PaintSkyBackdrop(index);
  return sky;
}

}  // namespace game
