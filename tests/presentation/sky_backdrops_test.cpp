/*
 * Compares the baked sky pictures with freshly painted ones, pixel for pixel, and checks that sky
 * indices do not share a bake key or a file name.
 */
#include "presentation/sky_backdrops.h"

#include "platform/render/texture.h"
#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

// The sizes are compared first, so memcmp does not run past the end of a smaller picture. A pixel
// takes 4 bytes.
bool SamePixels(const Texture2D& a, const Texture2D& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

TEST(SkyBackdrops, TheBuildsBakedSkiesEqualThePaintedOnesAndNeedNoWarning) {
  testing::LogCapture log;
  for (int i = 0; i < SKY_BACKDROP_BAKED; ++i) {
    SCOPED_TRACE(i);
    const auto baked = SkyBackdropPicture(i);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked, SkyBackdropPicture(i)) << "read once a run";
    EXPECT_TRUE(SamePixels(*baked, *PaintSkyBackdrop(i)));
  }
  EXPECT_EQ(log.warnings, std::vector<std::string>{});
}

TEST(SkyBackdrops, EverySkyHasAKeyAndAFileOfItsOwn) {
  std::set<std::uint64_t> keys;
  std::set<std::string> files;
  // Goes two past the baked count, so skies without a baked picture must have distinct keys and
  // names too.
  for (int i = 0; i < SKY_BACKDROP_BAKED + 2; ++i) {
    keys.insert(SkyBakeKey(i));
    files.insert(SkyBakedFileName(i));
    EXPECT_EQ(SkyBakeKey(i), SkyBakeKey(i));
  }
  EXPECT_EQ(keys.size(), static_cast<std::size_t>(SKY_BACKDROP_BAKED + 2));
  EXPECT_EQ(files.size(), static_cast<std::size_t>(SKY_BACKDROP_BAKED + 2));
}

}  // namespace
}  // namespace game
