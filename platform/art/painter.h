#pragma once

#include "platform/render/texture.h"
#include "util/color.h"
#include "util/vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game {

/// A shape as a signed distance field in texture pixels (origin top-left, Y
/// down, as texture rows): negative inside, positive outside, about one unit
/// per pixel near the edge, which is what the painter's anti-aliasing needs.
/// Shapes combine (union, subtract, intersect) and move; all is value-copied.
class Shape {
 public:
  using Field = std::function<float(Vector2)>;

  /// Bounds: the area outside which the shape is certainly empty.
  Shape(Field field, Vector2 boundsMin, Vector2 boundsMax)
      : field_(std::move(field)), min_(boundsMin), max_(boundsMax) {}

  static Shape Circle(Vector2 centre, float radius);
  static Shape Ellipse(Vector2 centre, Vector2 radii);
  /// MIN and MAX are opposite corners; RADIUS rounds the corners.
  static Shape RoundedRect(Vector2 min, Vector2 max, float radius);
  /// A stroke from A to B with round ends, RADIUS_A at A narrowing or widening to RADIUS_B.
  static Shape Capsule(Vector2 a, Vector2 b, float radiusA, float radiusB);
  static Shape Capsule(Vector2 a, Vector2 b, float radius) { return Capsule(a, b, radius, radius); }
  /// Any simple polygon (even-odd inside test), points in order.
  static Shape Polygon(std::vector<Vector2> points);
  /// A ring of the circle's outline, WIDTH wide.
  static Shape Ring(Vector2 centre, float radius, float width);

  Shape Union(const Shape& other) const;
  Shape Subtract(const Shape& other) const;
  Shape Intersect(const Shape& other) const;
  /// Grown outwards by AMOUNT pixels (negative shrinks).
  Shape Grow(float amount) const;
  Shape Translate(Vector2 offset) const;
  /// Turned by DEGREES (clockwise on the texture, as Y runs down) about PIVOT.
  Shape Rotate(float degrees, Vector2 pivot) const;

  float Distance(Vector2 p) const { return field_(p); }
  Vector2 boundsMin() const { return min_; }
  Vector2 boundsMax() const { return max_; }

 private:
  Field field_;
  Vector2 min_;
  Vector2 max_;
};

/// Draws anti-aliased shapes onto a texture, blending over what is there
/// (straight alpha). Marks what it touches dirty.
class Painter {
 public:
  /// The colour at a pixel centre P, given the shape's signed distance D there.
  using Paint = std::function<Color(Vector2 p, float d)>;

  explicit Painter(Texture2D& target) : target_(target) {}

  void Fill(const Shape& shape, const Color& color);
  void Fill(const Shape& shape, const Paint& paint);
  /// A linear gradient from A at FROM to B at TO, clamped beyond.
  void FillGradient(const Shape& shape, Vector2 from, const Color& a, Vector2 to, const Color& b);
  /// FillGradient for a shape whose distance is exact (a polygon's, which
  /// changes by at most one per pixel): square blocks whose corner distances
  /// prove them wholly inside or outside are filled or skipped without a
  /// distance per pixel. The same pixels as FillGradient, bit for bit.
  void FillGradientExactField(const Shape& shape, Vector2 from, const Color& a, Vector2 to, const Color& b);
  /// A band WIDTH wide centred on the outline.
  void Stroke(const Shape& shape, float width, const Color& color);
  /// A blurred copy of SHAPE moved by OFFSET: SOFTNESS pixels of blur.
  void Shadow(const Shape& shape, Vector2 offset, float softness, const Color& color);
  /// Sets every pixel to COLOR without blending.
  void Clear(const Color& color);
  /// Replaces alpha by ALPHA × coverage inside and clears it outside: cuts a texture to a shape.
  void Mask(const Shape& shape);

  /// Blends COLOR over the pixel (x, y) with COVERAGE (0..1).
  void Blend(int x, int y, const Color& color, float coverage);

 private:
  void Cover(const Shape& shape, float grow, const std::function<void(int, int, float, Vector2, float)>& plot);

  Texture2D& target_;
};

/// Smooth value noise and its fractal sum, seeded: the same seed gives the same field everywhere.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : seed_(seed) {}
  /// Smooth noise in 0..1 with features about one unit apart.
  float Sample(float x, float y) const;
  /// OCTAVES of Sample at doubling frequency and halving weight, in 0..1.
  float Fractal(float x, float y, int octaves) const;
  /// A hash of a whole lattice point, 0..1.
  float Hash(int x, int y) const;

 private:
  std::uint64_t seed_;
};

/// A colour from "#RRGGBB" or "#RRGGBBAA"; magenta for anything else.
Color Hex(const char* text);
/// Towards white (AMOUNT > 0) or black (AMOUNT < 0), alpha kept.
Color Shade(const Color& color, float amount);
/// The same colour with alpha A.
Color WithAlpha(const Color& color, float a);

}  // namespace game
