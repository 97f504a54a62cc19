/*
 * Paints pictures in code: skies, ground, planks, stones, bombs, effects and the panels, buttons
 * and icons of the interface. Shapes are signed distance fields, negative inside, and a painter
 * turns the distance at each pixel into coverage, outlines and rims. Many public functions only
 * build an ArtKey from their arguments and hand it to Baked with a Paint function; the sky and the
 * ground are painted directly. Randomness comes from seeds, so the order of the draws is part of
 * each picture: adding or moving one changes what an existing seed looks like. Painting runs from
 * back to front, with y growing downwards.
 */
#include "platform/art/art_kit.h"

#include "platform/art/baked_art.h"
#include "platform/art/painter.h"
#include "platform/base/random.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace game::art {
namespace {

inline constexpr float PI = 3.14159265358979f;

// A soft step from 0 to 1 that is flat at both ends. Smooth(0.2, 1.0, 0.4) has t = 0.25 and gives
// 0.0625 * 2.5 = 0.156. The edges must differ, as their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

std::shared_ptr<Texture2D> NewTexture(int width, int height) { return std::make_shared<Texture2D>(width, height); }

/// Coverage of a signed distance for one pixel.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

/// Round grains scattered on a grid of CELL pixels, one cell in (1 - DENSITY)
/// holding one: answers the grain's coverage at P and, in LIGHT, whether it is a light one.
float Speck(const Noise& noise, Vector2 p, float cell, float density, bool& light) {
  const int cx = static_cast<int>(std::floor(p.x / cell)), cy = static_cast<int>(std::floor(p.y / cell));
  const float h = noise.Hash(cx, cy);
  // The share of cells with a grain is about the density itself: at 0.1 a hash must reach 0.9, and
  // above 0.96 the grain is a light one, roughly four in ten of them. The light flag is written
  // only when there is a grain, so callers start it at false.
  if (h < 1.0f - density) return 0.0f;
  light = h > 1.0f - density * 0.4f;
  // Hashing the cell with its coordinates swapped or shifted gives further values without another
  // noise source. The centre moves by at most a quarter of a cell, and the radius is 0.2 to 0.4 of
  // one: 1.2 to 2.4 pixels for a cell of 6.
  const Vector2 centre{(cx + 0.5f + (noise.Hash(cy, cx) - 0.5f) * 0.5f) * cell,
                       (cy + 0.5f + (noise.Hash(cx + 7, cy) - 0.5f) * 0.5f) * cell};
  const float radius = cell * (0.2f + 0.2f * noise.Hash(cx + 3, cy + 5));
  return Coverage(Vector2::Distance(p, centre) - radius);
}

/// A cloud: overlapping puffs on a flat base, with a faint shadow below.
void PaintCloud(Painter& painter, Vector2 centre, float size, RandomSource& random, float alpha) {
  Shape cloud = Shape::RoundedRect(centre + Vector2{-size * 0.9f, -size * 0.05f},
                                   centre + Vector2{size * 0.9f, size * 0.28f}, size * 0.16f);
  const int puffs = 4 + random.Range(0, 3);
  for (int i = 0; i < puffs; ++i) {
    const float t = (i + 0.5f) / puffs;
    const float x = centre.x + (t - 0.5f) * size * 1.5f;
    // The sine makes the middle puffs the largest. With 4 puffs, t is 0.125, 0.375, 0.625 and
    // 0.875, so before the random factor the outer radii are 0.34 of the size and the inner ones
    // 0.46.
    const float r = size * (0.26f + 0.22f * std::sin(t * PI)) * random.Range(0.85f, 1.15f);
    cloud = cloud.Union(Shape::Circle({x, centre.y - r * 0.35f}, r));
  }
  // The shadow is the same outline moved down and painted first, so the cloud then hides all of it
  // but a thin band below.
  painter.Fill(cloud.Translate({0, size * 0.08f}), Color(0.55f, 0.72f, 0.88f, 0.25f * alpha));
  const float top = centre.y - size * 0.6f;
  const float bottom = centre.y + size * 0.3f;
  painter.Fill(cloud, [&](Vector2 p, float) {
    const float t = std::clamp((p.y - top) / (bottom - top), 0.0f, 1.0f);
    return Color::Lerp(Color(1, 1, 1, alpha), Color(0.86f, 0.93f, 1.0f, alpha), t);
  });
}

/// Rolling hills along the bottom of a backdrop: a silhouette of summed waves.
void PaintHills(Painter& painter, int width, int height, float baseline, float amplitude, float wavelength,
                const Color& top, const Color& bottom, std::uint64_t seed) {
  RandomSource random(seed);
  // The weights 0.6 and 0.4 add up to 1, so the ridge stays within the amplitude of the baseline,
  // and the gradient can start at the highest possible crest. The second wave's factor of 0.47
  // keeps the two from falling into step.
  const float phase1 = random.Range(0.0f, 6.28f), phase2 = random.Range(0.0f, 6.28f);
  std::vector<Vector2> outline;
  // The outline runs 10 pixels past the sides and the bottom, so only the wavy edge of the polygon
  // is seen in the picture.
  outline.push_back({-10.0f, static_cast<float>(height) + 10.0f});
  for (int x = -10; x <= width + 10; x += 8) {
    const float fx = static_cast<float>(x);
    const float y = baseline - amplitude * (0.6f * std::sin(fx / wavelength * 2 * PI + phase1) +
                                            0.4f * std::sin(fx / (wavelength * 0.47f) * 2 * PI + phase2));
    outline.push_back({fx, y});
  }
  outline.push_back({static_cast<float>(width) + 10.0f, static_cast<float>(height) + 10.0f});
  // Most of a backdrop is far above or below the hills' edge: an exact
  // polygon distance at every pixel was most of the cost of a cold start.
  painter.FillGradientExactField(Shape::Polygon(outline), {0, baseline - amplitude}, top,
                                 {0, static_cast<float>(height)}, bottom);
}

/// F at pixel centres, evaluated every STEP pixels and bilinearly interpolated between.
std::vector<float> SmoothField(int width, int height, int step, const std::function<float(float, float)>& f) {
  // The two extra columns and rows give the last pixels a right and a lower neighbour. With width
  // 17 and step 8, pixel 16 lies in cell 2 and reads columns 2 and 3 of 17 / 8 + 2 = 4. F is
  // therefore also called for points beyond the picture and must accept them.
  const int gw = width / step + 2, gh = height / step + 2;
  std::vector<float> grid(static_cast<std::size_t>(gw) * gh);
  for (int j = 0; j < gh; ++j) {
    // The half pixel puts the samples on pixel centres, so a pixel whose coordinates are multiples
    // of the step gets F's own value.
    for (int i = 0; i < gw; ++i) grid[static_cast<std::size_t>(j) * gw + i] = f(i * step + 0.5f, j * step + 0.5f);
  }
  std::vector<float> out(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int j = y / step;
    const float ty = static_cast<float>(y % step) / step;
    for (int x = 0; x < width; ++x) {
      const int i = x / step;
      const float tx = static_cast<float>(x % step) / step;
      const float* row0 = &grid[static_cast<std::size_t>(j) * gw + i];
      const float* row1 = row0 + gw;
      const float top = row0[0] + (row0[1] - row0[0]) * tx;
      const float bottom = row1[0] + (row1[1] - row1[0]) * tx;
      out[static_cast<std::size_t>(y) * width + x] = top + (bottom - top) * ty;
    }
  }
  return out;
}

/// The shape's signed distance at every pixel centre. Exact within NEAR
/// pixels of the edge, where anti-aliasing and rims need it; farther in or out,
/// where only the sign and a rough depth matter, interpolated from a coarse grid.
std::vector<float> SampleField(const Shape& shape, int width, int height, float near) {
  constexpr int STEP = 8;
  std::vector<float> field = SmoothField(width, height, STEP, [&](float x, float y) { return shape.Distance({x, y}); });
  // The 12 pixels beyond NEAR are slack for judging a block by its corners: a point in an 8-pixel
  // block can lie up to 5.7 pixels from the nearest one.
  const float reach = near + STEP * 1.5f;
  for (int by = 0; by < height; by += STEP) {
    for (int bx = 0; bx < width; bx += STEP) {
      // A distance field changes by at most one per pixel, so a block whose
      // corners are all far from the edge holds no edge.
      bool far = true;
      // The far corners belong to the next blocks and are clamped at the picture's last row and
      // column, where no next block exists.
      for (int cy : {by, std::min(by + STEP, height - 1)}) {
        for (int cx : {bx, std::min(bx + STEP, width - 1)}) {
          far = far && std::fabs(field[static_cast<std::size_t>(cy) * width + cx]) > reach;
        }
      }
      if (far) continue;
      for (int y = by; y < std::min(by + STEP, height); ++y) {
        for (int x = bx; x < std::min(bx + STEP, width); ++x) {
          field[static_cast<std::size_t>(y) * width + x] = shape.Distance({x + 0.5f, y + 0.5f});
        }
      }
    }
  }
  return field;
}

/// The first pixel row inside the shape for each column, or a large number for empty columns.
std::vector<float> SurfaceRows(const std::vector<float>& field, int width, int height) {
  // The large number serves as a marker: pebbles there fail the depth test and tufts are skipped
  // as below the picture. Code that uses a row as an index or a position must rule it out first.
  std::vector<float> rows(static_cast<std::size_t>(width), 1e9f);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const float d = field[static_cast<std::size_t>(y) * width + x];
      // The limit of 0.5 is where Coverage starts to be above 0. A first pixel in row 20 with
      // distance 0.3 puts the surface at 20.8, and with -0.4 at 20.1. The search stops at the
      // first hit from above, so depth below an overhang is still measured from the top.
      if (d < 0.5f) {
        // Sub-pixel surface height from where the field crosses zero.
        rows[static_cast<std::size_t>(x)] = y + 0.5f + d;
        break;
      }
    }
  }
  return rows;
}

/// Grey pebbles with a light top and a dark rim, only where the shape is solid.
void PaintPebbles(Texture2D& texture, const std::vector<float>& field, const std::vector<float>& surface,
                  float grassDepth, std::uint64_t seed) {
  // Runs after the ground's own pixels are written and paints over them. Its random source is
  // derived from the seed apart from the others, so a change here leaves the tufts as they are.
  Painter painter(texture);
  RandomSource random(seed * 31 + 5);
  // This counts tries, not pebbles, as unsuitable places are skipped: a 512 by 256 texture gets
  // 131072 / 9000 = 14 of them.
  const int count = texture.width() * texture.height() / 9000;
  for (int i = 0; i < count; ++i) {
    const float x = random.Range(0.0f, static_cast<float>(texture.width()));
    const float y = random.Range(0.0f, static_cast<float>(texture.height()));
    const int ix = std::clamp(static_cast<int>(x), 0, texture.width() - 1);
    const int iy = std::clamp(static_cast<int>(y), 0, texture.height() - 1);
    const float r = random.Range(4.0f, 10.0f);
    // The margin holds the widest pebble: at r = 10 it reaches 16 pixels sideways and 17.5 with
    // its rim, while its centre must lie at least 20 inside the edge.
    if (field[static_cast<std::size_t>(iy) * texture.width() + ix] > -r - 10.0f) continue;
    // Keeps the pebble's top at least 6 pixels below the style's grass depth, so stones show only
    // in the dirt.
    if (y - surface[static_cast<std::size_t>(ix)] < grassDepth + r + 6.0f) continue;
    const Vector2 radii{r * random.Range(1.0f, 1.6f), r};
    const Shape pebble = Shape::Ellipse({x, y}, radii).Rotate(random.Range(-30.0f, 30.0f), {x, y});
    const float tone = random.Range(0.0f, 1.0f);
    const Color base = Color::Lerp(Color::FromBytes(150, 128, 104), Color::FromBytes(120, 104, 90), tone);
    painter.Fill(pebble.Grow(1.5f), Color::FromBytes(84, 56, 34, 200));
    painter.FillGradient(pebble, {x, y - r}, Shade(base, 0.25f), {x, y + r}, Shade(base, -0.15f));
    painter.Fill(Shape::Ellipse({x - radii.x * 0.3f, y - r * 0.4f}, {radii.x * 0.35f, r * 0.22f}),
                 Color(1, 1, 1, 0.25f));
  }
}

/// Tufts of grass standing on flat, open stretches of the top surface.
void PaintBlades(Texture2D& texture, const std::vector<float>& surface, const GroundStyle& style, std::uint64_t seed) {
  Painter painter(texture);
  RandomSource random(seed * 17 + 3);
  const int width = texture.width();
  for (float x = random.Range(4.0f, 14.0f); x < width - 6; x += random.Range(9.0f, 20.0f)) {
    const int ix = static_cast<int>(x);
    const float y = surface[static_cast<std::size_t>(ix)];
    // Columns without ground hold the large marker from SurfaceRows and are passed over here.
    if (y > texture.height()) continue;
    // Steep slopes and cliff edges get no tufts: they would hang in the air.
    const float left = surface[static_cast<std::size_t>(std::max(0, ix - 5))];
    const float right = surface[static_cast<std::size_t>(std::min(width - 1, ix + 5))];
    if (std::fabs(left - y) > 4.0f || std::fabs(right - y) > 4.0f) continue;
    const int blades = random.Range(2, 4);
    for (int b = 0; b < blades; ++b) {
      const float height = random.Range(6.0f, 14.0f);
      const float lean = random.Range(-5.0f, 5.0f);
      // The root lies 4 pixels below the surface, so the foot of the blade is sunk into the grass
      // and no gap shows where the ground slopes a little.
      const Vector2 root{x + (b - blades * 0.5f) * 4.0f, y + 4.0f};
      const Vector2 tip{root.x + lean, y - height};
      // The stroke narrows from a radius of 3.2 at the root to 0.6 at the tip, so the order of the
      // two points matters.
      const Shape blade = Shape::Capsule(root, tip, 3.2f, 0.6f);
      painter.Fill(blade.Grow(2.0f), style.grassOutline);
      painter.FillGradient(blade, tip, Shade(style.grassTop, 0.2f), root, style.grassTop);
    }
  }
}

}  // namespace

std::shared_ptr<Sprite> MakeSprite(std::shared_ptr<Texture2D> texture, float pixelsPerUnit, Vector2 pivot) {
  return Sprite::FromTexture(std::move(texture), pixelsPerUnit, pivot);
}

// Horizon is a fraction of the height measured from the top; at 0 or below there are no hills and
// the clouds may come lower. Clouds draw from the seed and the two ranges from seed + 1 and seed +
// 2, so switching the sun or the hills leaves the random shapes of the rest in place.
std::shared_ptr<Texture2D> SkyBackdrop(int width, int height, std::uint64_t seed, float horizon, Color top,
                                       Color bottom, bool withSun) {
  auto texture = NewTexture(width, height);
  Painter painter(*texture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The rectangle goes one pixel past each side so that the softened edge falls outside and the
  // border pixels are fully covered.
  painter.FillGradient(Shape::RoundedRect({-1, -1}, {w + 1, h + 1}, 0), {0, 0}, top, {0, h}, bottom);
  // A warm glow low on the horizon.
  const float glow = horizon > 0.0f ? horizon : 0.92f;
  painter.Fill(Shape::RoundedRect({0, 0}, {w, h}, 0), [&](Vector2 p, float) {
    // Distance is taken in fractions of the picture with y stretched by 1.6, which makes the glow
    // an ellipse: it fades out 0.75 of the width to the side, but 0.75 / 1.6 = 0.47 of the height
    // up or down.
    const float d = Vector2::Distance({p.x / w, p.y / h * 1.6f}, {0.5f, glow * 1.6f});
    return Color(1.0f, 0.97f, 0.86f, 0.35f * (1.0f - Smooth(0.0f, 0.75f, d)));
  });
  // The sun, high on the right, with its halo.
  const Vector2 sun{w * 0.8f, h * 0.2f};
  const float sunR = w * 0.07f;
  if (withSun) {
    painter.Fill(Shape::Circle(sun, sunR * 3.0f), [&](Vector2 p, float) {
      const float t = Vector2::Distance(p, sun) / (sunR * 3.0f);
      return Color(1.0f, 0.98f, 0.85f, 0.4f * (1.0f - t) * (1.0f - t));
    });
    painter.FillGradient(Shape::Circle(sun, sunR), sun - Vector2{0, sunR}, Color::FromBytes(255, 250, 214),
                         sun + Vector2{0, sunR}, Color::FromBytes(255, 228, 140));
  }
  RandomSource random(seed);
  // A width of 1080 gives 4 clouds. Each gets an equal column of the picture and is placed within
  // the middle 60 percent of it, which spreads them without a visible grid.
  const int clouds = std::max(2, width / 260);
  for (int i = 0; i < clouds; ++i) {
    const float size = random.Range(0.07f, 0.12f) * w;
    // Keeps cloud centres at least 0.12 of the height above the horizon: with a horizon of 0.5 the
    // lowest is at 0.38.
    const float lowest = horizon > 0.0f ? std::min(0.45f, horizon - 0.12f) : 0.45f;
    const Vector2 centre{(i + random.Range(0.2f, 0.8f)) * w / clouds, random.Range(0.08f, lowest) * h};
    PaintCloud(painter, centre, size, random, random.Range(0.75f, 0.95f));
  }
  if (horizon > 0.0f) {
    // The far, bluish range is painted first and the greener one over it, starting 0.07 of the
    // height lower, so the far crests stay visible.
    PaintHills(painter, width, height, h * horizon, h * 0.07f, w * 0.6f, Color::FromBytes(150, 200, 214),
               Color::FromBytes(186, 226, 230), seed + 1);
    PaintHills(painter, width, height, h * (horizon + 0.07f), h * 0.055f, w * 0.4f, Color::FromBytes(116, 190, 134),
               Color::FromBytes(150, 212, 150), seed + 2);
  }
  return texture;
}

// Works in passes that depend on each other: the distance field gives the surface row of each
// column, the depth below that row chooses grass or dirt, and pebbles and tufts are painted last
// over the finished pixels. The outline is in texture pixels, and pixels without coverage are left
// untouched.
std::shared_ptr<Texture2D> DirtGround(const std::vector<Vector2>& outline, int width, int height, std::uint64_t seed,
                                      const GroundStyle& style) {
  auto texture = NewTexture(width, height);
  const Shape shape = Shape::Polygon(outline);
  // The distance field is sampled once and shared by every pass below.
  const std::vector<float> field = SampleField(shape, width, height, style.outlineWidth + 8.0f);
  const std::vector<float> surface = SurfaceRows(field, width, height);
  const Noise noise(seed);
  // A second noise with another seed keeps the fine grain from following the large patches, which
  // would make the pattern look repeated.
  const Noise grain(seed ^ 0x5bd1e995);
  // Slow-changing values are computed coarsely and interpolated.
  std::vector<float> grassDepths(static_cast<std::size_t>(width));
  // One depth per column, so the grass's lower edge waves along the ground: for noise between 0
  // and 1, a style depth of 40 varies from 30 to 50.
  for (int x = 0; x < width; ++x)
    grassDepths[static_cast<std::size_t>(x)] = style.grassDepth * (0.75f + 0.5f * noise.Sample(x / 36.0f, 3.7f));
  // The patches are about a hundred pixels wide, so sampling every fourth pixel loses nothing
  // visible and saves most of the four-octave noise.
  const std::vector<float> patchField =
      SmoothField(width, height, 4, [&](float x, float y) { return noise.Fractal(x / 110.0f, y / 80.0f, 4); });
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float d = field[static_cast<std::size_t>(y) * width + x];
      const float coverage = Coverage(d);
      if (coverage <= 0.0f) continue;
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      const float depth = fy - surface[static_cast<std::size_t>(x)];
      const float grassDepth = grassDepths[static_cast<std::size_t>(x)];
      Color c;
      bool grass = depth < grassDepth;
      if (grass) {
        const float t = std::clamp(depth / grassDepth, 0.0f, 1.0f);
        c = Color::Lerp(style.grassTop, style.grassBottom, t);
        c = Shade(c, (grain.Sample(fx / 5.0f, fy / 14.0f) - 0.5f) * 0.18f);
        // The top 4 pixels blend from a bright edge into the grass colour: at depth 1 a quarter of
        // the way, at depth 4 wholly.
        if (depth < 4.0f) c = Color::Lerp(Shade(style.grassTop, 0.3f), c, depth / 4.0f);
      } else {
        const float patches = patchField[static_cast<std::size_t>(y) * width + x];
        c = Color::Lerp(style.dirtLight, style.dirtDark, Smooth(0.3f, 0.7f, patches));
        c = Shade(c, (grain.Fractal(fx / 9.0f, fy / 9.0f, 2) - 0.5f) * 0.22f);
        // Faint strata that wander with the large-scale noise.
        const float strata = std::sin((fy + patches * 60.0f) / 17.0f);
        if (strata > 0.9f) c = Shade(c, -0.07f);
        // Deeper dirt is darker.
        c = Shade(c, -0.22f * std::clamp((depth - grassDepth) / (height * 0.8f), 0.0f, 1.0f));
        // Specks: a few darker and lighter grains.
        bool lightSpeck = false;
        const float speck = Speck(noise, {fx + 0.5f, fy + 0.5f}, 6.0f, 0.1f, lightSpeck);
        if (speck > 0.0f) c = Color::Lerp(c, Shade(c, lightSpeck ? 0.25f : -0.3f), speck);
        // The soft shadow the grass casts on the dirt just below it.
        if (depth - grassDepth < 7.0f) c = Shade(c, -0.35f * (1.0f - (depth - grassDepth) / 7.0f));
      }
      // A darker rim inside the edge, then the outline itself.
      if (d > -style.outlineWidth - 6.0f)
        c = Shade(c, -0.18f * Smooth(-style.outlineWidth - 6.0f, -style.outlineWidth, d));
      const Color edge = grass ? style.grassOutline : style.outline;
      // The outline blends in over 1.5 pixels to avoid a jagged inner edge: for a width of 4, d =
      // -5 is still pure fill and d = -3.5 pure outline. It comes after all other shading, so
      // nothing tints it.
      c = Color::Lerp(c, edge, Smooth(-style.outlineWidth - 1.0f, -style.outlineWidth + 0.5f, d));
      std::uint8_t* p = texture->Pixel(x, y);
      // Coverage goes into alpha alone and the colour is not multiplied by it, so a half-covered
      // edge pixel keeps its full outline colour.
      p[0] = UnitToByte(c.r);
      p[1] = UnitToByte(c.g);
      p[2] = UnitToByte(c.b);
      p[3] = UnitToByte(coverage);
    }
  }
  PaintPebbles(*texture, field, surface, style.grassDepth, seed);
  if (style.grassBlades) PaintBlades(*texture, surface, style, seed);
  texture->MarkAllDirty();
  return texture;
}

// Builds a block with straight sides and a gently waving top and passes it to DirtGround. When
// asked for, the outline is handed out in texture pixels, the same points the picture is painted
// from. Tufts rise up to 14 pixels plus their outline above the surface, so a small topMargin can
// cut them off.
std::shared_ptr<Texture2D> DirtGroundBlock(int width, int height, std::uint64_t seed, float topMargin,
                                           std::vector<Vector2>* outline) {
  RandomSource random(seed);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float swell = std::min(h * 0.08f, 20.0f);
  const float phase = random.Range(0.0f, 6.28f);
  std::vector<Vector2> points;
  points.push_back({0, h});
  for (int i = 0; i <= 24; ++i) {
    const float x = w * i / 24.0f;
    // The wave lies between 0 and 1, so the surface stays from topMargin to topMargin + swell. For
    // a height of 300 the swell is 24 cut to 20.
    const float wave = 0.5f + 0.5f * std::sin(x / w * 2.0f * PI * 1.3f + phase);
    points.push_back({x, topMargin + swell * wave});
  }
  points.push_back({w, h});
  if (outline) *outline = points;
  return DirtGround(points, width, height, seed);
}

namespace {

std::shared_ptr<Texture2D> PaintWoodPlank(int width, int height, std::uint64_t seed) {
  auto texture = NewTexture(width, height);
  Painter painter(*texture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // A plank 40 pixels high gets 3.6; very thin or very thick ones are held at 3 and 6.
  const float outlineWidth = std::clamp(h * 0.09f, 3.0f, 6.0f);
  // Nearly square corners: the picture's outline is the plank's collider, and rounded ends
  // would leave a standing post too little flat bottom to stand on.
  const Shape plank = Shape::RoundedRect({0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, std::min(std::min(w, h) * 0.1f, 5.0f));
  const Noise noise(seed);
  RandomSource random(seed);
  const Color light = Color::FromBytes(222, 158, 88), dark = Color::FromBytes(184, 114, 56);
  // Planks more than three times as long as high always get a knot; shorter ones may have none.
  const int knots = w / h > 3.0f ? random.Range(1, 3) : random.Range(0, 2);
  std::vector<Vector2> knotCentres;
  // Items in braces are evaluated from left to right, so x takes the first draw and y the second.
  // As ordinary function arguments the two would have no fixed order, and a seed could give
  // another plank.
  for (int i = 0; i < knots; ++i) knotCentres.push_back({random.Range(0.2f, 0.8f) * w, random.Range(0.3f, 0.7f) * h});
  painter.Fill(plank, [&](Vector2 p, float d) {
    // Grain: long stretched noise bent around the knots into rings.
    float bend = 0.0f;
    for (const Vector2& k : knotCentres) {
      // Dividing x by 2.2 stretches the bend along the plank. Each knot shifts the grain by up to
      // 14, falling to about a third of that for every quarter of the height.
      const float dist = Vector2::Distance({p.x / 2.2f, p.y}, {k.x / 2.2f, k.y});
      bend += 14.0f * std::exp(-dist / (h * 0.25f));
    }
    const float n = noise.Fractal(p.x / 170.0f, p.y / 11.0f, 3);
    // The factor 24 gives 24 / (2 * PI), or nearly 4, grain lines across the height whatever the
    // plank's size; the noise and the knots' bend then push them out of straight.
    const float rings = std::sin((p.y + n * 40.0f + bend) / h * 24.0f + n * 6.0f);
    Color c = Color::Lerp(light, dark, Smooth(0.25f, 0.75f, noise.Fractal(p.x / 80.0f, p.y / 30.0f, 2)));
    c = Shade(c, -0.16f * Smooth(0.55f, 1.0f, rings));
    c = Shade(c, (noise.Sample(p.x / 3.0f, p.y / 1.5f) - 0.5f) * 0.08f);
    for (const Vector2& k : knotCentres) {
      // Here y is stretched instead, so the dark knot is wider than it is high: solid up to 0.06
      // of the height from its centre and gone at 0.14.
      const float dist = Vector2::Distance({p.x, p.y * 1.6f}, {k.x, k.y * 1.6f});
      const float knot = 1.0f - Smooth(h * 0.06f, h * 0.14f, dist);
      c = Color::Lerp(c, Color::FromBytes(128, 72, 34), knot * 0.85f);
    }
    // Bevel: light along the top edge, shadow along the bottom.
    const float rim = Smooth(-outlineWidth - 7.0f, -outlineWidth, d);
    c = p.y < h * 0.5f ? Color::Lerp(c, Shade(c, 0.3f), rim) : Color::Lerp(c, Shade(c, -0.25f), rim);
    // The outline is mixed in last, over grain, knots and bevel, within a band of 1.4 pixels.
    return Color::Lerp(c, Color::FromBytes(92, 50, 22), Smooth(-outlineWidth - 0.8f, -outlineWidth + 0.6f, d));
  });
  // Nails near both ends.
  const float nailR = std::clamp(h * 0.075f, 2.5f, 7.0f);
  for (const float x : {h * 0.42f, w - h * 0.42f}) {
    // The test does not depend on x, so a plank gets both nails or neither. At the limit of 1.6
    // heights the nails are 1.6 - 0.84 = 0.76 of a height apart; on shorter planks they would
    // crowd together.
    if (w < h * 1.6f) break;
    const Vector2 c{x, h * 0.5f};
    painter.Fill(Shape::Circle(c, nailR + 1.5f), Color::FromBytes(90, 52, 26));
    painter.FillGradient(Shape::Circle(c, nailR), c - Vector2{nailR, nailR}, Color::FromBytes(214, 218, 224),
                         c + Vector2{nailR, nailR}, Color::FromBytes(120, 126, 136));
  }
  return texture;
}

}  // namespace

// The key names the kind of picture and carries each argument the painting depends on. StoneBlock
// takes the same three arguments, so the name tells them apart, and a new parameter must join the
// key or different planks would share one.
std::shared_ptr<Texture2D> WoodPlank(int width, int height, std::uint64_t seed) {
  return Baked(ArtKey("WoodPlank").Add(width).Add(height).Add(seed),
               [&] { return PaintWoodPlank(width, height, seed); });
}

namespace {

/// Cracks: short random walks from the rim inwards, dark with a light lip below.
void PaintCracks(Painter& painter, const Shape& stone, Vector2 centre, float size, RandomSource& random) {
  const int cracks = random.Range(2, 5);
  for (int i = 0; i < cracks; ++i) {
    const float angle = random.Range(0.0f, 2.0f * PI);
    // Cracks start 0.55 of the given size from the centre. A round stone passes 1.4 radii, so they
    // begin at 0.77 of its radius; a slab passes 1.1 of its shorter side, which can lie outside
    // the stone, and the clipping below trims that part.
    Vector2 p = centre + Vector2{std::cos(angle), std::sin(angle)} * size * 0.55f;
    Vector2 heading = (centre - p).Normalized();
    const int steps = random.Range(3, 6);
    float width = std::max(1.5f, size * 0.022f);
    for (int s = 0; s < steps; ++s) {
      const float turn = random.Range(-0.7f, 0.7f);
      // Turns the heading by up to 0.7 radians either way at each step. Rotation keeps its length,
      // so the step lengths depend only on the size and the random factor.
      heading = Vector2{heading.x * std::cos(turn) - heading.y * std::sin(turn),
                        heading.x * std::sin(turn) + heading.y * std::cos(turn)};
      const Vector2 next = p + heading * size * random.Range(0.07f, 0.13f);
      // Shrinking the stone by 6 pixels keeps the cracks off its outline.
      const Shape inside = stone.Grow(-6.0f);
      // The light lip lies slightly right and below and is painted first, so the dark stroke
      // leaves only its edge showing.
      painter.Fill(Shape::Capsule(p + Vector2{0.8f, 1.2f}, next + Vector2{0.8f, 1.2f}, width * 0.6f).Intersect(inside),
                   Color(1, 1, 1, 0.35f));
      painter.Fill(Shape::Capsule(p, next, width, width * 0.7f).Intersect(inside), Color::FromBytes(62, 66, 74, 230));
      p = next;
      width *= 0.8f;
    }
  }
}

/// Stone paint: mottled grey lit from the top-left, with an outline.
Painter::Paint StonePaint(const Noise& noise, Vector2 centre, float outlineWidth) {
  // The returned paint holds the noise by reference, while the centre and the width are copied. It
  // must not be kept longer than the noise it was made with; both callers use it up in the same
  // function.
  return [&noise, centre, outlineWidth](Vector2 p, float d) {
    const float n = noise.Fractal(p.x / 60.0f, p.y / 60.0f, 4);
    Color c = Color::Lerp(Color::FromBytes(176, 184, 194), Color::FromBytes(128, 136, 148), Smooth(0.3f, 0.7f, n));
    c = Shade(c, (noise.Fractal(p.x / 14.0f, p.y / 14.0f, 2) - 0.5f) * 0.16f);
    bool lightSpeck = false;
    const float speck = Speck(noise, p, 7.0f, 0.12f, lightSpeck);
    if (speck > 0.0f) c = Color::Lerp(c, Shade(c, lightSpeck ? 0.2f : -0.22f), speck);
    const Vector2 toward = (p - centre).Normalized();
    // Measures how far the pixel lies towards the top-left: 1 in that direction from the centre, 0
    // across it and -1 at the bottom-right. The result brightens or darkens only the 12-pixel rim,
    // so the face keeps its mottling.
    const float light = -(toward.x + toward.y) * 0.7071f;
    const float rim = Smooth(-outlineWidth - 12.0f, -outlineWidth, d);
    c = Color::Lerp(c, light > 0 ? Shade(c, 0.35f * light) : Shade(c, 0.4f * light), rim);
    return Color::Lerp(c, Color::FromBytes(56, 62, 72), Smooth(-outlineWidth - 0.8f, -outlineWidth + 0.6f, d));
  };
}

}  // namespace

namespace {

std::shared_ptr<Texture2D> PaintStoneBlock(int width, int height, std::uint64_t seed) {
  auto texture = NewTexture(width, height);
  Painter painter(*texture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Noise noise(seed);
  const float outlineWidth = std::clamp(std::min(w, h) * 0.05f, 3.0f, 6.0f);
  // Slightly rounded: the outline is the slab's collider, and a standing slab needs its flat foot.
  const Shape box = Shape::RoundedRect({0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, std::min(std::min(w, h) * 0.08f, 6.0f));
  // The rim wobbles a little so the slab looks hewn, staying inside the texture.
  const Shape stone(
      [box, &noise](Vector2 p) {
        // With noise between 0 and 1 this adds 0 to 3 to the distance, so the hewn edge is only
        // ever cut inwards, by up to 3 pixels. That is why the box's own bounds can be given for
        // the new shape.
        return box.Distance(p) + 1.5f + (noise.Sample(p.x / 18.0f, p.y / 18.0f) - 0.5f) * 3.0f;
      },
      box.boundsMin(), box.boundsMax());
  const Vector2 centre{w * 0.5f, h * 0.5f};
  painter.Fill(stone, StonePaint(noise, centre, outlineWidth));
  RandomSource random(seed);
  PaintCracks(painter, stone, centre, std::min(w, h) * 1.1f, random);
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> StoneBlock(int width, int height, std::uint64_t seed) {
  return Baked(ArtKey("StoneBlock").Add(width).Add(height).Add(seed),
               [&] { return PaintStoneBlock(width, height, seed); });
}

namespace {

std::shared_ptr<Texture2D> PaintStoneRound(int diameter, std::uint64_t seed) {
  auto texture = NewTexture(diameter, diameter);
  Painter painter(*texture);
  const float r = diameter * 0.5f;
  const Vector2 centre{r, r};
  const Noise noise(seed);
  const float outlineWidth = std::clamp(diameter * 0.04f, 3.0f, 6.0f);
  const Shape stone(
      [centre, r, &noise](Vector2 p) {
        const Vector2 q = p - centre;
        const float angle = std::atan2(q.y, q.x);
        // Noise is read on a circle around (5, 5), not along the angle, so the outline closes
        // smoothly where atan2 jumps from PI to -PI. The wobble is at most 0.06 of the radius
        // either way, so the stone reaches between 0.87 and 0.99 of it and fits the texture.
        const float wobble =
            (noise.Sample(std::cos(angle) * 2.0f + 5.0f, std::sin(angle) * 2.0f + 5.0f) - 0.5f) * r * 0.12f;
        return q.Magnitude() - (r * 0.93f + wobble);
      },
      {0, 0}, {static_cast<float>(diameter), static_cast<float>(diameter)});
  painter.Fill(stone, StonePaint(noise, centre, outlineWidth));
  RandomSource random(seed);
  PaintCracks(painter, stone, centre, r * 1.4f, random);
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> StoneRound(int diameter, std::uint64_t seed) {
  return Baked(ArtKey("StoneRound").Add(diameter).Add(seed), [&] { return PaintStoneRound(diameter, seed); });
}

namespace {

// The picture is a third taller than wide to make room for the fuse: a diameter of 96 gives 128
// rows. The fuse is painted first, then the ball, and the cap last, hiding the joint between the
// two.
std::shared_ptr<Texture2D> PaintBomb(int diameter, std::uint64_t seed) {
  const int height = diameter + diameter / 3;
  auto texture = NewTexture(diameter, height);
  Painter painter(*texture);
  const float d = static_cast<float>(diameter);
  const float r = d * 0.42f;
  // The ball's radius of 0.42 and the outline of 0.045 add up to less than half the width. The gap
  // of 0.06 below also holds the outline: at 96 it ends about 1.4 pixels above the bottom.
  const Vector2 c{d * 0.5f, height - r - d * 0.06f};
  const float ow = std::max(2.0f, d * 0.045f);
  const Color outline = Color::FromBytes(20, 20, 28);
  // Fuse: a curl of rope rising from the cap, its tip glowing.
  RandomSource random(seed);
  const Vector2 capTop = c + Vector2{r * 0.45f, -r * 0.95f};
  const Vector2 bend = capTop + Vector2{d * 0.1f, -d * 0.12f};
  // This is the one random draw, so seeds differ only in how far the fuse's tip leans.
  const Vector2 tip = bend + Vector2{-d * random.Range(0.02f, 0.08f), -d * 0.1f};
  const Shape fuse = Shape::Capsule(capTop, bend, d * 0.035f).Union(Shape::Capsule(bend, tip, d * 0.03f));
  painter.Fill(fuse.Grow(ow * 0.7f), outline);
  painter.Fill(fuse, Color::FromBytes(214, 180, 120));
  painter.Fill(Shape::Circle(tip, d * 0.09f), Color(1.0f, 0.8f, 0.3f, 0.45f));
  painter.Fill(Shape::Circle(tip, d * 0.045f), Color::FromBytes(255, 236, 150));
  // The ball, lit from the top-left.
  painter.Fill(Shape::Circle(c, r + ow), outline);
  painter.Fill(Shape::Circle(c, r), [&](Vector2 p, float) {
    const Vector2 q = (p - c) / r;
    // The light is full at a point up and left of the centre and falls with the distance in ball
    // radii; at the opposite rim, about 1.6 away, it is clamped to 0. Squaring it in the mix
    // gathers the shine.
    const float light = std::clamp(1.0f - Vector2::Distance(q, {-0.4f, -0.45f}) * 0.8f, 0.0f, 1.0f);
    return Color::Lerp(Color::FromBytes(38, 40, 52), Color::FromBytes(110, 118, 140), light * light);
  });
  painter.Fill(Shape::Ellipse(c + Vector2{-r * 0.38f, -r * 0.45f}, {r * 0.22f, r * 0.13f}).Rotate(-35.0f, c),
               Color(1, 1, 1, 0.55f));
  // The brass cap the fuse comes out of.
  const Shape cap =
      Shape::RoundedRect(c + Vector2{r * 0.12f, -r * 1.12f}, c + Vector2{r * 0.72f, -r * 0.78f}, r * 0.08f)
          .Rotate(30.0f, c + Vector2{r * 0.42f, -r * 0.95f});
  painter.Fill(cap.Grow(ow * 0.8f), outline);
  painter.FillGradient(cap, c + Vector2{0, -r * 1.1f}, Color::FromBytes(250, 206, 100), c + Vector2{0, -r * 0.8f},
                       Color::FromBytes(190, 130, 40));
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> Bomb(int diameter, std::uint64_t seed) {
  return Baked(ArtKey("Bomb").Add(diameter).Add(seed), [&] { return PaintBomb(diameter, seed); });
}

namespace {

std::shared_ptr<Texture2D> PaintContactShadow(int width, int height) {
  auto texture = NewTexture(width, height);
  Painter painter(*texture);
  const Vector2 c{width * 0.5f, height * 0.5f};
  // The centre doubles as the radii, since both are half the width and half the height, so the
  // ellipse just fills the texture. Alpha falls from 0.45 to 0 at the rim and no edge is seen.
  painter.Fill(Shape::Ellipse(c, c), [&](Vector2 p, float) {
    const float q = std::sqrt(((p.x - c.x) / c.x) * ((p.x - c.x) / c.x) + ((p.y - c.y) / c.y) * ((p.y - c.y) / c.y));
    return Color(0.1f, 0.08f, 0.12f, 0.45f * (1.0f - Smooth(0.2f, 1.0f, q)));
  });
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> ContactShadow(int width, int height) {
  return Baked(ArtKey("ContactShadow").Add(width).Add(height), [&] { return PaintContactShadow(width, height); });
}

namespace {

std::shared_ptr<Texture2D> PaintSoftGlow(int size) {
  auto texture = NewTexture(size, size);
  const float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = std::sqrt((x + 0.5f - r) * (x + 0.5f - r) + (y + 0.5f - r) * (y + 0.5f - r)) / r;
      const float core = 1.0f - Smooth(0.0f, 0.35f, d);
      // The corners lie more than one radius from the centre, where 1 - d is negative; without the
      // max its square would light them up again.
      const float halo = std::pow(std::max(0.0f, 1.0f - d), 2.0f);
      std::uint8_t* p = texture->Pixel(x, y);
      // The pixels are white even where alpha is 0, so filtering between neighbours brings in no
      // dark fringe.
      p[0] = p[1] = p[2] = 255;
      p[3] = UnitToByte(0.55f * halo + 0.45f * core);
    }
  }
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> SoftGlow(int size) {
  return Baked(ArtKey("SoftGlow").Add(size), [&] { return PaintSoftGlow(size); });
}

namespace {

std::shared_ptr<Texture2D> PaintSmokePuff(int size, std::uint64_t seed) {
  auto texture = NewTexture(size, size);
  Painter painter(*texture);
  const float s = static_cast<float>(size);
  RandomSource random(seed);
  const Noise noise(seed);
  Shape puff = Shape::Circle({s * 0.5f, s * 0.55f}, s * 0.3f);
  for (int i = 0; i < 5; ++i) {
    // 1.2566 is a fifth of a full turn: five puffs ring the middle one, each shifted a little.
    const float a = i * 1.2566f + random.Range(-0.3f, 0.3f);
    puff = puff.Union(Shape::Circle({s * (0.5f + 0.17f * std::cos(a)), s * (0.52f + 0.15f * std::sin(a))},
                                    s * random.Range(0.17f, 0.23f)));
  }
  // The shape is filled a little larger than the puff so that the fade has room. Alpha is full up
  // to 1.5 soft widths inside that larger outline and down to about 0.16 on it.
  const float soft = s * 0.08f;
  painter.Fill(puff.Grow(soft), [&](Vector2 p, float d) {
    // A feathered rim: full inside, fading over the outer band.
    const float edge = 1.0f - Smooth(-soft, soft, d + soft * 0.5f);
    const float shade =
        0.78f + 0.22f * (1.0f - p.y / s) + (noise.Fractal(p.x / (s * 0.18f), p.y / (s * 0.18f), 3) - 0.5f) * 0.25f;
    return Color(shade, shade, shade, edge);
  });
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> SmokePuff(int size, std::uint64_t seed) {
  return Baked(ArtKey("SmokePuff").Add(size).Add(seed), [&] { return PaintSmokePuff(size, seed); });
}

namespace {

std::shared_ptr<Texture2D> PaintDebris(int size, std::uint64_t seed) {
  auto texture = NewTexture(size, size);
  Painter painter(*texture);
  const float s = static_cast<float>(size);
  RandomSource random(seed);
  std::vector<Vector2> points;
  const int corners = random.Range(5, 8);
  for (int i = 0; i < corners; ++i) {
    // With 8 corners they are 0.785 radians apart, and two neighbours can approach by at most 0.5,
    // so the corners keep their order and the outline does not cross itself. The radius of at most
    // 0.4, plus 0.05 for the outline, stays within the texture.
    const float a = i * 2.0f * PI / corners + random.Range(-0.25f, 0.25f);
    const float r = s * random.Range(0.28f, 0.4f);
    points.push_back({s * 0.5f + r * std::cos(a), s * 0.5f + r * std::sin(a)});
  }
  const Shape chunk = Shape::Polygon(points);
  painter.Fill(chunk.Grow(s * 0.05f), Color(0.25f, 0.25f, 0.25f, 1));
  painter.FillGradient(chunk, {0, s * 0.2f}, Color::white(), {0, s * 0.8f}, Color(0.7f, 0.7f, 0.7f, 1));
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> Debris(int size, std::uint64_t seed) {
  return Baked(ArtKey("Debris").Add(size).Add(seed), [&] { return PaintDebris(size, seed); });
}

// UI ------------------------------------------------------------------------

Image* AddSliced(RectTransform& element, const SlicedArt& art) {
  // A sliced image keeps its borders at their own size and stretches the middle, so a small
  // picture can serve a large element without distorting its corners. The image is returned so
  // that callers can go on setting it up.
  Image* image = AddImage(element, art.sprite);
  image->type = Image::Type::Sliced;
  image->border = art.border;
  return image;
}

namespace {

// The panel's drop shadow below, its outline and the room at its sides, in pixels.
constexpr float PANEL_SHADOW = 12.0f;
constexpr float PANEL_OUTLINE = 6.0f;
constexpr float PANEL_SIDE = 8.0f;

std::shared_ptr<Texture2D> PaintPanel(int width, int height, float radius, Color top, Color bottom, Color outline) {
  auto texture = NewTexture(width, height);
  Painter painter(*texture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float shadow = PANEL_SHADOW, outlineWidth = PANEL_OUTLINE, side = PANEL_SIDE;
  const Shape body = Shape::RoundedRect({side, side * 0.5f}, {w - side, h - shadow}, radius);
  painter.Shadow(body, {0, 7}, 9.0f, Color(0.05f, 0.05f, 0.15f, 0.35f));
  painter.Fill(body, outline);
  // Filling the whole body with the outline colour and then the shrunken body over it leaves a
  // 6-pixel ring as the outline.
  const Shape inner = body.Grow(-outlineWidth);
  painter.FillGradient(inner, {0, side}, top, {0, h - shadow}, bottom);
  // A soft sheen over the top third.
  painter.Fill(inner.Intersect(Shape::RoundedRect({0, 0}, {w, side + (h - shadow) * 0.33f}, 0)), Color(1, 1, 1, 0.10f));
  painter.Stroke(inner.Grow(-3.0f), 2.0f, Color(1, 1, 1, 0.22f));
  return texture;
}

}  // namespace

SlicedArt Panel(int width, int height, float radius, Color top, Color bottom, Color outline) {
  auto texture = Baked(ArtKey("Panel").Add(width).Add(height).Add(radius).Add(top).Add(bottom).Add(outline),
                       [&] { return PaintPanel(width, height, radius, top, bottom, outline); });
  // The border must hold the side room, the outline and the full corner curve, plus 2 pixels to
  // spare: radius 48 gives 64, and 76 on the side of the drop shadow. The constants are shared
  // with PaintPanel, so the two change together. The picture has to be larger than its borders:
  // 200 by 200 leaves 72 by 60 to stretch.
  const float m = radius + PANEL_OUTLINE + PANEL_SIDE + 2.0f;
  return {MakeSprite(std::move(texture), 100.0f), {m, m + PANEL_SHADOW, m, m}};
}

namespace {

// The face's room at its sides, its drop shadow below and its outline, in pixels.
constexpr float BUTTON_SIDE = 6.0f;
constexpr float BUTTON_SHADOW = 8.0f;
constexpr float BUTTON_OUTLINE = 5.0f;
// The lip and the radius are functions because both the painting and the border in ButtonFace need
// the same values. A height of 100 gives a lip of 9 and a radius of 28; the lip stops growing at
// 14 and the radius at 40.
float ButtonLip(float height) { return std::clamp(height * 0.09f, 6.0f, 14.0f); }
float ButtonRadius(float height) { return std::min(height * 0.28f, 40.0f); }

std::shared_ptr<Texture2D> PaintButtonFace(int width, int height, Color base) {
  auto texture = NewTexture(width, height);
  Painter painter(*texture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float side = BUTTON_SIDE, lip = ButtonLip(h), shadow = BUTTON_SHADOW, outlineWidth = BUTTON_OUTLINE;
  const float radius = ButtonRadius(h);
  const Shape whole = Shape::RoundedRect({side, side * 0.5f}, {w - side, h - shadow}, radius);
  // The face ends one lip above the body, so the darker body shows below it as the button's
  // thickness. At a height of 100 the body ends at 92 and the face at 83.
  const Shape face = Shape::RoundedRect({side, side * 0.5f}, {w - side, h - shadow - lip}, radius);
  const Color outline = Shade(base, -0.62f);
  painter.Shadow(whole, {0, 5}, 6.0f, Color(0.05f, 0.05f, 0.15f, 0.35f));
  painter.Fill(whole, outline);
  painter.Fill(whole.Grow(-outlineWidth), Shade(base, -0.3f));
  const Shape faceInner = face.Grow(-outlineWidth);
  painter.FillGradient(faceInner, {0, side}, Shade(base, 0.28f), {0, h - shadow - lip}, base);
  // Gloss across the upper half of the face.
  const float glossBottom = side + (h - shadow - lip - side) * 0.48f;
  painter.Fill(faceInner.Intersect(Shape::RoundedRect({0, 0}, {w, glossBottom}, 0)).Grow(-3.0f), Color(1, 1, 1, 0.22f));
  painter.Fill(Shape::Capsule({side + radius * 0.9f, side + outlineWidth + 6.0f},
                              {side + radius * 1.6f, side + outlineWidth + 6.0f}, std::max(2.0f, h * 0.03f)),
               Color(1, 1, 1, 0.6f));
  return texture;
}

}  // namespace

SlicedArt ButtonFace(int width, int height, Color base) {
  auto texture = Baked(ArtKey("ButtonFace").Add(width).Add(height).Add(base),
                       [&] { return PaintButtonFace(width, height, base); });
  const float h = static_cast<float>(height);
  // At a height of 100 the border is 28 + 5 + 6 + 2 = 41, and 41 + 8 + 9 = 58 on the side with the
  // shadow and the lip, so neither is stretched with the middle.
  const float m = ButtonRadius(h) + BUTTON_OUTLINE + BUTTON_SIDE + 2.0f;
  return {MakeSprite(std::move(texture), 100.0f), {m, m + BUTTON_SHADOW + ButtonLip(h), m, m}};
}

// Outline and shadow grow with the font in whole pixels and never drop below 2: size 96 gives 96 /
// 9 = 10 and 96 / 12 = 8. The offset is negative because y grows upwards here, unlike in the
// textures. The text's own colour is left as it is.
void StyleTitleText(Text& text, int fontSize, Color outline) {
  text.fontSize = fontSize;
  text.bold = true;
  text.outlineWidth = std::max(2, fontSize / 9);
  text.outlineColor = outline;
  text.shadowOffset = {0, -static_cast<float>(std::max(2, fontSize / 12))};
  text.shadowColor = Color(0.05f, 0.05f, 0.15f, 0.5f);
}

namespace {

std::shared_ptr<Texture2D> PaintPill(int width, int height, Color top, Color bottom, Color outline) {
  auto texture = NewTexture(width, height);
  Painter painter(*texture);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float outlineWidth = std::clamp(h * 0.12f, 2.0f, 5.0f);
  // A radius of half the height makes the ends half circles. The half-pixel inset leaves room for
  // the softened edge.
  const Shape pill = Shape::RoundedRect({0.5f, 0.5f}, {w - 0.5f, h - 0.5f}, h * 0.5f);
  painter.Fill(pill, outline);
  const Shape inner = pill.Grow(-outlineWidth);
  painter.FillGradient(inner, {0, outlineWidth}, top, {0, h - outlineWidth}, bottom);
  painter.Fill(inner.Intersect(Shape::RoundedRect({0, 0}, {w, h * 0.45f}, 0)).Grow(-2.0f), Color(1, 1, 1, 0.18f));
  return texture;
}

}  // namespace

SlicedArt Pill(int width, int height, Color top, Color bottom, Color outline) {
  auto texture = Baked(ArtKey("Pill").Add(width).Add(height).Add(top).Add(bottom).Add(outline),
                       [&] { return PaintPill(width, height, top, bottom, outline); });
  // The side borders take in a whole round end and one pixel more, so only the straight part is
  // stretched: 29 for a pill 56 high.
  const float m = static_cast<float>(height) * 0.5f + 1.0f;
  return {MakeSprite(std::move(texture), 100.0f), {m, m, m, m}};
}

namespace {

std::shared_ptr<Texture2D> PaintSunburst(int size, int rays, Color color) {
  auto texture = NewTexture(size, size);
  Painter painter(*texture);
  const float half = static_cast<float>(size) * 0.5f;
  const Vector2 centre{half, half};
  // At least 3 rays are drawn, whatever is asked for. With 12, a sector is 30 degrees and each ray
  // takes 15 of them.
  const int count = std::max(3, rays);
  const float step = 2.0f * PI / static_cast<float>(count);
  Shape wedges = Shape::Circle(centre, half * 0.08f);
  for (int i = 0; i < count; ++i) {
    // Each ray fills half its sector, so rays and gaps alternate evenly.
    const float a = step * static_cast<float>(i), b = a + step * 0.5f;
    wedges = wedges.Union(Shape::Polygon({centre, centre + Vector2{std::cos(a), std::sin(a)} * half,
                                          centre + Vector2{std::cos(b), std::sin(b)} * half}));
  }
  painter.Fill(wedges, [&](Vector2 p, float) {
    // Alpha falls with the square of the remaining distance, a quarter at half way and 0 at the
    // rim, so the straight outer edges of the wedges do not show.
    const float t = std::min(1.0f, Vector2::Distance(p, centre) / half);
    return Color(color.r, color.g, color.b, color.a * (1.0f - t) * (1.0f - t));
  });
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> Sunburst(int size, int rays, Color color) {
  return Baked(ArtKey("Sunburst").Add(size).Add(rays).Add(color), [&] { return PaintSunburst(size, rays, color); });
}

namespace {

std::shared_ptr<Texture2D> PaintKnob(int diameter, Color base) {
  auto texture = NewTexture(diameter, diameter);
  Painter painter(*texture);
  const float r = diameter * 0.5f;
  // The knob is smaller than the texture and sits 2 pixels high to leave room for its shadow. At a
  // diameter of 130 the circle has a radius of 61 around y = 63, so it covers rows 2 to 124 and
  // keeps 6 below.
  const Vector2 c{r, r - 2.0f};
  const float outlineWidth = std::clamp(diameter * 0.07f, 2.0f, 6.0f);
  painter.Shadow(Shape::Circle(c, r - 5.0f), {0, 3}, 3.0f, Color(0.05f, 0.05f, 0.15f, 0.4f));
  painter.Fill(Shape::Circle(c, r - 4.0f), Shade(base, -0.6f));
  painter.FillGradient(Shape::Circle(c, r - 4.0f - outlineWidth), c - Vector2{0, r}, Shade(base, 0.4f),
                       c + Vector2{0, r}, Shade(base, -0.1f));
  painter.Fill(Shape::Ellipse(c - Vector2{0, r * 0.35f}, {r * 0.45f, r * 0.22f}), Color(1, 1, 1, 0.45f));
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> Knob(int diameter, Color base) {
  return Baked(ArtKey("Knob").Add(diameter).Add(base), [&] { return PaintKnob(diameter, base); });
}

namespace {

/// The symbol of an icon in a unit square (0..1, Y down), scaled to S pixels.
Shape IconShape(IconKind kind, float s) {
  // Positions and widths alike are fractions of the icon's size, so a symbol keeps its proportions
  // at any size.
  auto P = [s](float x, float y) { return Vector2{x * s, y * s}; };
  switch (kind) {
    case IconKind::Play:
      // Growing a shape moves its edge outwards evenly, which also rounds its sharp corners.
      return Shape::Polygon({P(0.36f, 0.26f), P(0.36f, 0.74f), P(0.74f, 0.5f)}).Grow(s * 0.06f);
    case IconKind::Pause:
      return Shape::RoundedRect(P(0.28f, 0.22f), P(0.44f, 0.78f), s * 0.05f)
          .Union(Shape::RoundedRect(P(0.56f, 0.22f), P(0.72f, 0.78f), s * 0.05f));
    case IconKind::Settings: {
      // One tooth is drawn at the top and turned in steps of 45 degrees. It reaches down to 0.3
      // while the disc's top is at 0.23, so the overlap leaves no gap.
      Shape gear = Shape::Circle(P(0.5f, 0.5f), s * 0.27f);
      for (int i = 0; i < 8; ++i) {
        gear =
            gear.Union(Shape::RoundedRect(P(0.44f, 0.13f), P(0.56f, 0.3f), s * 0.03f).Rotate(i * 45.0f, P(0.5f, 0.5f)));
      }
      return gear.Subtract(Shape::Circle(P(0.5f, 0.5f), s * 0.11f));
    }
    case IconKind::Lock: {
      const Shape body = Shape::RoundedRect(P(0.24f, 0.44f), P(0.76f, 0.86f), s * 0.08f);
      const Shape shackle =
          Shape::Ring(P(0.5f, 0.42f), s * 0.17f, s * 0.09f).Intersect(Shape::RoundedRect(P(0, 0), P(1, 0.46f), 0));
      // The ring's stroke, centred at 0.5 - 0.17 = 0.33 and 0.09 wide, spans 0.285 to 0.375, just
      // the width of a leg. The legs carry the arch down into the body, so a change to the ring
      // needs the same change here.
      const Shape legs = Shape::RoundedRect(P(0.285f, 0.4f), P(0.375f, 0.5f), 0)
                             .Union(Shape::RoundedRect(P(0.625f, 0.4f), P(0.715f, 0.5f), 0));
      const Shape keyhole =
          Shape::Circle(P(0.5f, 0.6f), s * 0.055f)
              .Union(Shape::Polygon({P(0.47f, 0.62f), P(0.53f, 0.62f), P(0.55f, 0.74f), P(0.45f, 0.74f)}));
      // The keyhole is cut out last; a part added afterwards could fill it again.
      return body.Union(shackle).Union(legs).Subtract(keyhole);
    }
    case IconKind::Home: {
      const Shape roof = Shape::Polygon({P(0.5f, 0.16f), P(0.86f, 0.5f), P(0.14f, 0.5f)}).Grow(s * 0.035f);
      const Shape house = Shape::RoundedRect(P(0.25f, 0.44f), P(0.75f, 0.84f), s * 0.04f);
      // The door reaches below the house's bottom at 0.84, so the cut opens fully downwards and
      // its lower rounded corners fall outside.
      const Shape door = Shape::RoundedRect(P(0.42f, 0.6f), P(0.58f, 0.9f), s * 0.03f);
      return roof.Union(house).Subtract(door);
    }
    case IconKind::Retry: {
      const Vector2 c = P(0.5f, 0.53f);
      const float r = s * 0.26f;
      // Three quarters of a ring, open at the top right, with an arrowhead at its end.
      const Shape gap = Shape::Polygon({c, P(0.5f, -0.2f), P(1.2f, -0.2f), P(1.2f, 0.4f)});
      const Shape arc = Shape::Ring(c, r, s * 0.11f).Subtract(gap);
      // The arrowhead's back is centred near y = 0.26, where the ring's stroke ends at 0.53 - 0.26
      // = 0.27. Moving or resizing the ring means moving the arrowhead too.
      const Shape head = Shape::Polygon({P(0.47f, 0.09f), P(0.71f, 0.27f), P(0.45f, 0.43f)}).Grow(s * 0.015f);
      return arc.Union(head);
    }
    case IconKind::Skip:
      // Only the two triangles are grown; the bar joins after that step and keeps its exact width.
      return Shape::Polygon({P(0.18f, 0.28f), P(0.18f, 0.72f), P(0.46f, 0.5f)})
          .Union(Shape::Polygon({P(0.46f, 0.28f), P(0.46f, 0.72f), P(0.72f, 0.5f)}))
          .Grow(s * 0.03f)
          .Union(Shape::RoundedRect(P(0.73f, 0.26f), P(0.83f, 0.74f), s * 0.03f));
    case IconKind::Video: {
      const Shape body = Shape::RoundedRect(P(0.14f, 0.3f), P(0.64f, 0.7f), s * 0.07f);
      const Shape lens = Shape::Polygon({P(0.64f, 0.5f), P(0.86f, 0.33f), P(0.86f, 0.67f)}).Grow(s * 0.025f);
      const Shape play = Shape::Polygon({P(0.33f, 0.41f), P(0.33f, 0.59f), P(0.47f, 0.5f)}).Grow(s * 0.01f);
      return body.Union(lens).Subtract(play);
    }
    case IconKind::SoundOn:
    case IconKind::SoundOff: {
      const Shape speaker =
          Shape::Polygon({P(0.14f, 0.4f), P(0.3f, 0.4f), P(0.5f, 0.22f), P(0.5f, 0.78f), P(0.3f, 0.6f), P(0.14f, 0.6f)})
              .Grow(s * 0.03f);
      if (kind == IconKind::SoundOff) {
        return speaker.Union(Shape::Capsule(P(0.62f, 0.38f), P(0.84f, 0.62f), s * 0.045f))
            .Union(Shape::Capsule(P(0.62f, 0.62f), P(0.84f, 0.38f), s * 0.045f));
      }
      // The wedge opens to the right and runs past the icon's square, so it cuts both rings down
      // to arcs with clean ends.
      const Shape wedge = Shape::Polygon({P(0.5f, 0.5f), P(1.2f, -0.1f), P(1.2f, 1.1f)});
      return speaker.Union(Shape::Ring(P(0.5f, 0.5f), s * 0.16f, s * 0.07f).Intersect(wedge))
          .Union(Shape::Ring(P(0.5f, 0.5f), s * 0.3f, s * 0.07f).Intersect(wedge));
    }
    case IconKind::Vibrate: {
      const Shape phone = Shape::RoundedRect(P(0.36f, 0.18f), P(0.64f, 0.82f), s * 0.06f)
                              .Subtract(Shape::RoundedRect(P(0.41f, 0.27f), P(0.59f, 0.68f), s * 0.02f));
      Shape waves = phone;
      for (const float side : {-1.0f, 1.0f}) {
        // The sign mirrors the zigzags to both sides of the phone. On the right the inner one
        // swings between x = 0.72 and 0.67, and the outer, shorter one between 0.82 and 0.78.
        const float x = 0.5f + side * 0.22f, x2 = 0.5f + side * 0.32f;
        waves = waves.Union(Shape::Capsule(P(x, 0.32f), P(x - side * 0.05f, 0.42f), s * 0.03f))
                    .Union(Shape::Capsule(P(x - side * 0.05f, 0.42f), P(x, 0.52f), s * 0.03f))
                    .Union(Shape::Capsule(P(x, 0.52f), P(x - side * 0.05f, 0.62f), s * 0.03f))
                    .Union(Shape::Capsule(P(x2, 0.4f), P(x2 - side * 0.04f, 0.5f), s * 0.028f))
                    .Union(Shape::Capsule(P(x2 - side * 0.04f, 0.5f), P(x2, 0.6f), s * 0.028f));
      }
      return waves;
    }
    case IconKind::Close:
      return Shape::Capsule(P(0.28f, 0.28f), P(0.72f, 0.72f), s * 0.085f)
          .Union(Shape::Capsule(P(0.28f, 0.72f), P(0.72f, 0.28f), s * 0.085f));
    case IconKind::Bullet: {
      // The ellipse is cut at 0.46 while the body starts at 0.44, so the two overlap and no seam
      // shows.
      const Shape tip =
          Shape::Ellipse(P(0.5f, 0.4f), {s * 0.15f, s * 0.27f}).Intersect(Shape::RoundedRect(P(0, 0), P(1, 0.46f), 0));
      const Shape body = Shape::RoundedRect(P(0.35f, 0.44f), P(0.65f, 0.8f), s * 0.02f);
      const Shape rim = Shape::RoundedRect(P(0.31f, 0.8f), P(0.69f, 0.9f), s * 0.025f);
      // Wider than the body on both sides, so the cut goes right through and separates the tip
      // from the case.
      const Shape groove = Shape::RoundedRect(P(0.3f, 0.47f), P(0.7f, 0.51f), 0);
      return tip.Union(body).Union(rim).Subtract(groove);
    }
    case IconKind::Gun: {
      const Shape barrel = Shape::RoundedRect(P(0.12f, 0.3f), P(0.88f, 0.5f), s * 0.05f);
      const Shape sight = Shape::RoundedRect(P(0.76f, 0.24f), P(0.84f, 0.32f), s * 0.02f);
      const Shape grip =
          Shape::Polygon({P(0.18f, 0.46f), P(0.42f, 0.46f), P(0.36f, 0.86f), P(0.14f, 0.86f)}).Grow(s * 0.02f);
      const Shape guard = Shape::Ring(P(0.5f, 0.53f), s * 0.09f, s * 0.035f)
                              .Intersect(Shape::RoundedRect(P(0.3f, 0.5f), P(0.7f, 0.8f), 0));
      return barrel.Union(sight).Union(grip).Union(guard);
    }
    case IconKind::Infinity: {
      // A lemniscate traced as a chain of round strokes.
      constexpr int STEPS = 48;
      auto At = [&P](float t) {
        // At t = 0 the point is at the right end, x = 0.88; at a quarter turn the cosine is 0 and
        // the curve passes through the centre, as it does again at three quarters.
        const float d = 1.0f + std::sin(t) * std::sin(t);
        return P(0.5f + 0.38f * std::cos(t) / d, 0.5f + 0.38f * std::sin(t) * std::cos(t) / d);
      };
      Shape curve = Shape::Circle(At(0.0f), s * 0.065f);
      for (int i = 0; i < STEPS; ++i) {
        const float a = 2.0f * PI * static_cast<float>(i) / STEPS, b = 2.0f * PI * static_cast<float>(i + 1) / STEPS;
        curve = curve.Union(Shape::Capsule(At(a), At(b), s * 0.065f));
      }
      return curve;
    }
    case IconKind::Star:
    case IconKind::Coin: {
      std::vector<Vector2> star;
      for (int i = 0; i < 10; ++i) {
        // Points alternate between an outer and an inner radius every 36 degrees, starting
        // straight up. The centre is at 0.53 because the lower tips reach only 0.32 below it while
        // the top one reaches 0.4 above.
        const float a = -PI / 2 + i * PI / 5;
        const float r = (i % 2 == 0 ? 0.4f : 0.18f);
        star.push_back(P(0.5f + r * std::cos(a), 0.53f + r * std::sin(a)));
      }
      return Shape::Polygon(star).Grow(s * 0.02f);
    }
  }
  // Any kind without a case of its own gets a plain dot.
  return Shape::Circle(P(0.5f, 0.5f), s * 0.3f);
}

}  // namespace

namespace {

// The two colours are used only by ordinary symbols: the coin has its own painting and returns
// early, and the star replaces both with its golds.
std::shared_ptr<Texture2D> PaintIcon(IconKind kind, int size, Color fill, Color outline) {
  auto texture = NewTexture(size, size);
  Painter painter(*texture);
  const float s = static_cast<float>(size);
  const float outlineWidth = std::max(2.0f, s * 0.045f);
  if (kind == IconKind::Coin) {
    const Vector2 c{s * 0.5f, s * 0.5f};
    const Color gold = Color::FromBytes(255, 196, 46), rim = Color::FromBytes(224, 140, 22);
    painter.Shadow(Shape::Circle(c, s * 0.42f), {0, s * 0.03f}, s * 0.03f, Color(0.1f, 0.05f, 0, 0.35f));
    painter.Fill(Shape::Circle(c, s * 0.44f), Shade(rim, -0.45f));
    painter.FillGradient(Shape::Circle(c, s * 0.44f - outlineWidth), {0, s * 0.1f}, Shade(gold, 0.3f), {0, s * 0.9f},
                         rim);
    // The inner disc runs from dark at the top to light at the bottom, the reverse of the disc
    // around it, so it looks pressed in.
    painter.FillGradient(Shape::Circle(c, s * 0.31f), {0, s * 0.2f}, rim, {0, s * 0.8f}, Shade(gold, 0.2f));
    // The offsets centre the smaller star on the coin: its middle is at 0.5 * 0.62 + 0.19 = 0.5
    // across and 0.53 * 0.62 + 0.17 = 0.5 down.
    const Shape star = IconShape(IconKind::Star, s * 0.62f).Translate({s * 0.19f, s * 0.17f});
    painter.Fill(star.Grow(1.5f), Shade(rim, -0.3f));
    painter.FillGradient(star, {0, s * 0.3f}, Shade(gold, 0.45f), {0, s * 0.7f}, gold);
    painter.Fill(Shape::Capsule({s * 0.3f, s * 0.3f}, {s * 0.38f, s * 0.22f}, s * 0.035f), Color(1, 1, 1, 0.7f));
    return texture;
  }
  const Shape symbol = IconShape(kind, s);
  if (kind == IconKind::Star) {
    fill = Color::FromBytes(255, 206, 60);
    outline = Color::FromBytes(170, 92, 10);
  }
  // The outline is added around the symbol, not taken from it, so a symbol needs free room in its
  // square: 4.5 pixels for the outline at size 100, and the shadow below that.
  painter.Shadow(symbol.Grow(outlineWidth), {0, s * 0.035f}, s * 0.025f, Color(0.05f, 0.05f, 0.15f, 0.35f));
  painter.Fill(symbol.Grow(outlineWidth), outline);
  painter.FillGradient(symbol, {0, s * 0.15f}, fill, {0, s * 0.85f}, Shade(fill, -0.12f));
  return texture;
}

}  // namespace

// The kind enters the key as its number, so adding one in the middle of the enum changes the keys
// of the kinds after it.
std::shared_ptr<Texture2D> Icon(IconKind kind, int size, Color fill, Color outline) {
  return Baked(ArtKey("Icon").Add(static_cast<int>(kind)).Add(size).Add(fill).Add(outline),
               [&] { return PaintIcon(kind, size, fill, outline); });
}

}  // namespace game::art
