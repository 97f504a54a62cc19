/*
 * Checks the procedurally painted art by looking at the pixels it produces, with no stored
 * reference images. Seeded pieces are compared through a hash of their bytes, while shapes and
 * icons are probed through the alpha of chosen pixels. The painter is tried on small circles, and
 * its block-skipping gradient fill is held byte for byte against the plain one. Figure parts are
 * judged by pivot and size instead. Pixel rows count downwards from the top, whereas pivot heights
 * grow upwards, so "near the top" means a small y for a pixel and a large one for a pivot.
 */
#include "platform/art/art_kit.h"

#include "platform/art/figure_kit.h"
#include "platform/art/painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace game {
namespace {

// Folds the texture's bytes, four per pixel, into one number by xor and multiply. The multiply
// after each xor makes the result depend on the order of the bytes, so the same colours in other
// places give another hash.
std::uint64_t Hash(const Texture2D& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < t.width() * t.height() * 4; ++i) h = (h ^ t.data()[i]) * 1099511628211ull;
  return h;
}

int Alpha(const Texture2D& t, int x, int y) { return t.Pixel(x, y)[3]; }

// One piece of art to test. The seed is the sole argument of the painting function and sizes are
// fixed inside it, so a difference between two results can come only from the seed.
struct ArtCase {
  const char* name;
  std::function<std::shared_ptr<Texture2D>(std::uint64_t seed)> paint;
  // GoogleTest finds this by argument-dependent lookup and prints the name in messages, where it
  // would otherwise dump the object's raw bytes.
  friend void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.name; }
};

class ArtKitDeterminism : public ::testing::TestWithParam<ArtCase> {};

// Painting twice with seed 7 catches state carried over between calls; seed 8 catches a painter
// that ignores its seed.
TEST_P(ArtKitDeterminism, SameSeedSamePixelsOtherSeedOtherPixels) {
  const auto first = GetParam().paint(7);
  const auto again = GetParam().paint(7);
  const auto other = GetParam().paint(8);
  EXPECT_EQ(Hash(*first), Hash(*again));
  EXPECT_NE(Hash(*first), Hash(*other));
}

// The last lambda turns the case name into the end of the test's name. GoogleTest wants those
// unique and made of letters, digits and underscores, which binds the names of new cases too.
INSTANTIATE_TEST_SUITE_P(
    Pieces, ArtKitDeterminism,
    ::testing::Values(ArtCase{"ground", [](std::uint64_t s) { return art::DirtGroundBlock(300, 160, s); }},
                      ArtCase{"plank", [](std::uint64_t s) { return art::WoodPlank(240, 40, s); }},
                      ArtCase{"stone", [](std::uint64_t s) { return art::StoneBlock(120, 100, s); }},
                      ArtCase{"boulder", [](std::uint64_t s) { return art::StoneRound(90, s); }},
                      ArtCase{"sky", [](std::uint64_t s) { return art::SkyBackdrop(120, 200, s); }},
                      ArtCase{"smoke", [](std::uint64_t s) { return art::SmokePuff(64, s); }}),
    [](const ::testing::TestParamInfo<ArtCase>& info) { return std::string(info.param.name); });

TEST(ArtKitShapes, OpaqueAreaIsTheGivenShape) {
  // A trapezoid of ground: everything outside it stays transparent, its inside is solid.
  const std::vector<Vector2> outline = {{20, 30}, {180, 30}, {160, 120}, {40, 120}};
  // At row 80 the left edge has moved in to x = 20 + 20 * 50 / 90, about 31, so x = 5 is outside.
  // Row 134 is below the base at 120. At row 40 the right edge is near 178, which leaves x = 170
  // inside.
  const auto ground = art::DirtGround(outline, 200, 140, 3);
  EXPECT_EQ(Alpha(*ground, 5, 80), 0);
  EXPECT_EQ(Alpha(*ground, 100, 134), 0);
  EXPECT_EQ(Alpha(*ground, 100, 80), 255);
  EXPECT_EQ(Alpha(*ground, 170, 40), 255);
  // Grass lies along the top: green over red near the surface, brown below.
  const std::uint8_t* top = ground->Pixel(100, 40);
  // The surface is at row 30, so the two samples lie 10 and 70 pixels below it.
  const std::uint8_t* deep = ground->Pixel(100, 100);
  EXPECT_GT(top[1], top[0]);
  EXPECT_GT(deep[0], deep[1]);

  const auto plank = art::WoodPlank(200, 40, 1);
  EXPECT_EQ(Alpha(*plank, 0, 0), 0);
  EXPECT_EQ(Alpha(*plank, 100, 20), 255);
  for (const art::IconKind kind :
       {art::IconKind::Play, art::IconKind::Settings, art::IconKind::Coin, art::IconKind::Lock, art::IconKind::Retry,
        art::IconKind::SoundOff, art::IconKind::Vibrate}) {
    const auto icon = art::Icon(kind, 64);
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(Alpha(*icon, 0, 0), 0);
    // Counts pixels more than half opaque. For a 64-pixel icon the count must lie between 341 and
    // 3072 of 4096, which rules out both a nearly blank picture and a filled square.
    int covered = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) covered += Alpha(*icon, x, y) > 128;
    }
    EXPECT_GT(covered, 64 * 64 / 12);
    EXPECT_LT(covered, 64 * 64 * 3 / 4);
  }
}

TEST(ArtKitShapes, PainterCoversByDistanceWithAnAntialiasedRim) {
  Texture2D texture(40, 40);
  Painter painter(texture);
  // Pixel centres sit at half coordinates: (30, 20) has its centre at (30.5, 20.5), about 10.51
  // from the circle's centre. The radius of 10.5 is chosen to put the rim there.
  painter.Fill(Shape::Circle({20, 20}, 10.5f), Color(1, 0, 0, 1));
  EXPECT_EQ(texture.Pixel(20, 20)[3], 255);
  EXPECT_EQ(texture.Pixel(20, 20)[0], 255);
  EXPECT_EQ(texture.Pixel(35, 20)[3], 0);
  // The pixel whose centre lies on the rim is half covered.
  EXPECT_NEAR(texture.Pixel(30, 20)[3], 128, 8);
  EXPECT_TRUE(texture.version() > 1);
  // Subtracting a hole leaves a ring.
  Texture2D ring(40, 40);
  // Pixel (20, 11) has its centre about 8.5 from the middle, between the hole's radius of 6 and
  // the outer 12.
  Painter(ring).Fill(Shape::Circle({20, 20}, 12).Subtract(Shape::Circle({20, 20}, 6)), Color::white());
  EXPECT_EQ(ring.Pixel(20, 20)[3], 0);
  EXPECT_EQ(ring.Pixel(20, 11)[3], 255);
}

// The block-skipping fill must give the very pixels of the exact one, over a
// background it blends onto, for outlines like the hills' and for jagged ones,
// on textures whose sizes are not multiples of the blocks.
struct ExactFieldCase {
  const char* name;
  int width, height;
  bool jagged;
  friend void PrintTo(const ExactFieldCase& c, std::ostream* out) { *out << c.name; }
};

class ExactFieldFill : public ::testing::TestWithParam<ExactFieldCase> {};

// Paints the same background on two textures, lays the same shape over each by a different fill,
// then compares the results.
TEST_P(ExactFieldFill, GivesTheSamePixelsAsTheExactFill) {
  const auto [name, width, height, jagged] = GetParam();
  std::vector<Vector2> outline{{-10.0f, height + 10.0f}};
  for (int x = -10; x <= width + 10; x += 8) {
    const float fx = static_cast<float>(x);
    // The jagged outline cycles through three heights: for a texture 130 high, x = 6, 14 and 22
    // give y = 101, 78 and 55. Division and remainder truncate towards zero, so x = -10 gives -2
    // and a deeper first point, off the texture.
    const float wave =
        jagged ? ((x / 8) % 3 - 1) * 23.0f : 0.07f * height * std::sin(fx / (width * 0.6f) * 6.283f + 1.3f);
    outline.push_back({fx, height * 0.6f - wave});
  }
  // Closes the polygon below and beyond the texture, so that only its upper outline crosses the
  // picture.
  outline.push_back({width + 10.0f, height + 10.0f});
  const Shape shape = Shape::Polygon(outline);
  Texture2D exact(width, height), blocks(width, height);
  for (Texture2D* t : {&exact, &blocks}) {
    Painter painter(*t);
    // The background's alpha falls from 1 to 0.7, so the fills are also compared when blending
    // onto partly transparent pixels.
    painter.FillGradient(Shape::RoundedRect({-1, -1}, {width + 1.0f, height + 1.0f}, 0), {0, 0},
                         Color(0.2f, 0.4f, 0.9f, 1), {0, static_cast<float>(height)}, Color(0.9f, 0.8f, 0.6f, 0.7f));
  }
  const Color top(0.45f, 0.75f, 0.5f, 0.9f), bottom(0.6f, 0.85f, 0.6f, 1.0f);
  const Vector2 from{0, height * 0.5f}, to{0, static_cast<float>(height)};
  Painter(exact).FillGradient(shape, from, top, to, bottom);
  Painter(blocks).FillGradientExactField(shape, from, top, to, bottom);
  const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
  int differing = 0;
  // Adds up differing bytes and checks the sum once, so a mismatch reports one count instead of a
  // failure per byte.
  for (std::size_t i = 0; i < bytes; ++i) differing += exact.data()[i] != blocks.data()[i];
  EXPECT_EQ(differing, 0);
  // Equal pixels would not reveal a difference in the region reported as changed, so that is
  // compared separately.
  EXPECT_EQ(blocks.dirty().x, exact.dirty().x);
  EXPECT_EQ(blocks.dirty().y, exact.dirty().y);
  EXPECT_EQ(blocks.dirty().width, exact.dirty().width);
  EXPECT_EQ(blocks.dirty().height, exact.dirty().height);
}

INSTANTIATE_TEST_SUITE_P(ArtKitShapes, ExactFieldFill,
                         ::testing::Values(ExactFieldCase{"Hills1080x1920", 1080, 1920, false},
                                           ExactFieldCase{"Hills333x517", 333, 517, false},
                                           ExactFieldCase{"Jagged250x130", 250, 130, true},
                                           ExactFieldCase{"Jagged67x901", 67, 901, true}),
                         [](const ::testing::TestParamInfo<ExactFieldCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(FigureKit, PlayerAndEnemiesAreDistinctAndPartsPivotAtTheirJoints) {
  const art::FigureStyle player = art::FigureStyle::Player();
  for (int variant = 0; variant < 3; ++variant) {
    const art::FigureStyle enemy = art::FigureStyle::Enemy(variant);
    SCOPED_TRACE(variant);
    EXPECT_FALSE(enemy.shirt == player.shirt);
    EXPECT_TRUE(enemy.angry);
  }
  const art::FigureSprites parts = art::MakeFigureSprites(player, 160.0f, 1);
  // Arms hang from the shoulder and legs from the hip: pivots near their tops.
  EXPECT_GT(parts.armFront->pivot.y, 0.7f);
  EXPECT_GT(parts.legBack->pivot.y, 0.7f);
  // The torso pivots near its bottom, the opposite end from the limbs.
  EXPECT_LT(parts.torso->pivot.y, 0.2f);
  EXPECT_NEAR(parts.torso->size().y, 0.5f, 0.08f);
}

}  // namespace
}  // namespace game
