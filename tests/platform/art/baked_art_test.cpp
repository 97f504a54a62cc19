#include "platform/art/baked_art.h"

#include "platform/base/data_folder.h"
#include "tests/support/core_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace game::art {
namespace {

namespace fs = std::filesystem;

// A small picture whose pixels tell its seed apart: quick to paint, so the fallback is cheap to test.
std::shared_ptr<Texture2D> Stripes(int seed) {
  auto texture = std::make_shared<Texture2D>(24, 16);
  for (int y = 0; y < texture->height(); ++y) {
    for (int x = 0; x < texture->width(); ++x) {
      std::uint8_t* p = texture->Pixel(x, y);
      p[0] = static_cast<std::uint8_t>(x * 10 + seed);
      p[1] = static_cast<std::uint8_t>(y * 15);
      p[2] = static_cast<std::uint8_t>((x + y) % 2 ? 255 : seed);
      p[3] = static_cast<std::uint8_t>(128 + x);
    }
  }
  return texture;
}

bool SamePixels(const Texture2D& a, const Texture2D& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

int BakeWarnings(const testing::LogCapture& log) {
  int count = 0;
  for (const std::string& line : log.warnings) count += line.find("baked art") != std::string::npos;
  return count;
}

// A data folder of the test's own with a bake of two pictures, forgotten again afterwards.
class BakedArtTest : public ::testing::Test {
 protected:
  BakedArtTest() : folder_("baked-art"), override_(folder_.path.string()) {
    fs::create_directories(folder_.path / "baked");
    ForgetBakedArt();
  }
  ~BakedArtTest() override { ForgetBakedArt(); }

  fs::path PackPath() const { return folder_.path / BAKED_ART_FILE; }

  void Bake() const {
    ASSERT_TRUE(WriteBakedArt(PackPath().string(), {{ArtKey("Stripes").Add(1).text(), Stripes(1)},
                                                    {ArtKey("Stripes").Add(2).text(), Stripes(2)}}));
  }

  // The picture of seed SEED through the bake, a painter that marks its pixels answering what was not baked.
  std::shared_ptr<Texture2D> Ask(int seed) const {
    return Baked(ArtKey("Stripes").Add(seed), [seed] {
      auto painted = Stripes(seed);
      painted->data()[0] ^= 0xff;
      return painted;
    });
  }
  std::shared_ptr<Texture2D> Painted(int seed) const {
    auto painted = Stripes(seed);
    painted->data()[0] ^= 0xff;
    return painted;
  }

 private:
  testing::TempDir folder_;
  DataFolderOverride override_;
};

TEST_F(BakedArtTest, APictureOfTheBakeIsReadAsItWasPaintedAndEachRequestGetsACopyOfItsOwn) {
  Bake();
  testing::LogCapture log;
  const auto first = Ask(1);
  const auto again = Ask(1);
  EXPECT_TRUE(SamePixels(*first, *Stripes(1)));
  EXPECT_TRUE(SamePixels(*Ask(2), *Stripes(2)));
  EXPECT_NE(first, again) << "a caller that carves its picture must not carve another's";
  first->data()[0] ^= 0x0f;
  EXPECT_TRUE(SamePixels(*Ask(1), *Stripes(1)));
  // What the bake does not hold is painted, without a word.
  EXPECT_TRUE(SamePixels(*Ask(3), *Painted(3)));
  EXPECT_EQ(BakedArtCountsSoFar().fromBake, 4);
  EXPECT_EQ(BakedArtCountsSoFar().painted, 1);
  EXPECT_EQ(BakeWarnings(log), 0);
}

struct Damage {
  const char* name;
  // Spoils the bake's bytes in place; false removes the file.
  std::function<bool(std::vector<char>&)> spoil;
  // Whether the first picture is left whole, and so still read from the bake.
  bool firstWhole = false;
  friend void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }
};

class BakedArtDamage : public BakedArtTest, public ::testing::WithParamInterface<Damage> {};

// A missing or damaged bake never shows wrong pixels nor stops the start: what it cannot give is painted, with
// one warning for the file.
TEST_P(BakedArtDamage, IsPaintedInsteadWithOneWarning) {
  Bake();
  std::vector<char> bytes;
  {
    std::ifstream in(PackPath(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::remove(PackPath());
  if (GetParam().spoil(bytes)) {
    std::ofstream(PackPath(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  testing::LogCapture log;
  const auto first = GetParam().firstWhole ? Stripes(1) : Painted(1);
  EXPECT_TRUE(SamePixels(*Ask(1), *first));
  EXPECT_TRUE(SamePixels(*Ask(2), *Painted(2)));
  EXPECT_TRUE(SamePixels(*Ask(2), *Painted(2)));
  EXPECT_EQ(BakeWarnings(log), 1);
}

INSTANTIATE_TEST_SUITE_P(
    BakedArt, BakedArtDamage,
    ::testing::Values(Damage{"Missing", [](std::vector<char>&) { return false; }},
                      Damage{"Empty",
                             [](std::vector<char>& b) {
                               b.clear();
                               return true;
                             }},
                      Damage{"NotABake",
                             [](std::vector<char>& b) {
                               b[0] = 'X';
                               return true;
                             }},
                      // The fingerprint follows the eight bytes of the magic: a bake of other painter code.
                      Damage{"OtherPainter",
                             [](std::vector<char>& b) {
                               b[9] ^= 0x55;
                               return true;
                             }},
                      Damage{"IndexCutShort",
                             [](std::vector<char>& b) {
                               b.erase(b.begin() + 30, b.end());
                               return true;
                             }},
                      Damage{"PixelsCutShort",
                             [](std::vector<char>& b) {
                               b.erase(b.end() - 40, b.end());
                               return true;
                             }},
                      // The last bytes are the checksum of the second picture's frame.
                      Damage{"PixelsChanged",
                             [](std::vector<char>& b) {
                               b.back() ^= 0x20;
                               return true;
                             },
                             true}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(BakedArtTest, ARecorderKeepsWhatIsPaintedAndNotWhatAPainterPaintsInside) {
  Bake();
  std::map<std::string, std::shared_ptr<const Texture2D>> pictures;
  {
    const ArtRecorder recorder;
    // Painted fresh while recording, though the bake holds it.
    EXPECT_TRUE(SamePixels(*Ask(1), *Painted(1)));
    const auto outer = Baked(ArtKey("Outer"), [this] { return Ask(2); });
    EXPECT_TRUE(SamePixels(*outer, *Painted(2)));
    pictures = recorder.Pictures();
  }
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(pictures.contains(ArtKey("Stripes").Add(1).text()));
  EXPECT_TRUE(pictures.contains(ArtKey("Outer").text()));
  // The bake is read again once the recorder is gone.
  EXPECT_TRUE(SamePixels(*Ask(1), *Stripes(1)));
}

TEST(ArtKey, TellsApartEveryArgumentAPictureFollowsFrom) {
  const std::vector<std::string> keys = {
      ArtKey("Icon").text(),
      ArtKey("Icon").Add(1).text(),
      ArtKey("Icon").Add(1).Add(2).text(),
      ArtKey("Icon").Add(12).text(),
      ArtKey("Icon").Add(0.5f).text(),
      ArtKey("Icon").Add(std::nextafter(0.5f, 1.0f)).text(),
      ArtKey("Icon").Add(true).text(),
      ArtKey("Icon").Add(Color(1, 0, 0, 1)).text(),
      ArtKey("Icon").Add(Color(1, 0, 0, 0.5f)).text(),
      ArtKey("Icon").Add("wood").text(),
      ArtKey("Knob").Add(1).text(),
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << keys[i];
  }
}

}  // namespace
}  // namespace game::art
