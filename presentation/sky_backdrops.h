#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class Texture2D;

/// The sky backdrops of the main scene: full reference-screen pictures of sky, far hills and
/// clouds. Painting one costs about a fifth of a second, so the build bakes the first
/// SKY_BACKDROP_BAKED of them into the data folder's baked pictures, as it does the grounds.
inline constexpr int SKY_BACKDROP_WIDTH = 1080;
inline constexpr int SKY_BACKDROP_HEIGHT = 1920;
inline constexpr int SKY_BACKDROP_BAKED = 3;
/// Moves on whenever the look of the skies changes, so stale baked ones are painted again.
inline constexpr std::uint32_t SKY_PAINTER_VERSION = 1;

/// Paints sky INDEX (any index from 0; the colours repeat every three, the hills and clouds differ).
std::shared_ptr<Texture2D> PaintSkyBackdrop(int index);
/// A hash of everything the pixels of sky INDEX depend on, the painter's version included.
std::uint64_t SkyBakeKey(int index);
/// The file name of sky INDEX in the baked folder.
std::string SkyBakedFileName(int index);
/// Sky INDEX for the scene: the baked picture when the build made one for its key, else
/// painted (one warning when a baked one was expected); either way once a run, as the
/// picture depends on the index alone.
std::shared_ptr<Texture2D> SkyBackdropPicture(int index);

}  // namespace game
