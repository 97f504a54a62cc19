/*
 * Paints cartoon people and a pistol in code, one texture per body part, and assembles the parts
 * into scene objects that animation clips can turn at the joints. A FigureStyle supplies colours
 * and headgear; the painters turn it into sprites whose pivot is a joint, and the builders hang
 * those sprites under each other at matching joint positions. There are two rigs: a simple one
 * with one-piece limbs and its own Animator, and a jointed one with hips, elbows and knees.
 * Painting works in texture pixels with Y down, placement in world units with Y up. The proportion
 * constants feed painting, placement and clips alike, so changing one moves several things
 * together.
 */
#include "platform/art/figure_kit.h"

#include "platform/art/art_kit.h"
#include "platform/art/painter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace game::art {
namespace {

// Proportions in world units: a big head on a short body, as casual games draw people.
inline constexpr float HEAD_RADIUS = 0.25f;
inline constexpr float TORSO_WIDTH = 0.40f;
inline constexpr float TORSO_HEIGHT = 0.44f;
// Measured from the top of the rounded shoulder to the bottom of the fist. The pivot sits half of
// ARM_THICKNESS lower, so the reach from joint to fist end is 0.40 - 0.06 = 0.34.
inline constexpr float ARM_LENGTH = 0.40f;
inline constexpr float ARM_THICKNESS = 0.12f;
inline constexpr float HAND_RADIUS = 0.07f;
inline constexpr float LEG_LENGTH = 0.36f;
inline constexpr float LEG_THICKNESS = 0.14f;
inline constexpr float SHOE_LENGTH = 0.22f;
inline constexpr float SHOE_HEIGHT = 0.10f;
// Used twice for the same point: BuildFigure places the Body object at this height, and the idle
// and victory clips key the body around it. The two must agree, or the figure would shift when a
// clip starts.
inline constexpr float HIP_HEIGHT = 0.40f;
// Distance from the torso's nominal height down to the arm joints: the shoulders sit 0.44 - 0.12 =
// 0.32 above the torso's pivot.
inline constexpr float SHOULDER_DROP = 0.12f;
inline constexpr float SHOULDER_X = 0.16f;

// A texture for one body part together with the mapping from the part's own units to pixels. P
// adds the margin, so (0, 0) is the top-left corner of the part and not of the texture; y grows
// downwards.
struct Canvas {
  std::shared_ptr<Texture2D> texture;
  float scale;   // pixels per world unit
  float margin;  // pixels around the part for its outline
  Vector2 P(float x, float y) const { return {margin + x * scale, margin + y * scale}; }
};

Canvas NewCanvas(float width, float height, float scale) {
  // Outlines are painted by growing shapes outwards, so a part that fills its nominal size needs
  // spare pixels around it. At 160 pixels per unit the margin is ceil(6.4) + 2 = 9, against an
  // outline of about 3.5; both grow with the scale.
  const float margin = std::ceil(scale * 0.04f) + 2.0f;
  // Rounding up keeps a fractional pixel of the part inside the texture. A torso of 0.40 x 0.44 at
  // scale 160 gives 64 + 18 = 82 by ceil(70.4 + 18) = 89 pixels.
  Canvas c{std::make_shared<Texture2D>(static_cast<int>(std::ceil(width * scale + 2 * margin)),
                                       static_cast<int>(std::ceil(height * scale + 2 * margin))),
           scale, margin};
  return c;
}

/// A sprite whose pivot is the joint at JOINT (texture pixels).
std::shared_ptr<Sprite> Part(const Canvas& canvas, Vector2 joint) {
  const Texture2D& t = *canvas.texture;
  // The pivot is a fraction of the texture measured from the bottom, while the joint is in pixels
  // measured from the top, hence the 1 - y. Passing the canvas scale as pixels per unit brings the
  // part back to its size in world units at whatever resolution it was painted.
  return Sprite::FromTexture(canvas.texture, canvas.scale, {joint.x / t.width(), 1.0f - joint.y / t.height()});
}

/// Lit from the top-left: lighter towards it, darker away.
Painter::Paint Lit(const Color& base, Vector2 centre, float radius) {
  // Captures by value, because the paint runs later inside Fill and callers pass temporaries such
  // as the result of Shade. The floor of 1 on the radius avoids dividing by zero for tiny shapes.
  return [base, centre, radius](Vector2 p, float) {
    const Vector2 q = (p - centre) / std::max(1.0f, radius);
    // Y points down, so a point above or left of the centre gives a positive light. Straight above
    // at one radius: -(0 - 0.75) = 0.75, a shade of 0.165; straight below: -0.75, a shade of
    // -0.15. The clamp limits the effect beyond the radius.
    const float light = std::clamp(-(q.x * 0.45f + q.y * 0.75f), -1.0f, 1.0f);
    return light > 0 ? Shade(base, 0.22f * light) : Shade(base, 0.2f * light);
  };
}

// Paints the grown silhouette in the outline colour and then the shape over it, which leaves a
// ring of WIDTH pixels outside the shape. The order matters: reversed, the outline would cover the
// fill. Overlapping parts are outlined one after another, so a later part hides the outline of an
// earlier one where they meet.
void Outlined(Painter& painter, const Shape& shape, float width, const Color& outline, const Painter::Paint& paint) {
  painter.Fill(shape.Grow(width), outline);
  painter.Fill(shape, paint);
}

// Paints back to front: bandana tails, skull, ear, face, then headgear, since later fills cover
// earlier ones. Measurements are multiples of the head radius R in pixels around the centre c,
// with negative y above the centre. The face looks towards +X, so the eyes and mouth sit right of
// the centre.
std::shared_ptr<Sprite> PaintHead(const FigureStyle& style, float scale) {
  // Room to the right for a cap's brim; the head sits left of centre.
  Canvas canvas = NewCanvas(HEAD_RADIUS * 2.6f, HEAD_RADIUS * 2.35f, scale);
  Painter painter(*canvas.texture);
  const float R = HEAD_RADIUS * scale;
  const float ow = std::max(2.0f, scale * 0.022f);
  const Vector2 c = canvas.P(HEAD_RADIUS * 1.05f, HEAD_RADIUS * 1.3f);
  const Shape head = Shape::Circle(c, R);
  const Color dark = style.outline;

  // Behind the head: the tails of a bandana.
  if (style.headgear == Headgear::Bandana) {
    // The two tails share a knot at the back of the head and fan out: for 0 the tip ends at
    // (-1.02R, -0.05R), for 1 at (-1.12R, +0.3R), lower and further back. They are painted before
    // the skull so that it hides the knot.
    for (const float a : {0.0f, 1.0f}) {
      const Shape tail =
          Shape::Capsule(c + Vector2{-R * 0.8f, -R * 0.45f},
                         c + Vector2{-R * (1.02f + 0.1f * a), -R * (0.05f - 0.35f * a)}, R * 0.12f, R * 0.07f);
      Outlined(painter, tail, ow, dark, Lit(Shade(style.hat, -0.1f), c, R));
    }
  }
  Outlined(painter, head, ow, dark, Lit(style.skin, c, R));
  // Ear on the far side, cheek blush on the near side.
  const Vector2 ear = c + Vector2{-R * 0.6f, R * 0.14f};
  // The ear gets its rim from a larger ellipse underneath in darkened skin, softer than the
  // figure's outline colour. The smallest ellipse is the hollow of the ear.
  painter.Fill(Shape::Ellipse(ear, {R * 0.12f + ow * 0.6f, R * 0.16f + ow * 0.6f}), Shade(style.skin, -0.4f));
  painter.Fill(Shape::Ellipse(ear, {R * 0.12f, R * 0.16f}), Shade(style.skin, -0.04f));
  painter.Fill(Shape::Ellipse(ear + Vector2{R * 0.02f, 0}, {R * 0.05f, R * 0.08f}), Shade(style.skin, -0.22f));
  painter.Fill(Shape::Ellipse(c + Vector2{R * 0.74f, R * 0.3f}, {R * 0.12f, R * 0.07f}),
               Color(1.0f, 0.42f, 0.42f, 0.3f));

  // Eyes looking ahead (+X).
  for (const float ex : {0.12f, 0.56f}) {
    const Vector2 e = c + Vector2{R * ex, -R * 0.02f};
    // Layers from the outside in: dark rim, white, pupil, glint. The pupil is shifted right and
    // slightly down, which gives the gaze its direction.
    painter.Fill(Shape::Ellipse(e, {R * 0.16f + ow * 0.6f, R * 0.21f + ow * 0.6f}), dark);
    painter.Fill(Shape::Ellipse(e, {R * 0.16f, R * 0.21f}), Color::white());
    const Vector2 pupil = e + Vector2{R * 0.06f, R * 0.03f};
    painter.Fill(Shape::Ellipse(pupil, {R * 0.085f, R * 0.115f}), Color::FromBytes(30, 28, 40));
    painter.Fill(Shape::Circle(pupil + Vector2{R * 0.03f, -R * 0.05f}, R * 0.035f), Color::white());
    // Brows: slanting down to the middle when angry, raised when friendly.
    const float inner = ex < 0.3f ? 1.0f : -1.0f;
    const Vector2 browA = e + Vector2{-R * 0.16f, -R * 0.3f};
    const Vector2 browB = e + Vector2{R * 0.16f, -R * 0.3f};
    if (style.angry) {
      // The end nearest the middle of the face drops by 0.1R (y grows downwards). For the left
      // eye, ex = 0.12, that is the right end browB; for the other it is the left end browA. The
      // capsule then runs from left to right in both cases.
      const Vector2 lowered = inner > 0 ? browB + Vector2{0, R * 0.1f} : browA + Vector2{0, R * 0.1f};
      painter.Fill(Shape::Capsule(inner > 0 ? browA : lowered, inner > 0 ? lowered : browB, R * 0.055f), dark);
    } else {
      painter.Fill(Shape::Capsule(browA + Vector2{0, R * 0.02f}, browB - Vector2{0, R * 0.03f}, R * 0.04f), dark);
    }
  }
  // Mouth.
  const Vector2 m = c + Vector2{R * 0.4f, R * 0.5f};
  if (style.angry) {
    // The mouth and the line between the teeth are both rotated by the same angle about m. Change
    // one rotation without the other and the line no longer runs along the mouth.
    const Shape mouth =
        Shape::RoundedRect(m + Vector2{-R * 0.2f, -R * 0.07f}, m + Vector2{R * 0.2f, R * 0.07f}, R * 0.05f)
            .Rotate(-8.0f, m);
    painter.Fill(mouth.Grow(ow * 0.7f), dark);
    painter.Fill(mouth, Color::white());
    painter.Fill(
        Shape::RoundedRect(m + Vector2{-R * 0.2f, -R * 0.008f}, m + Vector2{R * 0.2f, R * 0.008f}, 0).Rotate(-8.0f, m),
        Shade(dark, 0.3f));
  } else {
    // A circle cut by a wide rectangle that starts at -0.04R, so the lower part of the disc
    // remains as an open smile with a flat top edge.
    const Shape smile = Shape::Circle(m + Vector2{0, -R * 0.08f}, R * 0.2f)
                            .Intersect(Shape::RoundedRect(m + Vector2{-R, -R * 0.04f}, m + Vector2{R, R}, 0));
    painter.Fill(smile.Grow(ow * 0.7f), dark);
    painter.Fill(smile, Color::FromBytes(170, 40, 50));
    // The tongue's circle reaches 0.19R below m but the smile ends at 0.12R, so intersecting with
    // the smile keeps it from spilling over the lip.
    painter.Fill(Shape::Circle(m + Vector2{R * 0.02f, R * 0.11f}, R * 0.08f).Intersect(smile),
                 Color::FromBytes(240, 110, 110));
  }

  // Headgear over the head.
  const Shape skull = Shape::Circle(c, R + ow * 0.5f);
  // A cutting shape for the domes: the area higher than y * R, with y negative above the head's
  // centre. Its extent of 2R to the sides and upwards exceeds the largest dome, 1.1R, so only the
  // lower edge cuts.
  auto above = [&](float y) { return Shape::RoundedRect(c + Vector2{-2 * R, -2 * R}, c + Vector2{2 * R, y * R}, 0); };
  switch (style.headgear) {
    case Headgear::Cap: {
      const Shape dome = Shape::Circle(c + Vector2{0, R * 0.02f}, R * 1.03f).Intersect(above(-0.3f));
      // The brim is painted before the dome, which covers its inner end. Its tip reaches 1.22R +
      // 0.1R = 1.32R ahead of the centre; the canvas has 2.6R - 1.05R = 1.55R there, so a longer
      // brim needs a wider canvas.
      const Shape brim =
          Shape::Capsule(c + Vector2{R * 0.2f, -R * 0.32f}, c + Vector2{R * 1.22f, -R * 0.26f}, R * 0.1f);
      Outlined(painter, brim, ow, dark, Lit(Shade(style.hat, -0.15f), c, R));
      Outlined(painter, dome, ow, dark, Lit(style.hat, c, R));
      painter.Fill(Shape::Circle(c + Vector2{-R * 0.05f, -R * 1.02f}, R * 0.09f), Shade(style.hat, 0.3f));
      break;
    }
    case Headgear::Helmet: {
      // The dome is cut at -0.36R and the rim, painted afterwards, spans -0.5R to -0.33R, so it
      // hides the flat cut. Move one and the other has to follow.
      const Shape dome = Shape::Circle(c + Vector2{-R * 0.03f, -R * 0.1f}, R * 1.1f).Intersect(above(-0.36f));
      const Shape rim =
          Shape::RoundedRect(c + Vector2{-R * 1.2f, -R * 0.5f}, c + Vector2{R * 1.18f, -R * 0.33f}, R * 0.08f);
      Outlined(painter, dome, ow, dark, Lit(style.hat, c, R));
      Outlined(painter, rim, ow, dark, Lit(Shade(style.hat, -0.12f), c, R));
      // The highlight turns about the head's centre and not its own, so the rotation slides it
      // along the dome as well as tilting it.
      painter.Fill(Shape::Ellipse(c + Vector2{-R * 0.35f, -R * 0.85f}, {R * 0.28f, R * 0.12f}).Rotate(-25.0f, c),
                   Color(1, 1, 1, 0.3f));
      break;
    }
    case Headgear::Bandana: {
      const Shape band =
          skull.Intersect(Shape::RoundedRect(c + Vector2{-2 * R, -R * 0.7f}, c + Vector2{2 * R, -R * 0.36f}, 0));
      const Shape top = skull.Intersect(above(-0.55f));
      // Band and top are joined before outlining; outlined separately, a dark line would run
      // across the cloth where they overlap.
      Outlined(painter, top.Union(band), ow, dark, Lit(style.hat, c, R));
      for (int i = 0; i < 5; ++i) {
        // Five dots in a zigzag: x runs from -0.7R to 0.7R in steps of 0.35R, y alternates between
        // -0.52R and -0.77R.
        const Vector2 dot = c + Vector2{-R * 0.7f + i * R * 0.35f, -R * (0.52f + 0.25f * (i % 2))};
        // Distance is negative inside the shape, so a dot needs its centre at least 0.1R within
        // the skull, which leaves room for its own 0.05R radius. The outer dots lie about 0.87R
        // from the centre and pass.
        if (skull.Distance(dot) < -R * 0.1f) painter.Fill(Shape::Circle(dot, R * 0.05f), Color(1, 1, 1, 0.85f));
      }
      break;
    }
    case Headgear::Beanie: {
      const Shape dome = Shape::Circle(c, R * 1.05f).Intersect(above(-0.35f));
      const Shape fold =
          Shape::RoundedRect(c + Vector2{-R * 1.08f, -R * 0.5f}, c + Vector2{R * 1.08f, -R * 0.22f}, R * 0.1f);
      // Painted first so that the dome overlaps its lower half; the fold comes last and covers the
      // dome's straight lower edge. At 1.08R + 0.16R = 1.24R above the centre it still fits the
      // 1.3R of canvas there.
      const Shape pompom = Shape::Circle(c + Vector2{-R * 0.1f, -R * 1.08f}, R * 0.16f);
      Outlined(painter, pompom, ow, dark, Lit(Shade(style.hat, 0.25f), c, R));
      Outlined(painter, dome, ow, dark, Lit(style.hat, c, R));
      Outlined(painter, fold, ow, dark, Lit(Shade(style.hat, -0.12f), c, R));
      break;
    }
    case Headgear::None:
      break;
  }
  // The pivot is the neck, 0.85R below the centre and thus a little above the chin, so the head
  // nods about the neck and overlaps the collar. JointedFigureShape uses the same 0.85 to find the
  // head's centre.
  return Part(canvas, c + Vector2{0, R * 0.85f});
}

// Paints the shirt as one rounded body and lays neckline, belt, trousers and strap over it,
// intersecting them with the body so that its outline stays intact. SHADE is an amount for Shade:
// 0 leaves the shirt and trousers as styled, negative values darken them.
std::shared_ptr<Sprite> PaintTorso(const FigureStyle& style, float scale, float shade) {
  Canvas canvas = NewCanvas(TORSO_WIDTH, TORSO_HEIGHT, scale);
  Painter painter(*canvas.texture);
  const float ow = std::max(2.0f, scale * 0.022f);
  const Vector2 lo = canvas.P(0, 0), hi = canvas.P(TORSO_WIDTH, TORSO_HEIGHT);
  const Vector2 c = (lo + hi) * 0.5f;
  const float w = hi.x - lo.x, h = hi.y - lo.y;
  // Inset by the outline's width, so that the outline grows back to the nominal torso size instead
  // of beyond it. PaintHips does the same.
  const Shape body = Shape::RoundedRect(lo + Vector2{ow, ow}, hi - Vector2{ow, ow}, w * 0.3f);
  const Color shirt = Shade(style.shirt, shade);
  Outlined(painter, body, ow, style.outline, Lit(shirt, c, w * 0.6f));
  // Neckline, belt and buckle.
  painter.Fill(Shape::Ellipse({c.x + w * 0.04f, lo.y + ow}, {w * 0.2f, h * 0.09f}).Intersect(body),
               Shade(style.skin, -0.1f));
  // The belt covers 20 to 8 percent of the height above the lower edge and the trousers fill the
  // rest. The 0.08 appears in both rectangles and has to stay equal, or shirt would show between
  // them.
  const Shape belt = body.Intersect(Shape::RoundedRect({lo.x, hi.y - h * 0.2f}, {hi.x, hi.y - h * 0.08f}, 0));
  painter.Fill(belt, Shade(style.pants, -0.25f));
  const Shape pants = body.Intersect(Shape::RoundedRect({lo.x, hi.y - h * 0.08f}, hi, 0));
  painter.Fill(pants, Shade(style.pants, shade));
  const Vector2 buckle{c.x + w * 0.08f, hi.y - h * 0.14f};
  painter.Fill(Shape::RoundedRect(buckle - Vector2{w * 0.08f, h * 0.05f}, buckle + Vector2{w * 0.08f, h * 0.05f}, 2.0f),
               Color::FromBytes(120, 80, 20));
  painter.Fill(
      Shape::RoundedRect(buckle - Vector2{w * 0.055f, h * 0.03f}, buckle + Vector2{w * 0.055f, h * 0.03f}, 1.5f),
      Color::FromBytes(250, 200, 70));
  if (style.bandolier) {
    // The strap runs from the upper left to just above the belt, ending at 24 percent of the
    // height where the belt starts at 20.
    const Vector2 a{lo.x + w * 0.12f, lo.y + h * 0.08f}, b{hi.x - w * 0.1f, hi.y - h * 0.24f};
    const Shape strap = Shape::Capsule(a, b, w * 0.075f).Intersect(body);
    painter.Fill(strap.Grow(ow * 0.6f).Intersect(body), style.outline);
    painter.Fill(strap, Color::FromBytes(122, 74, 38));
    // Starts at 1 and stops before 6, so the five rounds sit at 1/6 to 5/6 of the strap and leave
    // its ends bare.
    for (int i = 1; i < 6; ++i) {
      const Vector2 p = Vector2::Lerp(a, b, i / 6.0f);
      painter.Fill(Shape::RoundedRect(p - Vector2{w * 0.025f, h * 0.045f}, p + Vector2{w * 0.025f, h * 0.045f}, 1.5f)
                       .Rotate(-40.0f, p)
                       .Intersect(body),
                   Color::FromBytes(240, 190, 60));
    }
  }
  // A seam down the front for the shirt's shape.
  painter.Fill(Shape::Capsule({c.x + w * 0.04f, lo.y + h * 0.12f}, {c.x + w * 0.04f, hi.y - h * 0.22f}, 1.0f),
               Color(0, 0, 0, 0.12f));
  // The pivot lies at the waist, 6 percent above the lower edge, so the torso leans from there.
  // That leaves 0.44 * 0.94, about 0.41, above the pivot, which matches the height at which the
  // builders attach the head (TORSO_HEIGHT - 0.03).
  return Part(canvas, {c.x, hi.y - h * 0.06f});
}

// Paints a straight arm hanging down from the shoulder, the pose that an angle of 0 stands for.
// Limb and fist are joined for the outline, so no dark line crosses the wrist; the sleeve is then
// laid over the skin.
std::shared_ptr<Sprite> PaintArm(const FigureStyle& style, float scale, float shade) {
  Canvas canvas = NewCanvas(ARM_THICKNESS + 0.04f, ARM_LENGTH, scale);
  Painter painter(*canvas.texture);
  const float ow = std::max(2.0f, scale * 0.02f);
  const float t = ARM_THICKNESS * scale * 0.5f;
  const float hand = HAND_RADIUS * scale;
  const float cx = canvas.texture->width() * 0.5f;
  const Vector2 shoulder{cx, canvas.margin + t};
  const Vector2 wrist{cx, canvas.margin + ARM_LENGTH * scale - hand * 1.2f};
  const Vector2 palm{cx, canvas.margin + ARM_LENGTH * scale - hand};
  const Shape limb = Shape::Capsule(shoulder, wrist, t, t * 0.85f);
  const Shape fist = Shape::Circle(palm, hand);
  painter.Fill(limb.Union(fist).Grow(ow), style.outline);
  const Color skin = Shade(style.skin, shade);
  painter.Fill(limb.Union(fist), Lit(skin, palm, hand * 2));
  // The sleeve ends 55 percent of the way from shoulder to wrist. It uses the limb grown by half a
  // pixel so that no skin-coloured edge shows through the smoothed border, and the cuff line is
  // clipped to the same grown limb.
  const float sleeveEnd = shoulder.y + (wrist.y - shoulder.y) * 0.55f;
  const Shape sleeve = limb.Grow(0.5f).Intersect(Shape::RoundedRect({0, 0}, {cx * 2, sleeveEnd}, 0));
  painter.Fill(sleeve, Lit(Shade(style.shirt, shade), shoulder, t * 3));
  painter.Fill(Shape::Capsule({cx - t, sleeveEnd}, {cx + t, sleeveEnd}, ow * 0.5f).Intersect(limb.Grow(0.5f)),
               style.outline);
  return Part(canvas, shoulder);
}

// Paints a straight leg with its shoe pointing to +X. The canvas is widened for the shoe, so the
// leg stands near the left edge and the hip pivot is not in the middle of the texture.
std::shared_ptr<Sprite> PaintLeg(const FigureStyle& style, float scale, float shade) {
  Canvas canvas = NewCanvas(LEG_THICKNESS * 0.5f + SHOE_LENGTH + 0.02f, LEG_LENGTH, scale);
  Painter painter(*canvas.texture);
  const float ow = std::max(2.0f, scale * 0.02f);
  const float t = LEG_THICKNESS * scale * 0.5f;
  const float cx = canvas.margin + t + 1.0f;
  const Vector2 hip{cx, canvas.margin + t};
  const float shoeH = SHOE_HEIGHT * scale;
  const float sole = canvas.margin + LEG_LENGTH * scale;
  const Vector2 ankle{cx, sole - shoeH * 0.8f};
  const Shape limb = Shape::Capsule(hip, ankle, t, t * 0.9f);
  const Shape shoe =
      Shape::RoundedRect({cx - t * 1.05f, sole - shoeH}, {cx - t + SHOE_LENGTH * scale, sole}, shoeH * 0.45f);
  painter.Fill(limb.Union(shoe).Grow(ow), style.outline);
  painter.Fill(limb, Lit(Shade(style.pants, shade), hip, t * 3));
  painter.Fill(shoe, Lit(Shade(style.shoes, shade), {cx, sole - shoeH}, shoeH * 2));
  // The lowest 28 percent of the shoe becomes a lighter sole. The rectangle is wider than the
  // texture on purpose; intersecting with the shoe gives the sole its rounded ends.
  painter.Fill(shoe.Intersect(Shape::RoundedRect({0, sole - shoeH * 0.28f}, {cx * 8, sole}, 0)),
               Shade(style.shoes, 0.35f + shade));
  return Part(canvas, hip);
}

PoseKey Key(float time, float angle) {
  PoseKey key;
  key.time = time;
  key.angle = angle;
  return key;
}

PoseKey At(float time, Vector2 position) {
  PoseKey key;
  key.time = time;
  key.position = position;
  return key;
}

// A track that drives the part's rotation; the flags tell which of a key's values apply. Pair it
// with keys made by Key, and Move with keys made by At, since each helper leaves the other value
// at its default.
PartTrack Turn(const char* path, std::vector<PoseKey> keys) {
  return PartTrack{path, std::move(keys), true, false, false};
}

PartTrack Move(const char* path, std::vector<PoseKey> keys) {
  return PartTrack{path, std::move(keys), false, true, false};
}

}  // namespace

FigureStyle FigureStyle::Player() { return FigureStyle{}; }

// Builds on the default style, so a field that a case doesn't set, such as the skin of the bandana
// look, keeps its default value.
FigureStyle FigureStyle::Enemy(int variant) {
  FigureStyle style;
  style.angry = true;
  // The remainder in C++ takes the sign of the dividend, so 3 is added to bring negative variants
  // into 0 to 2: -1 gives 2 (beanie), 4 gives 1 (helmet). A further look needs both the divisor
  // and a new case.
  switch (((variant % 3) + 3) % 3) {
    case 0:
      style.shirt = Color::FromBytes(214, 58, 52);
      style.pants = Color::FromBytes(70, 52, 46);
      style.hat = Color::FromBytes(40, 40, 52);
      style.headgear = Headgear::Bandana;
      style.bandolier = true;
      break;
    case 1:
      style.shirt = Color::FromBytes(108, 150, 60);
      style.pants = Color::FromBytes(74, 88, 44);
      style.hat = Color::FromBytes(86, 110, 52);
      style.headgear = Headgear::Helmet;
      style.skin = Color::FromBytes(232, 176, 130);
      break;
    default:
      style.shirt = Color::FromBytes(70, 66, 84);
      style.pants = Color::FromBytes(40, 38, 50);
      style.hat = Color::FromBytes(230, 120, 40);
      style.headgear = Headgear::Beanie;
      style.skin = Color::FromBytes(198, 140, 100);
      style.bandolier = true;
      break;
  }
  return style;
}

FigureSprites MakeFigureSprites(const FigureStyle& style, float pixelsPerUnit, std::uint64_t /*seed*/) {
  FigureSprites sprites;
  sprites.head = PaintHead(style, pixelsPerUnit);
  sprites.torso = PaintTorso(style, pixelsPerUnit, 0.0f);
  // The far limbs are a shade darker, so the figure reads in depth.
  sprites.armFront = PaintArm(style, pixelsPerUnit, 0.0f);
  // The same painter as for the near arm, darkened by 0.2; the two arms differ in colour but not
  // in size or pivot.
  sprites.armBack = PaintArm(style, pixelsPerUnit, -0.2f);
  sprites.legFront = PaintLeg(style, pixelsPerUnit, 0.0f);
  sprites.legBack = PaintLeg(style, pixelsPerUnit, -0.2f);
  return sprites;
}

// A slow breathing loop of 1.6 seconds. First and last keys are equal in every track, so the loop
// closes without a jump. The legs have a single key at 0, which states their rest angle here
// because the victory clip turns them.
AnimationClip FigureIdleClip() {
  AnimationClip clip{"Idle", 1.6f, true, {}, {}};
  clip.tracks = {
      Move(FIGURE_BODY, {At(0.0f, {0, HIP_HEIGHT}), At(0.8f, {0, HIP_HEIGHT - 0.014f}), At(1.6f, {0, HIP_HEIGHT})}),
      Turn(FIGURE_TORSO, {Key(0.0f, 0), Key(0.8f, -1.5f), Key(1.6f, 0)}),
      Turn(FIGURE_HEAD, {Key(0.0f, 2), Key(0.8f, -2), Key(1.6f, 2)}),
      Turn(FIGURE_ARM_FRONT, {Key(0.0f, 5), Key(0.8f, 9), Key(1.6f, 5)}),
      Turn(FIGURE_ARM_BACK, {Key(0.0f, -5), Key(0.8f, -9), Key(1.6f, -5)}),
      Turn(FIGURE_LEG_FRONT, {Key(0.0f, 0)}),
      Turn(FIGURE_LEG_BACK, {Key(0.0f, 0)}),
  };
  return clip;
}

// A hop repeated every 0.7 seconds: the body rises from 0.40 to 0.60 at the halfway key while arms
// and legs spread. Front limbs use positive angles and back limbs negative ones, so they swing to
// opposite sides.
AnimationClip FigureVictoryClip() {
  AnimationClip clip{"Victory", 0.7f, true, {}, {}};
  clip.tracks = {
      Move(FIGURE_BODY, {At(0.0f, {0, HIP_HEIGHT}), At(0.35f, {0, HIP_HEIGHT + 0.2f}), At(0.7f, {0, HIP_HEIGHT})}),
      Turn(FIGURE_TORSO, {Key(0.0f, 0), Key(0.35f, 4), Key(0.7f, 0)}),
      Turn(FIGURE_HEAD, {Key(0.0f, -6), Key(0.35f, 8), Key(0.7f, -6)}),
      Turn(FIGURE_ARM_FRONT, {Key(0.0f, 112), Key(0.35f, 138), Key(0.7f, 112)}),
      Turn(FIGURE_ARM_BACK, {Key(0.0f, -118), Key(0.35f, -142), Key(0.7f, -118)}),
      Turn(FIGURE_LEG_FRONT, {Key(0.0f, 0), Key(0.35f, 22), Key(0.7f, 0)}),
      Turn(FIGURE_LEG_BACK, {Key(0.0f, 0), Key(0.35f, -16), Key(0.7f, 0)}),
  };
  return clip;
}

// Creates the objects from the root down, because a part needs its parent's transform. Sprites are
// drawn from SORTINGORDER - 1 (shadow) to SORTINGORDER + 4 (front arm), so figures that overlap
// need orders at least 6 apart to avoid mixing their parts.
SceneObject* BuildFigure(const std::string& name, const FigureStyle& style, Transform* parent, int sortingOrder,
                         std::uint64_t seed, float pixelsPerUnit) {
  const FigureSprites sprites = MakeFigureSprites(style, pixelsPerUnit, seed);
  SceneObject* root = SceneObject::Create(name, parent);
  // Positions are local to UNDER. A null sprite makes a bare pivot without a renderer, as for
  // Body, which carries legs and torso and is what the clips move up and down.
  auto part = [](const char* partName, Transform& under, Vector2 at, const std::shared_ptr<Sprite>& sprite, int order) {
    SceneObject* object = SceneObject::Create(partName, &under);
    object->transform().SetLocalPosition(at);
    if (sprite) object->AddComponent<SpriteRenderer>(sprite)->sortingOrder = order;
    return object;
  };
  const std::shared_ptr<Sprite> shadow = MakeSprite(
      ContactShadow(static_cast<int>(0.8f * pixelsPerUnit), static_cast<int>(0.2f * pixelsPerUnit)), pixelsPerUnit);
  // Attached to the root and not to Body, so it stays on the ground while the body hops.
  part("Shadow", root->transform(), {0.03f, 0.0f}, shadow, sortingOrder - 1);
  SceneObject* body = part("Body", root->transform(), {0, HIP_HEIGHT}, nullptr, 0);
  part("LegBack", body->transform(), {-0.07f, 0.02f}, sprites.legBack, sortingOrder + 1);
  part("LegFront", body->transform(), {0.08f, 0.02f}, sprites.legFront, sortingOrder + 1);
  SceneObject* torso = part("Torso", body->transform(), {0, -0.03f}, sprites.torso, sortingOrder + 2);
  const float shoulderY = TORSO_HEIGHT - SHOULDER_DROP;
  part("ArmBack", torso->transform(), {-SHOULDER_X, shoulderY}, sprites.armBack, sortingOrder);
  part("Head", torso->transform(), {0.01f, TORSO_HEIGHT - 0.03f}, sprites.head, sortingOrder + 3);
  part("ArmFront", torso->transform(), {SHOULDER_X, shoulderY}, sprites.armFront, sortingOrder + 4);

  auto* animator = root->AddComponent<Animator>();
  // State names come from the clips, so the names given to AddTransition, defaultState and Play
  // have to match "Idle" and "Victory" as the clip functions spell them.
  animator->AddState(FigureIdleClip());
  animator->AddState(FigureVictoryClip());
  animator->AddTransition("victory", "Victory");
  animator->AddTransition("idle", "Idle");
  animator->defaultState = "Idle";
  // With an inactive parent the animator isn't active yet and Play is not called; defaultState
  // then still holds the state to begin with.
  if (animator->isActiveAndEnabled()) animator->Play("Idle");
  return root;
}

// ---- The jointed character ----

namespace {

// Heights of the jointed figure in world units, feet at 0: the hips' pivot,
// the hip joints just below it, knees halfway to the soles.
inline constexpr float J_HIPS_Y = 0.40f;
inline constexpr float J_HIP_X = 0.07f;
inline constexpr float J_HIP_DROP = 0.02f;
// Hip joint at 0.40 - 0.02 = 0.38, knee at 0.38 - 0.19 = 0.19, ground another 0.19 below: that is
// how the feet come out at 0.
inline constexpr float J_THIGH = 0.19f;
inline constexpr float J_SHIN = 0.19f;
inline constexpr float J_UPPER_ARM = 0.19f;
inline constexpr float J_FOREARM = 0.20f;
// The _T values of the jointed limbs are radii, unlike ARM_THICKNESS and LEG_THICKNESS, which are
// full widths: 0.06 here equals half of 0.12.
inline constexpr float J_ARM_T = 0.06f;
inline constexpr float J_FOREARM_T = 0.052f;
inline constexpr float J_LEG_T = 0.07f;
inline constexpr float J_SHIN_T = 0.064f;
inline constexpr float J_HIPS_W = 0.34f;
inline constexpr float J_HIPS_H = 0.14f;

/// A limb segment from its joint (the pivot) down LENGTH world units, RADIUS
/// thick at the joint and RADIUS_END at the far end, filled with FILL; FIST or
/// SHOE add the hand or the foot at the far end.
std::shared_ptr<Sprite> PaintSegment(const FigureStyle& style, float scale, float length, float radius, float radiusEnd,
                                     const Color& fill, const Color& endColor, bool fist, bool shoe, bool cuff) {
  // A shoe sticks out to one side, so the canvas grows to the right only and cx stays measured
  // from the left edge.
  const float extraX = shoe ? SHOE_LENGTH : 0.0f;
  const float endRadius = fist ? HAND_RADIUS : radiusEnd;
  Canvas canvas = NewCanvas(2 * std::max(radius, endRadius) + extraX + 0.02f, length + radius + endRadius, scale);
  Painter painter(*canvas.texture);
  const float ow = std::max(2.0f, scale * 0.02f);
  const float cx = canvas.margin + std::max(radius, endRadius) * scale + 1.0f;
  const Vector2 joint{cx, canvas.margin + radius * scale};
  // The far end of the capsule is centred LENGTH below the joint. For upper arm and thigh this is
  // exactly where the next segment's pivot goes, so the two round ends turn about a common centre
  // and a bent elbow or knee shows no gap.
  const Vector2 end{cx, joint.y + length * scale};
  const Shape limb = Shape::Capsule(joint, end, radius * scale, radiusEnd * scale);
  Shape whole = limb;
  Shape extra = limb;
  bool hasExtra = false;
  if (fist) {
    // The fist's centre is pulled back by 0.3 of its radius so that it overlaps the wrist.
    // JointedFigureGrip relies on this offset.
    extra = Shape::Circle(end - Vector2{0, HAND_RADIUS * scale * 0.3f}, HAND_RADIUS * scale);
    hasExtra = true;
  } else if (shoe) {
    const float shoeH = SHOE_HEIGHT * scale;
    // The sole is level with the lowest point of the limb's rounded end, so the shoe doesn't
    // lengthen the leg.
    const float sole = end.y + radiusEnd * scale;
    extra = Shape::RoundedRect({cx - radiusEnd * scale * 1.1f, sole - shoeH},
                               {cx - radiusEnd * scale + SHOE_LENGTH * scale, sole}, shoeH * 0.45f);
    hasExtra = true;
  }
  if (hasExtra) whole = limb.Union(extra);
  // Outlines limb and hand or shoe as one silhouette, then fills each in its own colour; the end
  // piece goes second and covers the limb's tip.
  painter.Fill(whole.Grow(ow), style.outline);
  painter.Fill(limb, Lit(fill, joint, radius * scale * 3));
  if (hasExtra) {
    painter.Fill(extra, Lit(endColor, end, HAND_RADIUS * scale * 2));
    if (shoe) {
      const float sole = end.y + radiusEnd * scale;
      painter.Fill(extra.Intersect(Shape::RoundedRect({0, sole - SHOE_HEIGHT * scale * 0.28f}, {cx * 8, sole}, 0)),
                   Shade(endColor, 0.35f));
    }
  }
  // Clipped to the limb, the band crosses the sleeve just above the elbow, from one outline width
  // over y to 0.6 of one below it.
  if (cuff) {
    // A darker band where the sleeve ends.
    const float y = end.y - radiusEnd * scale * 0.2f;
    painter.Fill(limb.Intersect(Shape::RoundedRect({0, y - ow}, {cx * 4, y + ow * 0.6f}, 0)), Shade(fill, -0.3f));
  }
  return Part(canvas, joint);
}

// A small rounded block in trouser colour behind the torso that fills the space between waist and
// thighs. Its pivot is its centre, the point the clips move as the position of the whole body.
std::shared_ptr<Sprite> PaintHips(const FigureStyle& style, float scale) {
  Canvas canvas = NewCanvas(J_HIPS_W, J_HIPS_H, scale);
  Painter painter(*canvas.texture);
  const float ow = std::max(2.0f, scale * 0.022f);
  const Vector2 lo = canvas.P(0, 0), hi = canvas.P(J_HIPS_W, J_HIPS_H);
  const Shape hips = Shape::RoundedRect(lo + Vector2{ow, ow}, hi - Vector2{ow, ow}, (hi.y - lo.y) * 0.45f);
  Outlined(painter, hips, ow, style.outline, Lit(style.pants, (lo + hi) * 0.5f, hi.x - lo.x));
  return Part(canvas, (lo + hi) * 0.5f);
}

// One row of the jointed rig. PATH gives the transform nesting and LOCAL follows it, whereas
// PARENT gives a separate chain that starts at the torso: the torso names itself as parent and the
// hips name the torso, although the torso's transform sits under the hips.
struct PartPlace {
  FigurePart part;
  const char* path;
  FigurePart parent;
  Vector2 local;  // position in the parent part (the figure root for the hips)
};

// Indexed by the enum's value, so the rows have to stay in FigurePart order and PART has to be a
// real part. The table is built on the first call and lives on, so the returned reference and its
// path remain valid.
const PartPlace& Place(FigurePart part) {
  static const PartPlace places[FIGURE_PART_COUNT] = {
      {FigurePart::Hips, "Body", FigurePart::Torso, {0, J_HIPS_Y}},
      {FigurePart::Torso, "Body/Torso", FigurePart::Torso, {0, 0}},
      {FigurePart::Head, "Body/Torso/Head", FigurePart::Torso, {0.01f, TORSO_HEIGHT - 0.03f}},
      {FigurePart::UpperArmFront, "Body/Torso/ArmFront", FigurePart::Torso, {SHOULDER_X, TORSO_HEIGHT - SHOULDER_DROP}},
      {FigurePart::ForearmFront, "Body/Torso/ArmFront/Forearm", FigurePart::UpperArmFront, {0, -J_UPPER_ARM}},
      {FigurePart::UpperArmBack, "Body/Torso/ArmBack", FigurePart::Torso, {-SHOULDER_X, TORSO_HEIGHT - SHOULDER_DROP}},
      {FigurePart::ForearmBack, "Body/Torso/ArmBack/Forearm", FigurePart::UpperArmBack, {0, -J_UPPER_ARM}},
      {FigurePart::ThighFront, "Body/LegFront", FigurePart::Hips, {J_HIP_X, -J_HIP_DROP}},
      {FigurePart::ShinFront, "Body/LegFront/Shin", FigurePart::ThighFront, {0, -J_THIGH}},
      {FigurePart::ThighBack, "Body/LegBack", FigurePart::Hips, {-J_HIP_X, -J_HIP_DROP}},
      {FigurePart::ShinBack, "Body/LegBack/Shin", FigurePart::ThighBack, {0, -J_THIGH}},
  };
  return places[static_cast<int>(part)];
}

}  // namespace

// Takes head and torso from the same painters as the simple figure, so both rigs share a face and
// shirt; only the limbs and hips are painted differently.
JointedFigureSprites MakeJointedFigureSprites(const FigureStyle& style, float pixelsPerUnit, std::uint64_t /*seed*/) {
  JointedFigureSprites s;
  const float scale = pixelsPerUnit;
  s.head = PaintHead(style, scale);
  s.torso = PaintTorso(style, scale, 0.0f);
  s.hips = PaintHips(style, scale);
  // The far limbs a shade darker, so the figure reads in depth.
  for (const bool front : {true, false}) {
    const float shade = front ? 0.0f : -0.2f;
    // Segments without fist or shoe ignore the end colour, so white is just a filler for upper arm
    // and thigh.
    auto upperArm = PaintSegment(style, scale, J_UPPER_ARM, J_ARM_T, J_ARM_T * 0.92f, Shade(style.shirt, shade),
                                 Color::white(), false, false, true);
    // The fist takes up the rest of the forearm: the limb is painted 0.20 - 0.07 = 0.13 long and
    // the hand sits at its end.
    auto forearm = PaintSegment(style, scale, J_FOREARM - HAND_RADIUS, J_FOREARM_T, J_FOREARM_T * 0.9f,
                                Shade(style.skin, shade), Shade(style.skin, shade), true, false, false);
    auto thigh = PaintSegment(style, scale, J_THIGH, J_LEG_T, J_LEG_T * 0.95f, Shade(style.pants, shade),
                              Color::white(), false, false, false);
    // Shortened so that the sole lands on the ground: 0.19 - 0.055 = 0.135, plus the rounded end
    // of 0.064 * 0.9 = 0.058, gives about 0.193 below a knee that stands at 0.19.
    auto shin = PaintSegment(style, scale, J_SHIN - SHOE_HEIGHT * 0.55f, J_SHIN_T, J_SHIN_T * 0.9f,
                             Shade(style.pants, shade), Shade(style.shoes, shade), false, true, false);
    (front ? s.upperArmFront : s.upperArmBack) = std::move(upperArm);
    (front ? s.forearmFront : s.forearmBack) = std::move(forearm);
    (front ? s.thighFront : s.thighBack) = std::move(thigh);
    (front ? s.shinFront : s.shinBack) = std::move(shin);
  }
  return s;
}

const char* JointedFigurePath(FigurePart part) { return Place(part).path; }

FigurePart JointedFigureParent(FigurePart part) { return Place(part).parent; }

// Gives a simple shape per part: centre relative to the part's pivot, full size, and a flag that
// is true for the round head. The numbers are in world units with Y up, so hanging limbs have a
// negative centre. They derive from the painting constants but are rounded by hand, so check them
// when a painter changes.
FigurePartShape JointedFigureShape(FigurePart part) {
  switch (part) {
    case FigurePart::Hips:
      return {{0, 0}, {J_HIPS_W * 0.85f, J_HIPS_H * 0.9f}, false};
    case FigurePart::Torso:
      return {{0, TORSO_HEIGHT * 0.5f - 0.01f}, {TORSO_WIDTH * 0.9f, TORSO_HEIGHT * 0.86f}, false};
    case FigurePart::Head:
      return {{0, HEAD_RADIUS * 0.85f}, {HEAD_RADIUS * 1.9f, HEAD_RADIUS * 1.9f}, true};
    case FigurePart::UpperArmFront:
    case FigurePart::UpperArmBack:
      // Longer than the bone so that neighbours overlap at the joints: centre -0.095 and height
      // 0.25 span from +0.03 to -0.22, or 0.03 past shoulder and elbow.
      return {{0, -J_UPPER_ARM * 0.5f}, {J_ARM_T * 1.8f, J_UPPER_ARM + J_ARM_T}, false};
    case FigurePart::ForearmFront:
    case FigurePart::ForearmBack:
      return {{0, -J_FOREARM * 0.5f}, {J_FOREARM_T * 2.2f, J_FOREARM + 0.02f}, false};
    case FigurePart::ThighFront:
    case FigurePart::ThighBack:
      return {{0, -J_THIGH * 0.5f}, {J_LEG_T * 1.8f, J_THIGH + J_LEG_T}, false};
    case FigurePart::ShinFront:
    case FigurePart::ShinBack:
      // Shifted 0.03 forwards and wider than the shin so that it takes in part of the shoe; its
      // lower end at -0.195 is just past the painted sole.
      return {{0.03f, -J_SHIN * 0.5f - 0.005f}, {0.17f, J_SHIN}, false};
  }
  return {};
}

// The centre of the fist in the forearm's space, straight down from the elbow: 0.20 - 1.3 * 0.07 =
// 0.109. PaintSegment reaches the same point as 0.13 - 0.3 * 0.07.
Vector2 JointedFigureGrip() { return {0, -(J_FOREARM - HAND_RADIUS * 1.3f)}; }

// Builds the jointed rig from sprites made beforehand, so several figures can share one set.
// Unlike BuildFigure it adds no Animator. Drawing orders run from SORTINGORDER - 1 for the shadow
// to SORTINGORDER + 9 for the front forearm, so overlapping figures need 11 orders each.
SceneObject* BuildJointedFigure(const std::string& name, const JointedFigureSprites& sprites, Transform* parent,
                                int sortingOrder, bool shadow) {
  SceneObject* root = SceneObject::Create(name, parent);
  if (shadow) {
    // Paints the shadow at the resolution of the figure's own sprites, with the world default when
    // there is no torso sprite. At 160 that is a texture of 128 x 32 pixels.
    const float ppu = sprites.torso ? sprites.torso->pixelsPerUnit : WORLD_PIXELS_PER_UNIT;
    SceneObject* s = SceneObject::Create("Shadow", &root->transform());
    s->transform().SetLocalPosition(Vector2{0.03f, 0.0f});
    s->AddComponent<SpriteRenderer>(
         MakeSprite(ContactShadow(static_cast<int>(0.8f * ppu), static_cast<int>(0.2f * ppu)), ppu))
        ->sortingOrder = sortingOrder - 1;
  }
  struct Look {
    std::shared_ptr<Sprite> sprite;
    int order;
  };
  // Drawing order from back to front: rear arm, rear leg, hips, front leg, torso, head, front arm.
  // It is independent of the nesting: the rear forearm (0) is drawn behind its parent, the front
  // forearm (9) before its own. Order 7, between head and front arm, is not used by a part.
  auto look = [&](FigurePart part) -> Look {
    switch (part) {
      case FigurePart::Hips:
        return {sprites.hips, 3};
      case FigurePart::Torso:
        return {sprites.torso, 5};
      case FigurePart::Head:
        return {sprites.head, 6};
      case FigurePart::UpperArmFront:
        return {sprites.upperArmFront, 8};
      case FigurePart::ForearmFront:
        return {sprites.forearmFront, 9};
      case FigurePart::UpperArmBack:
        return {sprites.upperArmBack, 1};
      case FigurePart::ForearmBack:
        return {sprites.forearmBack, 0};
      case FigurePart::ThighFront:
        return {sprites.thighFront, 4};
      case FigurePart::ShinFront:
        return {sprites.shinFront, 4};
      case FigurePart::ThighBack:
        return {sprites.thighBack, 2};
      case FigurePart::ShinBack:
        return {sprites.shinBack, 2};
    }
    return {};
  };
  // Parents before children: the table is in that order, with the hips (the
  // transform parent of the torso) first.
  for (int i = 0; i < FIGURE_PART_COUNT; ++i) {
    const auto part = static_cast<FigurePart>(i);
    const PartPlace& place = Place(part);
    const std::string path = place.path;
    const auto slash = path.rfind('/');
    // Splits the path at its last slash: "Body/Torso/ArmFront" finds "Body/Torso" and creates
    // "ArmFront" below it, while "Body" has no slash and goes under the root. Find can only return
    // objects from earlier rounds of this loop.
    Transform* under = slash == std::string::npos ? &root->transform() : root->transform().Find(path.substr(0, slash));
    SceneObject* object = SceneObject::Create(path.substr(slash == std::string::npos ? 0 : slash + 1), under);
    object->transform().SetLocalPosition(place.local);
    const Look l = look(part);
    // A part without a sprite still becomes an object, so the paths below it keep working and
    // clips can still address it.
    if (l.sprite) object->AddComponent<SpriteRenderer>(l.sprite)->sortingOrder = sortingOrder + l.order;
  }
  return root;
}

namespace {

using Angles = std::array<float, FIGURE_PART_COUNT>;

/// One whole-body pose: the hips' position and every part's angle (the hips'
/// own angle is unused: the torso's angle turns the body).
struct Pose {
  Vector2 hips{0, J_HIPS_Y};
  Angles angles{};
};

/// Angles in FigurePart order after the hips: torso, head, upper arm front,
/// forearm front, upper arm back, forearm back, thigh front, shin front,
/// thigh back, shin back. Arms and legs swing forward (+X) for positive
/// angles; elbows bend forward with positive angles, knees with negative.
Pose P(Vector2 hips, float torso, float head, float uaf, float faf, float uab, float fab, float thf, float shf,
       float thb, float shb) {
  // The leading 0 fills the slot of the hips, which keeps the other angles at the index of their
  // FigurePart. Angles add up along the nesting: an upper arm at 62 with a forearm at 24 puts the
  // forearm at 86, almost level and pointing ahead.
  return {hips, {0, torso, head, uaf, faf, uab, fab, thf, shf, thb, shb}};
}

// Turns whole-body poses into one track per part: a position track for the hips and a rotation
// track for the others. Each track gets a key for each pose, so a pose can't leave a part out; to
// hold a part still, repeat its angle.
AnimationClip Clip(std::string name, float length, bool loop, std::string next,
                   const std::vector<std::pair<float, Pose>>& keys) {
  AnimationClip clip{std::move(name), length, loop, std::move(next), {}};
  PartTrack hips{JointedFigurePath(FigurePart::Hips), {}, false, true, false};
  for (const auto& [time, pose] : keys) hips.keys.push_back(At(time, pose.hips));
  clip.tracks.push_back(std::move(hips));
  // Starts at 1 because the hips at index 0 already have their position track and no angle of
  // their own.
  for (int i = 1; i < FIGURE_PART_COUNT; ++i) {
    PartTrack track{JointedFigurePath(static_cast<FigurePart>(i)), {}, true, false, false};
    for (const auto& [time, pose] : keys) track.keys.push_back(Key(time, pose.angles[static_cast<std::size_t>(i)]));
    clip.tracks.push_back(std::move(track));
  }
  return clip;
}

}  // namespace

// Looping moves begin and end on the same pose so that the loop closes, and pass an empty
// follow-up name. NEXT matters for the two moves that play once, HappyIdle and Duck. The torso
// points up from its pivot, so a negative angle leans it forwards, opposite to the hanging limbs.
AnimationClip JointedFigureClip(FigureMove move, std::string name, std::string next) {
  const float y = J_HIPS_Y;
  switch (move) {
    case FigureMove::Idle: {
      const Pose a = P({0, y}, 0, 2, 62, 24, -10, 18, 7, -3, -7, -2);
      const Pose b = P({0, y - 0.012f}, -2, -2, 64, 20, -14, 24, 7, -4, -7, -3);
      return Clip(std::move(name), 1.6f, true, {}, {{0.0f, a}, {0.8f, b}, {1.6f, a}});
    }
    case FigureMove::HappyIdle: {
      // The same pose as the first key of Idle, and as the start of Duck. Passing from one of
      // these moves to another therefore causes no jump; a change to the idle stance has to be
      // made in all three.
      const Pose rest = P({0, y}, 0, 2, 62, 24, -10, 18, 7, -3, -7, -2);
      const Pose dip = P({0, y - 0.05f}, -4, -6, 60, 28, -150, 25, 22, -38, 12, -30);
      const Pose up = P({0, y + 0.05f}, 3, 12, 66, 20, -165, -10, 4, -6, -4, -8);
      const Pose wave = P({0, y}, 2, 10, 64, 22, -150, 40, 7, -3, -7, -2);
      return Clip(std::move(name), 1.2f, false, std::move(next),
                  {{0.0f, rest}, {0.2f, dip}, {0.4f, up}, {0.6f, wave}, {0.8f, up}, {1.0f, dip}, {1.2f, rest}});
    }
    case FigureMove::Dance: {
      const Pose a = P({-0.05f, y - 0.03f}, 10, 8, 150, 20, -60, 90, 25, -40, -5, -2);
      const Pose b = P({0.05f, y - 0.03f}, -10, -8, 60, 90, -150, 20, 5, -2, -25, -40);
      // The crossing pose, used at 0.25 and 0.75 seconds. It lifts the hips by 0.02 between two
      // sides that sink by 0.03, which adds a bounce to the sway.
      const Pose mid = P({0, y + 0.02f}, 0, 0, 110, 40, -110, 40, 8, -6, -8, -6);
      return Clip(std::move(name), 1.0f, true, {}, {{0.0f, a}, {0.25f, mid}, {0.5f, b}, {0.75f, mid}, {1.0f, a}});
    }
    case FigureMove::Duck: {
      const Pose stand = P({0, y}, 0, 2, 62, 24, -10, 18, 7, -3, -7, -2);
      // The hips drop from 0.40 to 0.23 and the knees fold to make up for it. The torso's lean
      // carries the arms along: 160 - 38 leaves the front upper arm at 122.
      const Pose low = P({-0.02f, y - 0.17f}, -38, 18, 160, 45, 150, 55, 72, -112, 55, -100);
      // The low pose is keyed twice, at 0.14 and 0.62 seconds, which holds the crouch for 0.48
      // seconds; with a single key the figure would start rising at once.
      return Clip(std::move(name), 0.9f, false, std::move(next),
                  {{0.0f, stand}, {0.14f, low}, {0.62f, low}, {0.9f, stand}});
    }
    case FigureMove::Victory: {
      const Pose low = P({0, y - 0.03f}, -4, -6, 150, 10, -150, -10, 20, -30, 14, -26);
      const Pose high = P({0, y + 0.2f}, 4, 10, 175, -15, -175, 15, 30, -55, -10, -40);
      return Clip(std::move(name), 0.7f, true, {}, {{0.0f, low}, {0.35f, high}, {0.7f, low}});
    }
    case FigureMove::Cheer: {
      const Pose a = P({0, y}, 2, 8, 140, -10, -140, 10, 8, -2, -8, -2);
      const Pose b = P({0, y + 0.06f}, -2, 14, 160, 10, -160, -10, 4, -1, -4, -1);
      return Clip(std::move(name), 0.8f, true, {}, {{0.0f, a}, {0.4f, b}, {0.8f, a}});
    }
    case FigureMove::FistPump: {
      // The back arm has the same angles in both poses and stays bent while the front one punches.
      // The upper key lies at 0.25 of 0.6 seconds, so the fist rises faster than it falls.
      const Pose down = P({0, y - 0.02f}, 4, -8, 92, 58, -35, 110, 16, -6, -16, -4);
      const Pose up = P({0, y + 0.01f}, -3, 12, 172, 5, -35, 110, 14, -3, -14, -2);
      return Clip(std::move(name), 0.6f, true, {}, {{0.0f, down}, {0.25f, up}, {0.6f, down}});
    }
    case FigureMove::Disco: {
      // The arms of the two poses mirror each other: 145 and 0 in front here become -145 and 0 at
      // the back in b, and likewise -30, 60 becomes 30, 60.
      const Pose a = P({-0.06f, y - 0.02f}, 8, 10, 145, 0, -30, 60, 18, -30, -4, -2);
      const Pose b = P({0.06f, y - 0.02f}, -8, -10, 30, 60, -145, 0, 4, -2, -18, -30);
      return Clip(std::move(name), 1.2f, true, {}, {{0.0f, a}, {0.6f, b}, {1.2f, a}});
    }
  }
  // Reached only for a value outside the enum; the result is an empty clip without tracks.
  return {};
}

std::shared_ptr<Sprite> MakePistolSprite(float pixelsPerUnit) {
  // A chunky cartoon pistol: slide, barrel with a front sight, trigger guard and a slanted grip.
  const float scale = pixelsPerUnit;
  const float w = 0.40f, h = 0.26f;
  Canvas canvas = NewCanvas(w, h, scale);
  Painter painter(*canvas.texture);
  const float ow = std::max(2.0f, scale * 0.018f);
  const Color metal = Color::FromBytes(70, 74, 86);
  const Color dark = Color::FromBytes(24, 24, 30);
  const Color wood = Color::FromBytes(140, 82, 44);
  // Coordinates are world units from the upper left corner of the drawing, Y down. The pistol
  // points to +X, like the figures.
  auto P2 = [&](float x, float y) { return canvas.P(x, y); };
  const Shape slide = Shape::RoundedRect(P2(0.03f, 0.02f), P2(0.39f, 0.10f), scale * 0.02f);
  const Shape frame = Shape::RoundedRect(P2(0.05f, 0.08f), P2(0.28f, 0.13f), scale * 0.015f);
  const Shape grip = Shape::Polygon({P2(0.05f, 0.10f), P2(0.16f, 0.10f), P2(0.13f, 0.25f), P2(0.02f, 0.25f)});
  // A ring cut off at y = 0.13, just above its centre at 0.135, so roughly the lower half stays as
  // the trigger guard.
  const Shape guard = Shape::Ring(P2(0.185f, 0.135f), scale * 0.045f, scale * 0.014f)
                          .Intersect(Shape::RoundedRect(P2(0.10f, 0.13f), P2(0.30f, 0.25f), 0));
  const Shape sight = Shape::RoundedRect(P2(0.34f, 0.0f), P2(0.37f, 0.03f), 1.0f);
  const Shape body = slide.Union(frame).Union(grip).Union(sight);
  // One outline for the joined silhouette. The pieces then go on in the order grip, frame, slide,
  // so that each covers the upper edge of the one before it.
  painter.Fill(body.Union(guard).Grow(ow), dark);
  painter.Fill(grip, Lit(wood, P2(0.08f, 0.15f), scale * 0.1f));
  for (int i = 0; i < 3; ++i) {
    const float yy = 0.15f + 0.03f * static_cast<float>(i);
    // Lines across the grip, shifted left by 0.01 per row because the grip slants back towards its
    // foot.
    painter.Fill(Shape::Capsule(P2(0.055f - 0.01f * i, yy), P2(0.12f - 0.01f * i, yy), scale * 0.006f),
                 Shade(wood, -0.35f));
  }
  painter.Fill(frame, Lit(Shade(metal, -0.15f), P2(0.1f, 0.1f), scale * 0.2f));
  painter.Fill(slide, Lit(metal, P2(0.1f, 0.03f), scale * 0.25f));
  painter.Fill(sight, metal);
  painter.Fill(guard, dark);
  painter.Fill(Shape::RoundedRect(P2(0.05f, 0.035f), P2(0.36f, 0.045f), 1.0f), Color(1, 1, 1, 0.28f));
  for (int i = 0; i < 4; ++i) {
    const float xx = 0.06f + 0.025f * static_cast<float>(i);
    painter.Fill(Shape::Capsule(P2(xx, 0.05f), P2(xx, 0.085f), scale * 0.005f), Shade(metal, -0.4f));
  }
  painter.Fill(Shape::Circle(P2(0.385f, 0.06f), scale * 0.018f), dark);
  // The pivot is the place in the grip where a hand holds it. PistolMuzzle and PistolCenter are
  // measured from this point, so moving it means adjusting both.
  return Part(canvas, P2(0.09f, 0.17f));
}

// From the grip pivot with Y up: the muzzle hole is painted at (0.385, 0.06) and the pivot at
// (0.09, 0.17), which gives (0.295, 0.11), rounded to 0.30.
Vector2 PistolMuzzle() { return {0.30f, 0.11f}; }

Vector2 PistolSize() { return {0.36f, 0.2f}; }

Vector2 PistolCenter() { return {0.115f, 0.05f}; }

std::shared_ptr<Sprite> MakeDropletSprite(int diameter) {
  auto texture = std::make_shared<Texture2D>(diameter, diameter);
  Painter painter(*texture);
  // One pixel stays free around the disc for its smoothed edge. The diameter has to exceed 2 for a
  // positive radius; 16 pixels give 7.
  const float r = diameter * 0.5f - 1.0f;
  const Vector2 c{diameter * 0.5f, diameter * 0.5f};
  painter.Fill(Shape::Circle(c, r), Color(0.72f, 0.72f, 0.72f, 1.0f));
  // The white disc is smaller and moved up and left, so the grey below shows as a rim that is thin
  // at the upper left (about 0.06r) and thick at the lower right (about 0.34r), like shading from
  // the same light as the figures.
  painter.Fill(Shape::Circle(c + Vector2{-r * 0.1f, -r * 0.1f}, r * 0.8f), Color::white());
  painter.Fill(Shape::Circle(c + Vector2{-r * 0.35f, -r * 0.35f}, r * 0.22f), Color(1, 1, 1, 1));
  // The scale is fixed at 100 pixels per unit, so here the diameter also sets the size in the
  // world: 16 pixels make a droplet 0.16 units wide.
  return Sprite::FromTexture(texture, 100.0f);
}

}  // namespace game::art
