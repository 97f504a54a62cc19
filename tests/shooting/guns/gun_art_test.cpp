#include "shooting/guns/gun_art.h"

#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace game {
namespace {

bool Opaque(const Texture2D& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return false;
  return picture.Pixel(x, y)[3] > 128;
}

// A shot leaves the gun where its picture's barrel ends: paint is just behind the muzzle point and none lies
// beyond it along the barrel's line.
TEST(GunArt, EachMuzzleIsWhereItsPaintedBarrelEnds) {
  for (std::size_t i = 0; i < GUN_TYPE_TEXTS.size(); ++i) {
    const auto type = static_cast<GunType>(i);
    SCOPED_TRACE(std::string(GUN_TYPE_TEXTS[i]));
    const auto picture = PaintGunPicture(type, GunPalette{});
    const Vector2 muzzle = GunMuzzlePixel(type);
    const int x = static_cast<int>(muzzle.x);
    const int y = static_cast<int>(muzzle.y);
    EXPECT_TRUE(Opaque(*picture, x - 4, y)) << "behind the muzzle is the barrel";
    bool beyond = false;
    for (int dy = -3; dy <= 3; ++dy) {
      for (int px = x + 5; px < picture->width(); ++px) beyond = beyond || Opaque(*picture, px, y + dy);
    }
    EXPECT_FALSE(beyond) << "nothing of the gun lies beyond its muzzle";
  }
}

}  // namespace
}  // namespace game
