/*
 * Paints guns, shop icons, projectiles and the beam's cross-section into textures from simple
 * shapes. The public gun, icon and projectile functions build a key and pass it with a painting
 * lambda to art::Baked; the beam profile is written pixel by pixel. GunPicture picks one
 * silhouette painter per gun type, and the icon reuses that picture, turned and scaled. The muzzle
 * functions read a table of barrel ends, which has to be kept in step with the silhouettes.
 */
#include "shooting/guns/gun_art.h"

#include "platform/art/baked_art.h"
#include "platform/art/painter.h"
#include "platform/render/texture.h"
#include "util/portable_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game {
namespace {

// Covers what the gun painters read: the type and all three palette colours. The painter's name
// keeps a gun's picture and its icon apart, and the icon adds its size as well.
art::ArtKey GunArtKey(const char* painter, GunType type, const GunPalette& palette) {
  art::ArtKey key(painter);
  key.Add(static_cast<int>(type)).Add(palette.body).Add(palette.accent).Add(palette.wood);
  return key;
}

const Color OUTLINE = Color::FromBytes(34, 30, 36);
constexpr float OUTLINE_WIDTH = 4.0f;

// A part lit from above: lighter at its top edge, darker at the bottom, with a dark rim.
void Part(Painter& painter, const Shape& shape, const Color& color, float outline = OUTLINE_WIDTH) {
  // Rows run downwards, so the smallest Y is the top edge. Both ends share the same X, which makes
  // the gradient vertical, and taking them from the shape's bounds gives small and large parts the
  // same full range of light to dark.
  const Vector2 top{0.0f, shape.boundsMin().y};
  const Vector2 bottom{0.0f, shape.boundsMax().y};
  painter.FillGradient(shape, top, Shade(color, 0.28f), bottom, Shade(color, -0.25f));
  // An outline of zero or less leaves the part without a rim.
  if (outline > 0.0f) painter.Stroke(shape, outline, OUTLINE);
}

// A thin highlight along the top of a part, for the glossy look of the rest of the art.
void Gloss(Painter& painter, Vector2 a, Vector2 b, float radius) {
  painter.Fill(Shape::Capsule(a, b, radius), Color(1.0f, 1.0f, 1.0f, 0.35f));
}

// Takes two opposite corners, not a corner and a size: Rect(12, 48, 232, 80, 10) is 220 wide and
// 32 high.
Shape Rect(float x0, float y0, float x1, float y1, float r = 3.0f) { return Shape::RoundedRect({x0, y0}, {x1, y1}, r); }

// The grip and trigger guard every gun shares, under the hand point.
void Grip(Painter& p, const GunPalette& c, float x, float y) {
  // Subtracting the rectangle removes the circle's upper part, so only the bow below y + 4 is
  // stroked. For the bazooka's (80, 78) the circle is centred on (96, 86) and is cut away above
  // 82.
  p.Stroke(Shape::Circle({x + 16.0f, y + 8.0f}, 11.0f).Subtract(Rect(x - 2, y - 12, x + 34, y + 4)), 4.0f, OUTLINE);
  Part(p, Shape::Polygon({{x - 6, y - 4}, {x + 10, y - 4}, {x + 4, y + 34}, {x - 14, y + 32}}), c.wood);
}

// Like the other gun painters, this works in pixels of the 256 x 128 picture, and later parts
// cover earlier ones. The grip comes first so that the body hides its top: the handle starts at 74
// and the tube reaches down to 80. If the cone moves, the bazooka's entry in MUZZLE_PIXELS must
// move with it.
void Bazooka(Painter& p, const GunPalette& c) {
  Grip(p, c, 80, 78);
  Part(p, Rect(150, 60, 166, 84, 2), c.body);  // front grip
  Part(p, Rect(12, 48, 232, 80, 10), c.body);
  Part(p, Rect(4, 42, 28, 86, 4), Shade(c.body, -0.2f));
  Part(p, Rect(220, 40, 248, 88, 4), Shade(c.body, -0.2f));
  Part(p, Shape::Polygon({{248, 50}, {254, 64}, {248, 78}}), c.accent);
  Part(p, Rect(100, 30, 134, 48, 3), Shade(c.body, -0.35f));  // sight
  p.Fill(Rect(60, 52, 70, 76, 1), WithAlpha(c.accent, 0.9f));
  p.Fill(Rect(180, 52, 190, 76, 1), WithAlpha(c.accent, 0.9f));
  Gloss(p, {30, 54}, {214, 54}, 3.0f);
}

void GrenadeLauncher(Painter& p, const GunPalette& c) {
  Grip(p, c, 96, 82);
  Part(p, Shape::Polygon({{4, 60}, {70, 58}, {70, 84}, {10, 108}}), c.wood);  // stock
  Part(p, Rect(64, 54, 150, 86, 6), c.body);
  Part(p, Shape::Ellipse({120, 70}, {30, 30}), Shade(c.body, -0.15f));  // drum
  for (const float y : {60.0f, 80.0f}) {
    for (const float x : {108.0f, 120.0f}) p.Fill(Shape::Circle({x, y}, 5.0f), OUTLINE);
  }
  Part(p, Rect(146, 48, 238, 92, 14), Shade(c.body, 0.1f));  // fat barrel
  Part(p, Rect(226, 44, 246, 96, 6), c.accent);
  Gloss(p, {156, 56}, {226, 56}, 3.0f);
}

void ShotGun(Painter& p, const GunPalette& c) {
  Grip(p, c, 78, 76);
  Part(p, Shape::Polygon({{2, 62}, {64, 56}, {70, 80}, {8, 100}}), c.wood);
  Part(p, Rect(60, 52, 120, 80, 4), c.body);
  Part(p, Rect(114, 50, 252, 62, 3), Shade(c.body, -0.1f));
  Part(p, Rect(114, 62, 246, 72, 3), Shade(c.body, -0.25f));
  Part(p, Rect(140, 70, 200, 88, 6), c.wood);  // pump
  // Grooves 4 wide at every 12 pixels, 148 to 152 up to 184 to 188, which stays inside the pump's
  // 140 to 200.
  for (int i = 0; i < 4; ++i) p.Fill(Rect(148.0f + 12.0f * i, 74, 152.0f + 12.0f * i, 84, 1), Shade(c.wood, -0.4f));
  p.Fill(Rect(84, 58, 110, 64, 2), c.accent);
  Gloss(p, {120, 53}, {246, 53}, 2.0f);
}

void Digger(Painter& p, const GunPalette& c) {
  Grip(p, c, 80, 82);
  Part(p, Rect(8, 50, 60, 84, 8), Shade(c.body, -0.2f));  // motor
  // Four slots, 4 wide and 11 apart, from 16 to 20 up to 49 to 53, all within the motor.
  for (int i = 0; i < 4; ++i) p.Fill(Rect(16.0f + 11.0f * i, 56, 20.0f + 11.0f * i, 78, 1), OUTLINE);
  Part(p, Rect(54, 44, 170, 90, 12), c.body);
  Part(p, Rect(164, 50, 182, 84, 3), Shade(c.body, -0.3f));
  // Kept in a variable because the same outline later clips the grooves.
  const Shape bit = Shape::Polygon({{182, 46}, {252, 67}, {182, 88}});
  Part(p, bit, c.accent);
  for (int i = 0; i < 4; ++i) {
    const float x = 188.0f + 15.0f * i;
    // The grooves slant and shorten towards the tip: the first runs from (188, 50) to (200, 84),
    // the last from (233, 62) to (245, 72). The intersection trims whatever would stick out past
    // the cone.
    p.Fill(Shape::Capsule({x, 50.0f + 4.0f * i}, {x + 12.0f, 84.0f - 4.0f * i}, 2.5f).Intersect(bit), OUTLINE);
  }
  Gloss(p, {66, 52}, {158, 52}, 3.0f);
}

void Burst(Painter& p, const GunPalette& c) {
  Grip(p, c, 92, 76);
  Part(p, Shape::Polygon({{4, 58}, {60, 60}, {60, 78}, {4, 94}}), Shade(c.body, -0.3f));  // stock
  Part(p, Rect(56, 52, 170, 78, 4), c.body);
  Part(p, Shape::Polygon({{118, 76}, {138, 76}, {146, 118}, {126, 120}}), Shade(c.body, -0.35f));  // magazine
  Part(p, Rect(166, 58, 236, 70, 3), Shade(c.body, -0.15f));
  Part(p, Rect(232, 54, 250, 74, 3), c.accent);
  Part(p, Rect(90, 36, 140, 52, 4), Shade(c.body, -0.4f));  // carrying handle
  p.Fill(Rect(64, 58, 110, 62, 1), c.accent);
  Gloss(p, {62, 55}, {164, 55}, 2.0f);
}

void Sticky(Painter& p, const GunPalette& c) {
  Grip(p, c, 86, 80);
  Part(p, Rect(16, 56, 180, 86, 12), c.body);
  Part(p, Shape::Ellipse({100, 38}, {50, 22}), c.accent);  // goo tank
  p.Fill(Shape::Ellipse({88, 32}, {24, 8}), Color(1, 1, 1, 0.45f));
  Part(p, Rect(94, 54, 106, 62, 2), Shade(c.body, -0.3f));
  Part(p, Shape::Polygon({{176, 58}, {236, 64}, {236, 78}, {176, 84}}), Shade(c.body, -0.2f));
  Part(p, Shape::Circle({238, 71}, 12.0f), c.accent);
  Part(p, Shape::Ellipse({244, 90}, {5, 9}), c.accent, 2.0f);  // drip
}

void Bounce(Painter& p, const GunPalette& c) {
  Grip(p, c, 84, 80);
  Part(p, Rect(10, 54, 190, 88, 16), c.body);
  // Ribs 10 wide with gaps of 10: 26 to 36, 46 to 56 and 66 to 76.
  for (int i = 0; i < 3; ++i) p.Fill(Rect(26.0f + 20.0f * i, 60, 36.0f + 20.0f * i, 82, 4), Shade(c.body, 0.35f));
  Part(p, Rect(186, 48, 244, 94, 20), c.accent);     // bell
  Part(p, Shape::Circle({130, 32}, 24.0f), c.wood);  // ball hopper
  p.Fill(Shape::Ring({130, 32}, 14.0f, 5.0f), Color(1, 1, 1, 0.6f));
  Gloss(p, {30, 58}, {176, 58}, 3.0f);
}

void Laser(Painter& p, const GunPalette& c) {
  Grip(p, c, 84, 80);
  Part(p, Shape::Polygon({{8, 58}, {170, 46}, {200, 62}, {170, 90}, {20, 88}}), c.body);
  Part(p, Shape::Polygon({{110, 88}, {150, 88}, {170, 112}, {136, 108}}), Shade(c.body, -0.25f));  // fin
  Part(p, Rect(190, 56, 226, 80, 8), Shade(c.body, -0.3f));
  for (int i = 0; i < 3; ++i) p.Fill(Rect(60.0f + 22.0f * i, 64, 74.0f + 22.0f * i, 70, 3), c.accent);
  // The glow, lens and white core share one centre and must be painted from largest to smallest,
  // as each covers the middle of the one before.
  p.Fill(Shape::Circle({234, 68}, 22.0f), WithAlpha(c.accent, 0.35f));
  p.Fill(Shape::Circle({234, 68}, 12.0f), Shade(c.accent, 0.4f));
  p.Fill(Shape::Circle({234, 68}, 6.0f), Color::white());
  Gloss(p, {30, 60}, {160, 52}, 3.0f);
}

void Hail(Painter& p, const GunPalette& c) {
  Grip(p, c, 84, 92);
  Part(p, Rect(30, 62, 140, 96, 6), Shade(c.body, -0.2f));
  for (int i = 0; i < 3; ++i) {
    // The tubes start at 30, 52 and 74 and are 20 high, leaving 2 pixels between them. The middle
    // one is centred on 62, the height given for this gun in MUZZLE_PIXELS.
    const float y = 30.0f + 22.0f * i;
    Part(p, Rect(100, y, 232, y + 20, 8), c.body);
    Part(p, Rect(228, y - 2, 246, y + 22, 5), c.accent);
    p.Fill(Shape::Circle({240, y + 10}, 5.0f), OUTLINE);
  }
  // Painted after the loop so that it lies across all three tubes.
  Part(p, Rect(150, 22, 164, 96, 3), Shade(c.body, -0.4f));  // band
}

// The end of each picture's barrel, in its painter's pixels: the bazooka's warhead cone, the launcher's ring, the
// shotgun's twin muzzles, the drill bit's point, the rifle's flash hider, the goo nozzle, the bell's mouth, the
// laser's emitter lens and the middle of the hail launcher's three tubes.
constexpr std::array<Vector2, 9> MUZZLE_PIXELS{{
    {252.0f, 64.0f},  // Bazooka
    {246.0f, 70.0f},  // Grenade
    {250.0f, 61.0f},  // ShotGun
    {252.0f, 67.0f},  // DiggerBom
    {250.0f, 64.0f},  // Burst
    {250.0f, 71.0f},  // StickyBomb
    {244.0f, 71.0f},  // BounceBomb
    {246.0f, 68.0f},  // Laser
    {246.0f, 62.0f},  // HailOfBomb
}};

// A ball lit from the top-left with a soft highlight.
void Ball(Painter& p, Vector2 centre, float radius, const Color& color) {
  // The shade depends on the distance to a light point up and left of the centre. For radius 10
  // that point is 4.5 away on each axis, so the centre is 6.36 from it and gets t = 0.37, while
  // the lower-right edge gets about 0.96, nearly the darkest shade.
  p.Fill(Shape::Circle(centre, radius), [&](Vector2 at, float) {
    const float t =
        std::clamp(Vector2::Distance(at, centre - Vector2{radius, radius} * 0.45f) / (1.7f * radius), 0.0f, 1.0f);
    return Color::Lerp(Shade(color, 0.45f), Shade(color, -0.35f), t);
  });
  p.Stroke(Shape::Circle(centre, radius - 1.5f), 3.0f, OUTLINE);
  p.Fill(Shape::Ellipse(centre - Vector2{radius, radius} * 0.4f, Vector2{radius, radius * 0.6f} * 0.35f),
         Color(1, 1, 1, 0.55f));
}

// Draws one projectile with its nose to the right on a canvas of w by h. Some measures scale with
// the canvas and others are fixed pixels, so the sizes chosen in BulletModelPicture and the
// numbers here must be changed together.
void PaintModel(Painter& p, const BulletModelLook& m, float w, float h) {
  const Color& c = m.color;
  const Color& a = m.accent;
  const float cy = h / 2.0f;
  switch (m.shape) {
    case BulletModel::Rocket:
      Part(p, Shape::Polygon({{4, 4}, {30, cy - 4}, {30, cy + 4}, {4, h - 4}}), a, 3.0f);  // fins
      // On the 128 x 48 canvas the body spans 16 to 92. It covers the inner ends of the fins,
      // which reach 30, and the nose starts at 90, so neither joint shows a gap.
      Part(p, Rect(16, cy - 9, w - 36, cy + 9, 6), c, 3.0f);
      Part(p, Shape::Polygon({{w - 38, cy - 9}, {w - 3, cy}, {w - 38, cy + 9}}), a, 3.0f);
      Gloss(p, {22, cy - 5}, {w - 40, cy - 5}, 2.0f);
      break;
    case BulletModel::Grenade:
      Part(p, Shape::Ellipse({w / 2 - 4, cy + 4}, {w / 2 - 10, h / 2 - 10}), c, 3.0f);
      // On a 64-pixel canvas the three grooves lie at 11 to 14, 27 to 30 and 43 to 46.
      for (int i = 1; i < 4; ++i)
        p.Fill(Rect(w * i / 4.0f - 5, cy - 16, w * i / 4.0f - 2, cy + 22, 1), Shade(c, -0.4f));
      Part(p, Rect(w / 2, 4, w / 2 + 14, cy - 12, 3), a, 3.0f);  // lever
      p.Stroke(Shape::Circle({w - 10, 12}, 6.0f), 2.5f, Shade(a, 0.3f));
      break;
    case BulletModel::Pellet:
    case BulletModel::BouncyBall:
    case BulletModel::BeamEmitter:
      // The three round models share a case. On 64 pixels the emitter is a ball of radius 21.3
      // between a glow of 31 and a white core of 8; the other two are a ball of radius 29.
      if (m.shape == BulletModel::BeamEmitter) {
        p.Fill(Shape::Circle({w / 2, cy}, w / 2 - 1), WithAlpha(a, 0.4f));
        Ball(p, {w / 2, cy}, w / 3, c);
        p.Fill(Shape::Circle({w / 2, cy}, w / 8), Color::white());
      } else {
        Ball(p, {w / 2, cy}, w / 2 - 3, c);
        // The stripe is clipped to a circle one pixel smaller than the ball, so its ends follow
        // the ball's curve.
        if (m.shape == BulletModel::BouncyBall)
          p.Fill(Shape::Capsule({6, cy}, {w - 6, cy}, h / 9).Intersect(Shape::Circle({w / 2, cy}, w / 2 - 4)), a);
      }
      break;
    case BulletModel::Drill:
      Part(p, Rect(4, cy - 11, w * 0.5f, cy + 11, 5), c, 3.0f);
      // The cone starts at 0.48 of the width and the shaft ends at 0.5, so the two overlap.
      Part(p, Shape::Polygon({{w * 0.48f, cy - 13}, {w - 3, cy}, {w * 0.48f, cy + 13}}), a, 3.0f);
      for (int i = 0; i < 3; ++i) {
        // At a width of 128 the grooves start at about 66.6, 83.2 and 99.8, and their half-height
        // drops from 10 to 7 to 4 as the cone narrows.
        const float x = w * 0.52f + i * w * 0.13f;
        p.Fill(Shape::Capsule({x, cy - 10 + 3.0f * i}, {x + 8, cy + 10 - 3.0f * i}, 2.0f), OUTLINE);
      }
      break;
    case BulletModel::Tracer:
      // The two radii taper the trail: on 96 x 24 it widens from 1.5 at the tail to 9 where it
      // meets the round. It is painted first so that the round lies on top of it.
      p.Fill(Shape::Capsule({4, cy}, {w * 0.6f, cy}, 1.5f, h / 2 - 3), WithAlpha(a, 0.55f));
      Part(p, Shape::Capsule({w * 0.45f, cy}, {w - 8, cy}, h / 2 - 5, h / 2 - 7), c, 2.5f);
      break;
    case BulletModel::StickyBlob: {
      // The lumps and the drip are joined before painting, so the blob gets one gradient and one
      // rim. Painted one by one, each would show its own outline inside the blob.
      Shape blob = Shape::Circle({w / 2, cy}, w / 2 - 8)
                       .Union(Shape::Circle({w / 2 - 14, cy + 12}, 10))
                       .Union(Shape::Circle({w / 2 + 12, cy - 14}, 9))
                       .Union(Shape::Ellipse({w / 2 + 6, h - 10}, {5, 8}));
      Part(p, blob, c, 3.0f);
      p.Fill(Shape::Ellipse({w / 2 - 8, cy - 10}, {8, 5}), Color(1, 1, 1, 0.6f));
      p.Fill(Shape::Circle({w / 2 + 8, cy + 4}, 4), Shade(a, 0.2f));
      break;
    }
    case BulletModel::ClusterBomb:
    case BulletModel::Bomblet:
      Part(p, Shape::Polygon({{3, 6}, {w * 0.35f, cy - 4}, {w * 0.35f, cy + 4}, {3, h - 6}}), a, 3.0f);
      // The smaller limit keeps the ball on the canvas. A cluster bomb on 96 x 64 is held by its
      // height, min(36.5, 29) = 29; a bomblet on 64 x 64 by its width, min(24.3, 29) = 24.3.
      Ball(p, {w * 0.6f, cy}, std::min(w * 0.38f, h / 2 - 3), c);
      // The band alone tells the cluster bomb's drawing from the bomblet's.
      if (m.shape == BulletModel::ClusterBomb) p.Fill(Rect(w * 0.56f, 4, w * 0.64f, h - 4, 2), WithAlpha(a, 0.9f));
      break;
  }
}

}  // namespace

namespace {

// Paints a new picture on each call, without a key, so the icon painter can use it directly. A
// type that matches no case leaves the texture as it was created.
std::shared_ptr<Texture2D> GunPicture(GunType type, const GunPalette& palette) {
  auto texture = std::make_shared<Texture2D>(GUN_PICTURE_WIDTH, GUN_PICTURE_HEIGHT);
  Painter painter(*texture);
  switch (type) {
    case GunType::Bazooka:
      Bazooka(painter, palette);
      break;
    case GunType::Grenade:
      GrenadeLauncher(painter, palette);
      break;
    case GunType::ShotGun:
      ShotGun(painter, palette);
      break;
    case GunType::DiggerBom:
      Digger(painter, palette);
      break;
    case GunType::Burst:
      Burst(painter, palette);
      break;
    case GunType::StickyBomb:
      Sticky(painter, palette);
      break;
    case GunType::BounceBomb:
      Bounce(painter, palette);
      break;
    case GunType::Laser:
      Laser(painter, palette);
      break;
    case GunType::HailOfBomb:
      Hail(painter, palette);
      break;
  }
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> PaintGunPicture(GunType type, const GunPalette& palette) {
  // The lambda refers to this function's arguments, so it has to run before the function returns.
  return art::Baked(GunArtKey("GunPicture", type, palette), [&] { return GunPicture(type, palette); });
}

Vector2 GunMuzzlePixel(GunType type) {
  // The table is indexed by the enum's value and must keep its order. A negative value becomes a
  // huge index in this cast, so one comparison catches both ends and falls back to the bazooka's
  // point.
  const auto index = static_cast<std::size_t>(type);
  return index < MUZZLE_PIXELS.size() ? MUZZLE_PIXELS[index] : MUZZLE_PIXELS[0];
}

// A bazooka 1 unit long has its muzzle at pixel (252, 64): X is 252 / 256 - 0.34 = 0.644 and Y is
// (1 - 0.5 - 0.34) x 128 / 256 = 0.08. Length measures the picture's width, which is why Y is also
// scaled by height over width.
Vector2 GunMuzzleOnModel(GunType type, float length) {
  const Vector2 pixel = GunMuzzlePixel(type);
  const float width = static_cast<float>(GUN_PICTURE_WIDTH);
  const float height = static_cast<float>(GUN_PICTURE_HEIGHT);
  // The model is a quad of the picture's proportions whose origin is the grip; the picture's rows run downwards.
  return {(pixel.x / width - GUN_GRIP_X) * length, (1.0f - pixel.y / height - GUN_GRIP_Y) * length * height / width};
}

namespace {

std::shared_ptr<Texture2D> GunIcon(GunType type, const GunPalette& palette, int size) {
  auto texture = std::make_shared<Texture2D>(size, size);
  Painter painter(*texture);
  const float s = static_cast<float>(size);
  // The margins and corners follow the icon's size: at 200 pixels the badge runs from 10 to 190
  // with corners of 32.
  const float m = s * 0.05f;
  const Shape badge = Shape::RoundedRect({m, m}, {s - m, s - m}, s * 0.16f);
  painter.Shadow(badge, {0.0f, s * 0.02f}, s * 0.03f, Color(0, 0, 0, 0.35f));
  painter.FillGradient(badge, {0, m}, Color::FromBytes(255, 246, 214), {0, s - m}, Color::FromBytes(250, 204, 120));
  // Taking a shrunken copy out of the badge leaves a coloured ring, 10 pixels wide at size 200.
  painter.Fill(badge.Subtract(badge.Grow(-s * 0.05f)), Shade(palette.accent, -0.1f));
  painter.Stroke(badge, 4.0f, OUTLINE);
  // The gun, scaled into the badge and tilted up a little, as guns are shown in shops.
  const auto gun = GunPicture(type, palette);
  // Leaves three margins on each side: at size 200 the gun's picture is scaled by 140 / 256, about
  // 0.55.
  const float scale = (s - 6.0f * m) / static_cast<float>(GUN_PICTURE_WIDTH);
  // About 15 degrees. With Y running down, the negative angle lifts the muzzle on the right.
  const float radians = -0.26f;
  const float cs = math::Cos(radians), sn = math::Sin(radians);
  const Vector2 centre{s / 2.0f, s / 2.0f};
  const Vector2 gunCentre{GUN_PICTURE_WIDTH / 2.0f, GUN_PICTURE_HEIGHT / 2.0f};
  // Walks over the icon's pixels and looks up the gun pixel behind each one. Going the other way,
  // from gun to icon, could leave holes or hit a pixel twice.
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Vector2 d = Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - centre;
      // Undoes the tilt and then the scaling, both about the centres of the two pictures. The half
      // pixel added above samples at pixel centres.
      const Vector2 g = gunCentre + Vector2{cs * d.x + sn * d.y, -sn * d.x + cs * d.y} / scale;
      const int gx = static_cast<int>(g.x), gy = static_cast<int>(g.y);
      // The badge is larger than the turned gun, so many pixels have no gun pixel behind them and
      // keep the badge's colour.
      if (gx < 0 || gy < 0 || gx >= GUN_PICTURE_WIDTH || gy >= GUN_PICTURE_HEIGHT) continue;
      const std::uint8_t* px = gun->Pixel(gx, gy);
      if (px[3] == 0) continue;
      // Blending by the gun's own alpha keeps its soft edges smooth against the badge.
      painter.Blend(x, y, Color::FromBytes(px[0], px[1], px[2]), px[3] / 255.0f);
    }
  }
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> PaintGunIcon(GunType type, const GunPalette& palette, int size) {
  // Size is part of the key because the same gun at two sizes is two different pictures.
  return art::Baked(GunArtKey("GunIcon", type, palette).Add(size), [&] { return GunIcon(type, palette, size); });
}

namespace {

std::shared_ptr<Texture2D> BulletModelPicture(const BulletModelLook& look) {
  // Square by default, for the round models, the grenade and the blob; the long models below
  // replace both values.
  int width = 64;
  int height = 64;
  switch (look.shape) {
    case BulletModel::Rocket:
    case BulletModel::Drill:
      width = 128;
      height = 48;
      break;
    case BulletModel::Tracer:
      width = 96;
      height = 24;
      break;
    case BulletModel::ClusterBomb:
      width = 96;
      height = 64;
      break;
    default:
      break;
  }
  auto texture = std::make_shared<Texture2D>(width, height);
  Painter painter(*texture);
  PaintModel(painter, look, static_cast<float>(width), static_cast<float>(height));
  return texture;
}

}  // namespace

std::shared_ptr<Texture2D> PaintBulletModel(const BulletModelLook& look) {
  const art::ArtKey key =
      art::ArtKey("BulletModel").Add(static_cast<int>(look.shape)).Add(look.size).Add(look.color).Add(look.accent);
  return art::Baked(key, [&] { return BulletModelPicture(look); });
}

std::shared_ptr<Texture2D> PaintBeamProfile() {
  // Lines map a texture's height across the band; a few columns are enough along it.
  constexpr int WIDTH = 4;
  constexpr int HEIGHT = 32;
  auto texture = std::make_shared<Texture2D>(WIDTH, HEIGHT);
  for (int y = 0; y < HEIGHT; ++y) {
    // Distance from the middle of the band: near 0 at the centre rows and near 1 at the edges,
    // measured at the centre of each row.
    const float across = std::fabs((static_cast<float>(y) + 0.5f) / HEIGHT * 2.0f - 1.0f);
    // Full strength over the inner quarter, rows 12 to 19, then a straight fall towards the edge.
    const float fade = 1.0f - std::clamp((across - 0.25f) / 0.75f, 0.0f, 1.0f);
    // The cubic rounds off both ends of the fall. Row 4 has across 0.72 and fade 0.375, which
    // gives 0.316 and an alpha of 81; row 0 gets 1 and row 16 gets 255.
    const auto alpha = static_cast<std::uint8_t>(std::lround(255.0f * fade * fade * (3.0f - 2.0f * fade)));
    for (int x = 0; x < WIDTH; ++x) {
      std::uint8_t* pixel = texture->Pixel(x, y);
      pixel[0] = pixel[1] = pixel[2] = 255;
      pixel[3] = alpha;
    }
  }
  // The loop writes through raw pointers, so the texture has to be told that its pixels changed.
  texture->MarkAllDirty();
  return texture;
}

}  // namespace game
