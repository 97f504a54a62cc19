#pragma once

#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui_toolkit/image.h"
#include "util/color.h"
#include "util/vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {
class RectTransform;
class Text;
}  // namespace game

namespace game::art {

/// The procedural look of the game: every function paints a new texture,
/// anti-aliased, deterministic from its seed (the same arguments give the same
/// pixels on every machine). Sizes are texture pixels; outlines are inside the
/// shape, so a texture's opaque area is exactly the shape a collider would have.

/// Texture pixels per world unit the world art is painted at (about what the
/// camera shows on the reference screen at its usual distance).
inline constexpr float WORLD_PIXELS_PER_UNIT = 160.0f;

/// A sprite over the whole texture.
std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture2D> texture, float pixelsPerUnit = WORLD_PIXELS_PER_UNIT,
                                   Vector2 pivot = {0.5f, 0.5f});

// World backdrop ------------------------------------------------------------

/// A sky from TOP to BOTTOM colour with soft clouds and, unless HORIZON is 0,
/// two rows of distant hills from HORIZON (a fraction of the height from the top) down.
/// Without WITHSUN the sky leaves out the sun, for a sun drawn (and faded) on its own.
std::shared_ptr<Texture2D> SkyBackdrop(int width, int height, std::uint64_t seed, float horizon = 0.78f,
                                       Color top = Color::FromBytes(74, 163, 236),
                                       Color bottom = Color::FromBytes(196, 236, 255), bool withSun = true);

// Materials -----------------------------------------------------------------

struct GroundStyle {
  Color dirtLight = Color::FromBytes(186, 124, 72);
  Color dirtDark = Color::FromBytes(140, 86, 47);
  Color grassTop = Color::FromBytes(146, 214, 74);
  Color grassBottom = Color::FromBytes(78, 160, 44);
  Color outline = Color::FromBytes(74, 44, 24);
  Color grassOutline = Color::FromBytes(44, 94, 28);
  /// Pixels.
  float grassDepth = 26.0f;
  float outlineWidth = 5.0f;
  /// Tufts of grass standing above the top surface (kept inside the texture's top margin).
  bool grassBlades = true;
};

/// Dirt filling OUTLINE (texture pixels, Y down) with a grass layer along every
/// upward-facing surface, pebbles, strata and a dark edge.
std::shared_ptr<Texture2D> DirtGround(const std::vector<Vector2>& outline, int width, int height, std::uint64_t seed,
                                      const GroundStyle& style = {});
/// A block of ground with a gently rolling top, leaving TOP_MARGIN pixels above
/// the highest point for the grass blades. Answers the outline used in OUTLINE when given.
std::shared_ptr<Texture2D> DirtGroundBlock(int width, int height, std::uint64_t seed, float topMargin = 18.0f,
                                           std::vector<Vector2>* outline = nullptr);
/// A wooden plank with grain, a knot or two, bevelled edges and nails near the ends.
std::shared_ptr<Texture2D> WoodPlank(int width, int height, std::uint64_t seed);
/// A stone slab with mottling and cracks, lit from the top-left.
std::shared_ptr<Texture2D> StoneBlock(int width, int height, std::uint64_t seed);
/// A round boulder of DIAMETER pixels with a slightly irregular rim.
std::shared_ptr<Texture2D> StoneRound(int diameter, std::uint64_t seed);
/// A round black bomb of DIAMETER pixels with a brass cap and a short fuse,
/// in a texture a third taller than wide (the fuse rises above the ball).
std::shared_ptr<Texture2D> Bomb(int diameter, std::uint64_t seed);
/// A soft dark ellipse, the contact shadow under a character or an object.
std::shared_ptr<Texture2D> ContactShadow(int width, int height);

// Effects (white, to be tinted by a particle system's colours) -----------------

/// A round glow fading from a bright core to nothing: flashes, sparks, embers.
std::shared_ptr<Texture2D> SoftGlow(int size);
/// A billowing puff, lit from above, with a soft rim: smoke and dust.
std::shared_ptr<Texture2D> SmokePuff(int size, std::uint64_t seed);
/// A small jagged chunk with an outline: debris thrown by an explosion.
std::shared_ptr<Texture2D> Debris(int size, std::uint64_t seed);

// UI ------------------------------------------------------------------------

/// A sprite meant for a sliced Image, with the margins that must not stretch.
struct SlicedArt {
  std::shared_ptr<Sprite> sprite;
  Image::Border border;
};

/// A sliced image of ART on the element's object.
Image* AddSliced(RectTransform& element, const SlicedArt& art);

/// A rounded panel with a soft drop shadow, a vertical gradient and an outline.
SlicedArt Panel(int width, int height, float radius, Color top, Color bottom, Color outline);
/// A glossy, raised button face in BASE colour with its darker lip below.
SlicedArt ButtonFace(int width, int height, Color base);
/// A rounded bar (the track or the fill of a slider, a progress bar).
SlicedArt Pill(int width, int height, Color top, Color bottom, Color outline);
/// RAYS light rays around the centre of a SIZE x SIZE texture in COLOR, fading out towards the rim: the glow
/// behind a prize.
std::shared_ptr<Texture2D> Sunburst(int size, int rays, Color color);
/// A round knob with a gloss highlight.
std::shared_ptr<Texture2D> Knob(int diameter, Color base);

/// The game's title lettering on TEXT: bold at FONTSIZE, a dark OUTLINE that grows with the size, and a soft
/// drop shadow below.
void StyleTitleText(Text& text, int fontSize, Color outline);

enum class IconKind {
  Play,
  Pause,
  Settings,
  Coin,
  Lock,
  Home,
  Retry,
  Skip,
  Video,
  SoundOn,
  SoundOff,
  Vibrate,
  Close,
  Star,
  /// A cartridge standing upright: one shot.
  Bullet,
  /// A pistol facing right: the guns.
  Gun,
  /// The lying eight: without limit.
  Infinity
};

/// An icon in a SIZE x SIZE texture: the symbol in FILL with a dark outline
/// and a small drop shadow. The coin and the star carry their own gold.
std::shared_ptr<Texture2D> Icon(IconKind kind, int size, Color fill = Color::white(),
                                Color outline = Color::FromBytes(38, 44, 64));

}  // namespace game::art
