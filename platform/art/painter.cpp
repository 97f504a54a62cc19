/*
 * Rasterises shapes held as signed distance functions into a texture of four bytes a pixel, and
 * adds seeded noise and colour helpers. A shape pairs a distance closure with a bounding box, and
 * combining shapes copies their closures, so the inputs need not outlive the result. Fills,
 * strokes and shadows go through Cover, which samples the distance at pixel centres inside the box
 * and hands it to a callback ending in Blend. The box must therefore enclose the shape, or its
 * edge is cut off.
 */
#include "platform/art/painter.h"

#include "util/quaternion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace game {
namespace {

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

/// Distance from P to the segment AB, and where along it (0..1) the nearest point lies.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b, float& t) {
  const Vector2 ab = b - a;
  const float len2 = ab.SqrMagnitude();
  // A zero-length segment has no direction, so t stays 0 and the distance is to A; repeated
  // polygon points rely on this.
  t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Length(p - (a + ab * t));
}

std::uint64_t Mix(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

Shape Shape::Circle(Vector2 centre, float radius) {
  return Shape([centre, radius](Vector2 p) { return Length(p - centre) - radius; }, centre - Vector2{radius, radius},
               centre + Vector2{radius, radius});
}

Shape Shape::Ellipse(Vector2 centre, Vector2 radii) {
  const Vector2 r{std::max(1e-3f, radii.x), std::max(1e-3f, radii.y)};
  return Shape(
      [centre, r](Vector2 p) {
        // A first-order distance estimate: the field's value over its gradient.
        const Vector2 q{(p.x - centre.x) / r.x, (p.y - centre.y) / r.y};
        const float k0 = Length(q);
        const float k1 = Length({(p.x - centre.x) / (r.x * r.x), (p.y - centre.y) / (r.y * r.y)});
        // With radii 4 and 2, a point 6 to the right of the centre has k0 = 1.5 and k1 = 6/16,
        // giving 1.5 × 0.5 / 0.375 = 2, its true distance. At the centre both lengths are 0, so
        // the smaller radius replaces the quotient.
        return k1 > 1e-6f ? k0 * (k0 - 1.0f) / k1 : -std::min(r.x, r.y);
      },
      centre - r, centre + r);
}

Shape Shape::RoundedRect(Vector2 min, Vector2 max, float radius) {
  const Vector2 lo{std::min(min.x, max.x), std::min(min.y, max.y)};
  const Vector2 hi{std::max(min.x, max.x), std::max(min.y, max.y)};
  const Vector2 centre = (lo + hi) * 0.5f;
  const Vector2 half = (hi - lo) * 0.5f;
  const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  return Shape(
      [centre, half, r](Vector2 p) {
        // Folds the point into one quadrant and measures from the centre of the corner arc. With
        // half sizes 10 and 5 and r = 2, the sharp corner gives q = (2, 2) and 2.83 - 2 = 0.83, so
        // it lies outside.
        const Vector2 q{std::fabs(p.x - centre.x) - half.x + r, std::fabs(p.y - centre.y) - half.y + r};
        const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
      },
      lo, hi);
}

Shape Shape::Capsule(Vector2 a, Vector2 b, float radiusA, float radiusB) {
  const float r = std::max(radiusA, radiusB);
  return Shape(
      [a, b, radiusA, radiusB](Vector2 p) {
        float t;
        const float d = SegmentDistance(p, a, b, t);
        return d - (radiusA + (radiusB - radiusA) * t);
      },
      Vector2{std::min(a.x, b.x) - r, std::min(a.y, b.y) - r}, Vector2{std::max(a.x, b.x) + r, std::max(a.y, b.y) + r});
}

Shape Shape::Polygon(std::vector<Vector2> points) {
  Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const Vector2& p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  if (points.size() < 3) return Shape([](Vector2) { return 1e9f; }, {}, {});
  // Copies and combinations of the shape copy the closure, so sharing the points lets them reuse
  // one vector.
  auto shared = std::make_shared<const std::vector<Vector2>>(std::move(points));
  return Shape(
      [shared](Vector2 p) {
        const auto& v = *shared;
        float best = 1e30f;
        bool inside = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
          float t;
          best = std::min(best, SegmentDistance(p, v[j], v[i], t));
          // Toggles for each edge crossed by a ray towards greater x. Using the same strict test
          // on both ends keeps the parity right when the ray meets a vertex, and skips level
          // edges, so the divisor is never zero.
          if ((v[i].y > p.y) != (v[j].y > p.y) &&
              p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
          }
        }
        return inside ? -best : best;
      },
      lo, hi);
}

Shape Shape::Ring(Vector2 centre, float radius, float width) {
  const float outer = radius + width * 0.5f;
  return Shape([centre, radius, width](Vector2 p) { return std::fabs(Length(p - centre) - radius) - width * 0.5f; },
               centre - Vector2{outer, outer}, centre + Vector2{outer, outer});
}

Shape Shape::Union(const Shape& other) const {
  return Shape([a = field_, b = other.field_](Vector2 p) { return std::min(a(p), b(p)); },
               {std::min(min_.x, other.min_.x), std::min(min_.y, other.min_.y)},
               {std::max(max_.x, other.max_.x), std::max(max_.y, other.max_.y)});
}

Shape Shape::Subtract(const Shape& other) const {
  // Negating B swaps its inside and outside, so the maximum is negative only inside this shape and
  // outside B. Cutting cannot enlarge, so the bounds stay.
  return Shape([a = field_, b = other.field_](Vector2 p) { return std::max(a(p), -b(p)); }, min_, max_);
}

Shape Shape::Intersect(const Shape& other) const {
  return Shape([a = field_, b = other.field_](Vector2 p) { return std::max(a(p), b(p)); },
               {std::max(min_.x, other.min_.x), std::max(min_.y, other.min_.y)},
               {std::min(max_.x, other.max_.x), std::min(max_.y, other.max_.y)});
}

Shape Shape::Grow(float amount) const {
  const Vector2 g{std::max(0.0f, amount), std::max(0.0f, amount)};
  return Shape([a = field_, amount](Vector2 p) { return a(p) - amount; }, min_ - g, max_ + g);
}

Shape Shape::Translate(Vector2 offset) const {
  return Shape([a = field_, offset](Vector2 p) { return a(p - offset); }, min_ + offset, max_ + offset);
}

Shape Shape::Rotate(float degrees, Vector2 pivot) const {
  const float c = std::cos(degrees * DEG2RAD), s = std::sin(degrees * DEG2RAD);
  // Turns a point by the angle for sign 1 and back for sign -1. At 90 degrees, (1, 0) from the
  // pivot goes to (0, 1), which is down on the texture.
  auto turn = [=](Vector2 p, float sign) {
    const Vector2 d = p - pivot;
    return Vector2{pivot.x + d.x * c - sign * d.y * s, pivot.y + sign * d.x * s + d.y * c};
  };
  Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const Vector2 corner : {min_, max_, Vector2{min_.x, max_.y}, Vector2{max_.x, min_.y}}) {
    const Vector2 q = turn(corner, 1.0f);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  // The field looks up where P was before the turn, hence the inverse, while the bounds are turned
  // forwards. Turning keeps lengths, so distances need no rescaling.
  return Shape([a = field_, turn](Vector2 p) { return a(turn(p, -1.0f)); }, lo, hi);
}

void Painter::Blend(int x, int y, const Color& color, float coverage) {
  if (x < 0 || y < 0 || x >= target_.width() || y >= target_.height()) return;
  const float sa = std::clamp(color.a * coverage, 0.0f, 1.0f);
  // Past this point outA is above zero, which the division below needs.
  if (sa <= 0.0f) return;
  std::uint8_t* p = target_.Pixel(x, y);
  const float da = p[3] / 255.0f;
  const float outA = sa + da * (1.0f - sa);
  const float keep = da * (1.0f - sa);
  const float src[3] = {color.r, color.g, color.b};
  for (int k = 0; k < 3; ++k) {
    const float mixed = (std::clamp(src[k], 0.0f, 1.0f) * sa + p[k] / 255.0f * keep) / outA;
    p[k] = UnitToByte(mixed);
  }
  p[3] = UnitToByte(outA);
}

// Calls PLOT with the pixel, its fill coverage, its centre and its distance, for pixels inside the
// shape or less than grow + 0.5 outside. Coverage falls from 1 at d = -0.5 to 0 at d = 0.5. GROW
// only widens the search, so callers that pass it work out their own coverage from d.
void Painter::Cover(const Shape& shape, float grow, const std::function<void(int, int, float, Vector2, float)>& plot) {
  const int x0 = std::max(0, static_cast<int>(std::floor(shape.boundsMin().x - grow - 1.0f)));
  const int y0 = std::max(0, static_cast<int>(std::floor(shape.boundsMin().y - grow - 1.0f)));
  const int x1 = std::min(target_.width(), static_cast<int>(std::ceil(shape.boundsMax().x + grow + 1.0f)));
  const int y1 = std::min(target_.height(), static_cast<int>(std::ceil(shape.boundsMax().y + grow + 1.0f)));
  if (x1 <= x0 || y1 <= y0) return;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Vector2 p{x + 0.5f, y + 0.5f};
      const float d = shape.Distance(p);
      if (d < grow + 0.5f) plot(x, y, std::clamp(0.5f - d, 0.0f, 1.0f), p, d);
    }
  }
  target_.MarkDirty({x0, y0, x1 - x0, y1 - y0});
}

void Painter::Fill(const Shape& shape, const Color& color) {
  Cover(shape, 0.0f, [&](int x, int y, float coverage, Vector2, float) { Blend(x, y, color, coverage); });
}

void Painter::Fill(const Shape& shape, const Paint& paint) {
  Cover(shape, 0.0f, [&](int x, int y, float coverage, Vector2 p, float d) { Blend(x, y, paint(p, d), coverage); });
}

void Painter::FillGradient(const Shape& shape, Vector2 from, const Color& a, Vector2 to, const Color& b) {
  const Vector2 axis = to - from;
  // The floor avoids 0/0 when FROM and TO coincide; the shape then takes colour A. Otherwise the
  // point is projected onto the axis: from (0, 0) to (10, 0), the point (2.5, 7) gives 25/100 =
  // 0.25.
  const float len2 = std::max(1e-6f, axis.SqrMagnitude());
  Fill(shape, [&](Vector2 p, float) {
    return Color::Lerp(a, b, std::clamp(Vector2::Dot(p - from, axis) / len2, 0.0f, 1.0f));
  });
}

void Painter::FillGradientExactField(const Shape& shape, Vector2 from, const Color& a, Vector2 to, const Color& b) {
  // The same bounds, colours and coverage as Cover and FillGradient, so that
  // every pixel comes out as theirs would.
  const int x0 = std::max(0, static_cast<int>(std::floor(shape.boundsMin().x - 1.0f)));
  const int y0 = std::max(0, static_cast<int>(std::floor(shape.boundsMin().y - 1.0f)));
  const int x1 = std::min(target_.width(), static_cast<int>(std::ceil(shape.boundsMax().x + 1.0f)));
  const int y1 = std::min(target_.height(), static_cast<int>(std::ceil(shape.boundsMax().y + 1.0f)));
  if (x1 <= x0 || y1 <= y0) return;
  const Vector2 axis = to - from;
  const float len2 = std::max(1e-6f, axis.SqrMagnitude());
  auto paint = [&](Vector2 p) {
    return Color::Lerp(a, b, std::clamp(Vector2::Dot(p - from, axis) / len2, 0.0f, 1.0f));
  };
  auto exact = [&](int x, int y) {
    const Vector2 p{x + 0.5f, y + 0.5f};
    const float d = shape.Distance(p);
    if (d < 0.5f) Blend(x, y, paint(p), std::clamp(0.5f - d, 0.0f, 1.0f));
  };
  // Every pixel of a block is at most half its diagonal from the nearest
  // corner: when every corner is farther than that (plus the half pixel of the
  // rim and a margin for rounding) from the edge, on one side, so is every pixel.
  constexpr int SMALLEST = 4;
  // Settles a block whole or splits it into quarters, from 64 down to 4, where pixels are measured
  // singly. It takes itself as an argument because a lambda cannot name itself.
  auto block = [&](auto& self, int bx, int by, int size) -> void {
    const int ex = std::min(bx + size, x1), ey = std::min(by + size, y1);
    if (size <= SMALLEST) {
      for (int y = by; y < ey; ++y) {
        for (int x = bx; x < ex; ++x) exact(x, y);
      }
      return;
    }
    // In a full block of 64 the outermost pixel centres are 63 apart, so reach is 44.55 + 0.5 +
    // 0.01 = 45.06. Blocks cut short by the range use their longer side, which can only
    // overestimate.
    const float reach = 0.5f * std::sqrt(2.0f) * static_cast<float>(std::max(ex - bx, ey - by) - 1) + 0.5f + 0.01f;
    bool inside = true, outside = true;
    for (const int cy : {by, ey - 1}) {
      for (const int cx : {bx, ex - 1}) {
        const float d = shape.Distance({cx + 0.5f, cy + 0.5f});
        inside = inside && d < -reach;
        outside = outside && d > reach;
      }
    }
    if (outside) return;
    if (inside) {
      for (int y = by; y < ey; ++y) {
        for (int x = bx; x < ex; ++x) Blend(x, y, paint({x + 0.5f, y + 0.5f}), 1.0f);
      }
      return;
    }
    const int half = size / 2;
    for (const int oy : {0, half}) {
      for (const int ox : {0, half}) {
        if (bx + ox < x1 && by + oy < y1) self(self, bx + ox, by + oy, half);
      }
    }
  };
  constexpr int TOP = 64;
  // The tiles meet without overlapping, so a pixel is blended at most once; a second blend would
  // make translucent colours too strong.
  for (int by = y0; by < y1; by += TOP) {
    for (int bx = x0; bx < x1; bx += TOP) block(block, bx, by, TOP);
  }
  target_.MarkDirty({x0, y0, x1 - x0, y1 - y0});
}

void Painter::Stroke(const Shape& shape, float width, const Color& color) {
  const float half = width * 0.5f;
  Cover(shape, half, [&](int x, int y, float, Vector2, float d) {
    // The coverage from Cover would fill the interior, so it is replaced by one based on the
    // absolute distance. For width 3, a distance of 1 gives 1, 1.5 gives 0.5 and 2 gives 0.
    Blend(x, y, color, std::clamp(half + 0.5f - std::fabs(d), 0.0f, 1.0f));
  });
}

void Painter::Shadow(const Shape& shape, Vector2 offset, float softness, const Color& color) {
  const Shape moved = shape.Translate(offset);
  const float soft = std::max(0.5f, softness);
  Cover(moved, soft, [&](int x, int y, float, Vector2, float d) {
    // A smooth step across the blur band approximates a blurred edge.
    const float t = std::clamp((soft - d) / (2.0f * soft), 0.0f, 1.0f);
    // t runs from 0 at soft pixels outside the edge to 1 at soft pixels inside. With soft = 8 and
    // d = 4 it is 4/16 = 0.25, eased to about 0.16.
    Blend(x, y, color, t * t * (3.0f - 2.0f * t));
  });
}

void Painter::Clear(const Color& color) {
  const std::uint8_t bytes[4] = {UnitToByte(color.r), UnitToByte(color.g), UnitToByte(color.b), UnitToByte(color.a)};
  std::uint8_t* p = target_.data();
  for (int i = 0; i < target_.width() * target_.height(); ++i, p += 4) std::memcpy(p, bytes, 4);
  target_.MarkAllDirty();
}

void Painter::Mask(const Shape& shape) {
  // Walks the whole texture, not just the shape's bounds, because pixels outside must lose their
  // alpha too. Masking twice multiplies the rim: coverage 0.5 becomes 0.25.
  for (int y = 0; y < target_.height(); ++y) {
    for (int x = 0; x < target_.width(); ++x) {
      const float coverage = std::clamp(0.5f - shape.Distance({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
      std::uint8_t* p = target_.Pixel(x, y);
      p[3] = static_cast<std::uint8_t>(std::lround(p[3] * coverage));
    }
  }
  target_.MarkAllDirty();
}

float Noise::Hash(int x, int y) const {
  // X fills the upper 32 bits and Y the lower. Casting to uint32 first stops a negative Y from
  // spreading sign bits over X.
  const std::uint64_t h =
      Mix(seed_ ^ Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32 ^ static_cast<std::uint32_t>(y)));
  // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but stays below 1.
  return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

float Noise::Sample(float x, float y) const {
  // Floor rounds down below zero, unlike a plain cast: -0.25 lies in cell -1 with tx = 0.75, so
  // the pattern has no seam at the axes.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Noise::Fractal(float x, float y, int octaves) const {
  float sum = 0.0f, weight = 1.0f, total = 0.0f, scale = 1.0f;
  for (int i = 0; i < octaves; ++i) {
    // Each octave is shifted so the lattices do not line up.
    sum += Sample(x * scale + i * 17.31f, y * scale - i * 9.77f) * weight;
    total += weight;
    weight *= 0.5f;
    scale *= 2.0f;
  }
  // Three octaves weigh 1 + 0.5 + 0.25 = 1.75, and dividing by that keeps the result in 0..1. Zero
  // octaves give 0.
  return total > 0 ? sum / total : 0.0f;
}

Color Hex(const char* text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  if (n != 7 && n != 9) return {1, 0, 1, 1};
  if (text[0] != '#') return {1, 0, 1, 1};
  char* end = nullptr;
  const unsigned long value = std::strtoul(text + 1, &end, 16);
  // A character that is not a hex digit ends the parse early: in #12G456 it stops at G.
  if (end != text + n) return {1, 0, 1, 1};
  if (n == 7) {
    return Color::FromBytes(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                            static_cast<std::uint8_t>(value));
  }
  return Color::FromBytes(static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value));
}

Color Shade(const Color& color, float amount) {
  // The target carries the colour's own alpha, so blending towards it leaves alpha unchanged.
  const Color target = amount >= 0 ? Color{1, 1, 1, color.a} : Color{0, 0, 0, color.a};
  return Color::Lerp(color, target, std::fabs(amount));
}

Color WithAlpha(const Color& color, float a) { return {color.r, color.g, color.b, a}; }

}  // namespace game
