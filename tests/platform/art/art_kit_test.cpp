#include "platform/art/art_kit.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/art/figure_kit.h"
#include "platform/art/painter.h"

namespace game {
namespace {

std::uint64_t Hash(const Texture2D& t) {
  std::uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < t.width() * t.height() * 4; ++i) h = (h ^ t.data()[i]) * 1099511628211ull;
  return h;
}

int Alpha(const Texture2D& t, int x, int y) { return t.Pixel(x, y)[3]; }

struct ArtCase {
  const char* name;
  std::function<std::shared_ptr<Texture2D>(std::uint64_t seed)> paint;
  friend void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.name; }
};

class ArtKitDeterminism : public ::testing::TestWithParam<ArtCase> {};

TEST_P(ArtKitDeterminism, SameSeedSamePixelsOtherSeedOtherPixels) {
  const auto first = GetParam().paint(7);
  const auto again = GetParam().paint(7);
  const auto other = GetParam().paint(8);
  EXPECT_EQ(Hash(*first), Hash(*again));
  EXPECT_NE(Hash(*first), Hash(*other));
}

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
  const auto ground = art::DirtGround(outline, 200, 140, 3);
  EXPECT_EQ(Alpha(*ground, 5, 80), 0);
  EXPECT_EQ(Alpha(*ground, 100, 134), 0);
  EXPECT_EQ(Alpha(*ground, 100, 80), 255);
  EXPECT_EQ(Alpha(*ground, 170, 40), 255);
  // Grass lies along the top: green over red near the surface, brown below.
  const std::uint8_t* top = ground->Pixel(100, 40);
  const std::uint8_t* deep = ground->Pixel(100, 100);
  EXPECT_GT(top[1], top[0]);
  EXPECT_GT(deep[0], deep[1]);

  const auto plank = art::WoodPlank(200, 40, 1);
  EXPECT_EQ(Alpha(*plank, 0, 0), 0);
  EXPECT_EQ(Alpha(*plank, 100, 20), 255);
  for (const art::IconKind kind : {art::IconKind::Play, art::IconKind::Settings, art::IconKind::Coin, art::IconKind::Lock,
                                   art::IconKind::Retry, art::IconKind::SoundOff, art::IconKind::Vibrate}) {
    const auto icon = art::Icon(kind, 64);
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(Alpha(*icon, 0, 0), 0);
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
  painter.Fill(Shape::Circle({20, 20}, 10.5f), Color(1, 0, 0, 1));
  EXPECT_EQ(texture.Pixel(20, 20)[3], 255);
  EXPECT_EQ(texture.Pixel(20, 20)[0], 255);
  EXPECT_EQ(texture.Pixel(35, 20)[3], 0);
  // The pixel whose centre lies on the rim is half covered.
  EXPECT_NEAR(texture.Pixel(30, 20)[3], 128, 8);
  EXPECT_TRUE(texture.version() > 1);
  // Subtracting a hole leaves a ring.
  Texture2D ring(40, 40);
  Painter(ring).Fill(Shape::Circle({20, 20}, 12).Subtract(Shape::Circle({20, 20}, 6)), Color::white());
  EXPECT_EQ(ring.Pixel(20, 20)[3], 0);
  EXPECT_EQ(ring.Pixel(20, 11)[3], 255);
}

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
  EXPECT_LT(parts.torso->pivot.y, 0.2f);
  EXPECT_NEAR(parts.torso->size().y, 0.5f, 0.08f);
}

}  // namespace
}  // namespace game
