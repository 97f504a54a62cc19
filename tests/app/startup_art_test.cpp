#include "app/startup_art.h"

#include "platform/art/baked_art.h"
#include "platform/render/texture.h"
#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace game {
namespace {

// The painters whose pictures a start takes from the build's bake: the world's materials, the guns and their
// projectiles, the screens' panels, faces and icons, the blasts' sprites and the scene's own marks.
const char* const BAKED_PAINTERS[] = {"PlatformPicture \"wood\"",
                                      "PlatformPicture \"stone\"",
                                      "RoundStonePicture",
                                      "Bomb",
                                      "GunPicture",
                                      "GunIcon",
                                      "BulletModel",
                                      "Panel",
                                      "ButtonFace",
                                      "Pill",
                                      "Sunburst",
                                      "Knob",
                                      "Icon",
                                      "SoftGlow",
                                      "SmokePuff",
                                      "Debris",
                                      "Sun",
                                      "AimAnchor",
                                      "OneShotTarget"};

bool SamePixels(const Texture2D& a, const Texture2D& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

// Every picture a start paints is in the build's bake, pixel for pixel as the painter paints it today, and the
// bake is read without a warning.
TEST(StartupArt, EveryPictureOfAStartIsBakedAsItIsPaintedNow) {
  art::ForgetBakedArt();
  const std::map<std::string, std::shared_ptr<const Texture2D>> painted = PaintStartupArt();
  ASSERT_FALSE(painted.empty());
  testing::LogCapture log;
  for (const char* painter : BAKED_PAINTERS) {
    SCOPED_TRACE(painter);
    int count = 0;
    for (const auto& picture : painted) {
      const std::string& key = picture.first;
      const Texture2D& fresh = *picture.second;
      if (key.rfind(painter, 0) != 0) continue;
      ++count;
      bool paintedAgain = false;
      const auto baked = art::Baked(art::ArtKey(key), [&] {
        paintedAgain = true;
        return std::make_shared<Texture2D>(fresh);
      });
      EXPECT_FALSE(paintedAgain) << key << " is not in the bake";
      EXPECT_TRUE(SamePixels(*baked, fresh)) << key;
    }
    EXPECT_GT(count, 0) << "the start paints no such picture";
  }
  EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

}  // namespace
}  // namespace game
