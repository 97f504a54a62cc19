/*
 * Follows a ground shape from its JSON record to the two sprites drawn for it. Parsing refuses a
 * faulty outline and keeps the earlier shapes; a sprite then comes from a baked file whose key
 * matches the shape, or is painted at run time with a warning. The tests use the shipped data
 * folder, or a small one that TempDataFolder puts in its place. Loaded shapes are static state
 * shared by the whole test process, so a test that needs a fresh start calls Unload before Load.
 */
#include "world/ground_shapes.h"

#include "core/level_info_so.h"
#include "platform/base/data_folder.h"
#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

// A data folder of the test's own, removed afterwards; the shapes loaded from it are dropped.
class TempDataFolder {
 public:
  TempDataFolder() {
    // mkdtemp replaces the six X's in place, so it needs a writable string and the real folder
    // name is read back from pattern.
    std::string pattern = (fs::temp_directory_path() / "grounds_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    path = pattern;
    override_ = std::make_unique<DataFolderOverride>(path.string());
  }
  ~TempDataFolder() {
    // The order matters: the override goes first, so that DataFolder stops pointing here, then the
    // shapes loaded from this folder, then the folder itself. The error_code overload keeps a
    // failed removal from throwing out of a destructor.
    override_.reset();
    GroundShapes::Unload();
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // The stream is a temporary, so it is flushed and closed when the statement ends and the file
  // can be loaded right after the call.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }

  fs::path path;

 private:
  std::unique_ptr<DataFolderOverride> override_;
};

// A small shape: painting it costs milliseconds, so a run-time fallback is cheap to test.
const char* const SMALL_GROUNDS = R"({"grounds": [
  {"name": "ground_small", "seed": 5, "underGroundDepth": 0.5,
   "outline": [[-1.0, -0.4], [1.0, -0.4], [1.0, 0.4], [-1.0, 0.4]]}
]})";

bool SamePixels(const Texture2D& a, const Texture2D& b) {
  // The sizes are compared first, which keeps memcmp inside both buffers; a pixel is 4 bytes, so a
  // 3 by 2 texture compares 24.
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.data(), b.data(), static_cast<std::size_t>(a.width()) * a.height() * 4) == 0;
}

// The warnings about a missing or stale baked file, of FILE only when given.
int StaleWarnings(const testing::LogCapture& log, const std::string& file = "") {
  int count = 0;
  for (const std::string& line : log.warnings) {
    count += line.find("missing or stale") != std::string::npos && line.find(file) != std::string::npos;
  }
  return count;
}

// One faulty record: it is spliced in as the second ground of a document, and expected is a piece
// of the error text it must cause.
struct BadOutline {
  const char* name;
  const char* record;
  const char* expected;
  // googletest finds PrintTo by argument lookup and shows the case's name in a failure instead of
  // the raw bytes of the struct.
  friend void PrintTo(const BadOutline& c, std::ostream* out) { *out << c.name; }
};

class GroundShapesRefuse : public ::testing::TestWithParam<BadOutline> {};

TEST_P(GroundShapesRefuse, AFaultyShapeNamingFileRecordAndField) {
  const BadOutline& c = GetParam();
  // The output starts with a shape of its own, so a parser that cleared or filled it before
  // finding the fault would be noticed at the end of the test.
  std::vector<GroundShape> shapes = {GroundShape{"kept", {{0, 0}, {1, 0}, {0, 1}}, 1, 0}};
  std::string error;
  // The first record is valid, which puts the faulty one at index 1, the grounds[1] the error must
  // name. It also supplies the name that the SameNameTwice case collides with.
  const std::string text =
      std::string(
          R"({"grounds": [{"name": "ground_a", "seed": 1, "outline": [[-2, -1], [2, -1], [2, 1], [-2, 1]]}, )") +
      c.record + "]}";
  EXPECT_FALSE(GroundShapes::Parse(text, "grounds.json", shapes, error));
  EXPECT_NE(error.find("grounds.json"), std::string::npos) << error;
  EXPECT_NE(error.find("grounds[1]"), std::string::npos) << error;
  EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  // A document is used whole or not at all.
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].name, "kept");
}

INSTANTIATE_TEST_SUITE_P(
    GroundShapes, GroundShapesRefuse,
    ::testing::Values(
        BadOutline{"TwoPoints", R"({"name": "b", "seed": 1, "outline": [[0, 0], [1, 0]]})", "at least 3 points"},
        BadOutline{"ClosedByRepeatingTheFirstPoint",
                   R"({"name": "b", "seed": 1, "outline": [[0, 0], [2, 0], [2, 2], [0, 0]]})", "repeats"},
        BadOutline{"CrossingEdges", R"({"name": "b", "seed": 1, "outline": [[0, 0], [2, 2], [2, 0], [0, 2]]})",
                   "not simple"},
        BadOutline{"EdgeTouchingAnother",
                   R"({"name": "b", "seed": 1, "outline": [[0, 0], [4, 0], [4, 2], [2, 0], [0, 2]]})", "not simple"},
        BadOutline{"Clockwise", R"({"name": "b", "seed": 1, "outline": [[0, 0], [0, 2], [2, 2], [2, 0]]})",
                   "clockwise"},
        BadOutline{"Sliver", R"({"name": "b", "seed": 1, "outline": [[0, 0], [3, 0], [3, 0.1]]})", "square units"},
        BadOutline{"BeyondTheSizeLimit", R"({"name": "b", "seed": 1, "outline": [[0, 0], [40, 0], [0, 2]]})",
                   "outline"},
        BadOutline{"NotFinite", R"({"name": "b", "seed": 1, "outline": [[0, 0], [1e39, 0], [0, 2]]})", "outline"},
        BadOutline{"SameNameTwice", R"({"name": "ground_a", "seed": 1, "outline": [[0, 0], [2, 0], [0, 2]]})",
                   "names another ground"},
        BadOutline{"UnknownField", R"({"name": "b", "seed": 1, "colour": 3, "outline": [[0, 0], [2, 0], [0, 2]]})",
                   "colour"},
        BadOutline{"UndergroundTooDeep",
                   R"({"name": "b", "seed": 1, "underGroundDepth": 50, "outline": [[0, 0], [2, 0], [0, 2]]})",
                   "underGroundDepth"}),
    [](const ::testing::TestParamInfo<BadOutline>& info) { return std::string(info.param.name); });

TEST(GroundShapes, TheShippedShapesCoverEveryLevelAndPaintAtTheGroundScale) {
  GroundShapes::Unload();
  std::string error;
  ASSERT_TRUE(GroundShapes::Load(error)) << error;
  EXPECT_GE(GroundShapes::All().size(), 12u);
  LevelInfoSO catalogue;
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error)) << error;
  // The level count is exact, so adding a level to levels.json means changing it here, while the
  // shapes above may grow beyond 12.
  EXPECT_EQ(catalogue.levelInfos.size(), 30u);
  EXPECT_TRUE(GroundShapes::CheckCatalogue(catalogue, "levels.json", error)) << error;

  // Reading every baked picture must not fall back to painting.
  testing::LogCapture log;
  for (const GroundShape& shape : GroundShapes::All()) {
    SCOPED_TRACE(shape.name);
    const auto sprite = GroundShapes::GroundSprite(shape.name);
    ASSERT_NE(sprite, nullptr);
    // This compares pointers, not pixels: a second request must hand back the same sprite object.
    EXPECT_EQ(sprite, GroundShapes::GroundSprite(shape.name)) << "one sprite a shape";
    EXPECT_EQ(sprite->pixelsPerUnit, GROUND_PIXELS_PER_UNIT);
    // The pivot is the shape's centre: every outline point lies inside the picture from there.
    const Vector2 centre{sprite->pivot.x * sprite->rect.width, sprite->pivot.y * sprite->rect.height};
    for (const Vector2& p : shape.outline) {
      const Vector2 at = centre + p * GROUND_PIXELS_PER_UNIT;
      EXPECT_TRUE(at.x >= -1 && at.x <= sprite->rect.width + 1 && at.y >= -1 && at.y <= sprite->rect.height + 1)
          << p.x << ", " << p.y;
    }
    // Cut to its opaque pixels: every border row and column holds one.
    const Texture2D& t = *sprite->texture;
    const auto rowHasAlpha = [&](int y) {
      for (int x = 0; x < t.width(); ++x) {
        if (t.Pixel(x, y)[3] > 0) return true;
      }
      return false;
    };
    const auto columnHasAlpha = [&](int x) {
      for (int y = 0; y < t.height(); ++y) {
        if (t.Pixel(x, y)[3] > 0) return true;
      }
      return false;
    };
    EXPECT_TRUE(rowHasAlpha(0) && rowHasAlpha(t.height() - 1) && columnHasAlpha(0) && columnHasAlpha(t.width() - 1));
    EXPECT_NE(GroundShapes::UnderGroundSprite(shape.name), nullptr);
  }
  EXPECT_EQ(StaleWarnings(log), 0);
  // An unknown name yields null, not a placeholder picture.
  EXPECT_EQ(GroundShapes::GroundSprite("ground_nowhere"), nullptr);
}

TEST(GroundShapes, TheBuildsBakedPicturesEqualThePaintedOnesByteForByte) {
  GroundShapes::Unload();
  std::string error;
  ASSERT_TRUE(GroundShapes::Load(error)) << error;
  const GroundShape* shape = GroundShapes::Find("ground_flat");
  ASSERT_NE(shape, nullptr);
  testing::LogCapture log;
  // Painted directly from the shape, without looking at a baked file, as the reference for the
  // sprite below. A painter whose output changes while the bakes stay as they were fails here.
  const GroundPicture ground = PaintGroundPart(*shape, GroundPart::Ground);
  const auto sprite = GroundShapes::GroundSprite(shape->name);
  EXPECT_TRUE(SamePixels(*sprite->texture, *ground.texture));
  EXPECT_EQ(sprite->pivot, ground.pivot);
  EXPECT_TRUE(SamePixels(*GroundShapes::UnderGroundSprite(shape->name)->texture,
                         *PaintGroundPart(*shape, GroundPart::UnderGround).texture));
  // Without this check the test could pass for nothing: if the bake were missing, the sprite would
  // be painted at run time and the painter compared with itself.
  EXPECT_EQ(StaleWarnings(log), 0);
}

TEST(GroundShapes, EveryInputOfThePicturesChangesTheKey) {
  const GroundShape base{"g", {{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, 3, 2.0f};
  const std::uint64_t ground = GroundBakeKey(base, GroundPart::Ground);
  // The key depends on the values in the shape, not on which object holds them, so a copy gets the
  // same key.
  EXPECT_EQ(GroundBakeKey(GroundShape(base), GroundPart::Ground), ground);
  EXPECT_NE(GroundBakeKey(base, GroundPart::UnderGround), ground);

  GroundShape renamed = base;
  renamed.name = "other";
  EXPECT_EQ(GroundBakeKey(renamed, GroundPart::Ground), ground) << "the name paints no pixel";

  struct Change {
    const char* what;
    void (*apply)(GroundShape&);
  };
  // Each change is applied to a new copy of base, so one cannot hide another. The moved corner
  // goes from (2, 1) to (2, 1.01), and the added point (-2.5, 0) falls between the last corner
  // (-2, 1) and the first (-2, -1).
  const Change changes[] = {
      {"a point moved", [](GroundShape& s) { s.outline[2].y += 0.01f; }},
      {"a point added",
       [](GroundShape& s) {
         s.outline.push_back({-2.5f, 0.0f});
       }},
      {"another seed", [](GroundShape& s) { s.seed += 1; }},
      {"another depth", [](GroundShape& s) { s.underGroundDepth += 0.5f; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    GroundShape changed = base;
    change.apply(changed);
    // Both parts are checked for each change, so a new depth must alter the key of the ground as
    // well as that of the earth.
    EXPECT_NE(GroundBakeKey(changed, GroundPart::Ground), ground);
    EXPECT_NE(GroundBakeKey(changed, GroundPart::UnderGround), GroundBakeKey(base, GroundPart::UnderGround));
  }
}

// Raw for the native start, compressed for a download: either way a file is read only whole and for its own key.
struct StorageCase {
  const char* name;
  BakedStorage storage;
};
void PrintTo(const StorageCase& c, std::ostream* out) { *out << c.name; }

class BakedFile : public ::testing::TestWithParam<StorageCase> {};

TEST_P(BakedFile, IsReadOnlyWholeAndForItsOwnKey) {
  TempDataFolder folder;
  const std::string path = (folder.path / "t.rgba").string();
  Texture2D texture(3, 2);
  // The 24 bytes run 0, 7, 14 up to 161 without wrapping, so no two are equal and a swapped
  // channel, row or column shows. The pivot below has different x and y for the same reason.
  for (int i = 0; i < 3 * 2 * 4; ++i) texture.data()[i] = static_cast<std::uint8_t>(i * 7);
  const GroundPicture picture{std::make_shared<Texture2D>(texture), {0.25f, 0.75f}};
  ASSERT_TRUE(WriteBakedPicture(path, 42, picture, GetParam().storage));
  const GroundPicture read = ReadBakedPicture(path, 42);
  ASSERT_NE(read.texture, nullptr);
  EXPECT_TRUE(SamePixels(*read.texture, texture));
  EXPECT_EQ(read.pivot, picture.pivot);
  EXPECT_EQ(ReadBakedPicture(path, 43).texture, nullptr) << "stale";
  EXPECT_EQ(ReadBakedPicture((folder.path / "none.rgba").string(), 42).texture, nullptr) << "missing";
  // Losing a single byte at the end must already refuse the file. It is then written afresh, so
  // that the trailing byte is the sole fault of the last check.
  fs::resize_file(path, fs::file_size(path) - 1);
  EXPECT_EQ(ReadBakedPicture(path, 42).texture, nullptr) << "cut short";
  ASSERT_TRUE(WriteBakedPicture(path, 42, picture, GetParam().storage));
  std::ofstream(path, std::ios::app | std::ios::binary) << "x";
  EXPECT_EQ(ReadBakedPicture(path, 42).texture, nullptr) << "trailing bytes";
}

INSTANTIATE_TEST_SUITE_P(GroundShapes, BakedFile,
                         ::testing::Values(StorageCase{"Raw", BakedStorage::Raw},
                                           StorageCase{"Compressed", BakedStorage::Compressed}),
                         [](const ::testing::TestParamInfo<StorageCase>& info) { return info.param.name; });

TEST(GroundShapes, ACompressedBakeIsSmallAndDamageInItsPixelsIsCaught) {
  TempDataFolder folder;
  const std::string raw = (folder.path / "raw.rgba").string();
  const std::string packed = (folder.path / "packed.rgba").string();
  // Mostly one colour, as a ground's margins and dirt are: compression must shrink it many times over.
  Texture2D texture(64, 64);
  // The 16384 bytes are 64 rows of 256. Alpha is 255 throughout, and i / 512 changes after two
  // rows, so the colour bytes go 0, 0, 1, 1, 2, 2 by row and start over.
  for (int i = 0; i < 64 * 64 * 4; ++i) texture.data()[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : (i / 512) % 3);
  const GroundPicture picture{std::make_shared<Texture2D>(texture), {0.5f, 0.5f}};
  ASSERT_TRUE(WriteBakedPicture(raw, 7, picture, BakedStorage::Raw));
  ASSERT_TRUE(WriteBakedPicture(packed, 7, picture, BakedStorage::Compressed));
  EXPECT_LT(fs::file_size(packed) * 10, fs::file_size(raw));
  // One byte changed inside the frame: its checksum (or its structure) refuses it, nothing half-read is shown.
  const auto middle = static_cast<std::streamoff>(fs::file_size(packed) / 2);
  std::fstream file(packed, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(middle);
  const char byte = static_cast<char>(file.get());
  // Reading the byte moved the position on by one, and a file stream needs a seek between a read
  // and a write. Inverting all eight bits guarantees a different byte, and close flushes it before
  // the file is read back.
  file.seekp(middle);
  file.put(static_cast<char>(~byte));
  file.close();
  EXPECT_EQ(ReadBakedPicture(packed, 7).texture, nullptr);
}

TEST(GroundShapes, AMissingOrStaleBakeIsPaintedAtRunTimeWithOneWarning) {
  TempDataFolder folder;
  folder.Write("grounds.json", SMALL_GROUNDS);
  std::string error;
  ASSERT_TRUE(GroundShapes::Load(error)) << error;
  // A copy: the loaded shapes go with every Unload below.
  const GroundShape shape = *GroundShapes::Find("ground_small");
  const GroundPicture painted = PaintGroundPart(shape, GroundPart::Ground);

  fs::create_directories(folder.path / GROUND_BAKED_FOLDER);
  const fs::path baked = folder.path / GROUND_BAKED_FOLDER / GroundBakedFileName(shape, GroundPart::Ground);
  // Missing has to come first: the stale round writes a file that stays in the folder.
  for (const bool stale : {false, true}) {
    SCOPED_TRACE(stale ? "stale" : "missing");
    if (stale) {
      // The pixels are the right ones and the key alone is off by one, so the picture cannot tell
      // whether the bake was refused; the warning counted below does.
      ASSERT_TRUE(WriteBakedPicture(baked.string(), GroundBakeKey(shape, GroundPart::Ground) + 1, painted));
    }
    // Reloading drops the sprite of the previous round, so the next request looks at the baked
    // file again.
    GroundShapes::Unload();
    ASSERT_TRUE(GroundShapes::Load(error)) << error;
    testing::LogCapture log;
    const auto sprite = GroundShapes::GroundSprite("ground_small");
    // A second request, to show that the warning is not repeated: the count below stays at 1.
    GroundShapes::GroundSprite("ground_small");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(SamePixels(*sprite->texture, *painted.texture));
    EXPECT_EQ(StaleWarnings(log, baked.filename().string()), 1);
  }

  // A fresh bake is used as it is: these pixels differ from the painter's on purpose.
  GroundPicture marked{std::make_shared<Texture2D>(*painted.texture), painted.pivot};
  // Inverting the first byte is enough for SamePixels to tell the bake from a painted picture.
  marked.texture->data()[0] ^= 0xff;
  ASSERT_TRUE(WriteBakedPicture(baked.string(), GroundBakeKey(shape, GroundPart::Ground), marked));
  GroundShapes::Unload();
  ASSERT_TRUE(GroundShapes::Load(error)) << error;
  testing::LogCapture log;
  EXPECT_TRUE(SamePixels(*GroundShapes::GroundSprite("ground_small")->texture, *marked.texture));
  EXPECT_EQ(StaleWarnings(log, baked.filename().string()), 0);
}

// The earth lies behind every solid pixel of the ground, as the ground places it (half the ground picture's height
// below its centre), so a hole carved anywhere in the ground shows earth, never the sky; and it reaches the
// shape's depth below the outline's bottom edge.
TEST(GroundShapes, TheEarthLiesBehindTheWholeGroundAndReachesItsDepthBelow) {
  GroundShapes::Unload();
  std::string error;
  ASSERT_TRUE(GroundShapes::Load(error)) << error;
  for (const GroundShape& shape : GroundShapes::All()) {
    SCOPED_TRACE(shape.name);
    const auto ground = GroundShapes::GroundSprite(shape.name);
    const auto earth = GroundShapes::UnderGroundSprite(shape.name);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(earth, nullptr) << "every ground has earth behind it";
    const Texture2D& g = *ground->texture;
    const Texture2D& e = *earth->texture;
    const float ppu = GROUND_PIXELS_PER_UNIT;
    // In world units from the ground's centre; negative, so the earth's pivot sits below it. A
    // ground picture 4 units high gives -2.
    const float hangs = -ground->size().y * 0.5f;
    // The earth's alpha at LOCAL, world units from the ground's centre.
    const auto earthAlpha = [&](Vector2 local) {
      // floor instead of a plain cast, which rounds towards zero: a point at -0.5 would land in
      // column 0 and count as covered, though it lies outside the picture.
      const auto column = static_cast<int>(std::floor(earth->pivot.x * e.width() + local.x * ppu));
      const auto fromBottom = static_cast<int>(std::floor(earth->pivot.y * e.height() + (local.y - hangs) * ppu));
      // Pixel counts rows from the top while pivots are measured from the bottom: in a picture 100
      // high, the lowest row is 99.
      const int row = e.height() - 1 - fromBottom;
      if (column < 0 || column >= e.width() || row < 0 || row >= e.height()) return 0;
      return static_cast<int>(e.Pixel(column, row)[3]);
    };
    int solid = 0;
    int bare = 0;
    // Looking at one pixel in three both ways tests about a ninth of the picture. Pixels that are
    // not fully opaque, such as a soft rim, are skipped.
    for (int row = 0; row < g.height(); row += 3) {
      for (int column = 0; column < g.width(); column += 3) {
        if (g.Pixel(column, row)[3] < 255) continue;
        ++solid;
        // Takes the middle of the pixel, hence the halves, and turns the row upside down. With a
        // height of 200 and a pivot of 0.5, row 0 is 200 - 0.5 - 100 = 99.5 pixels above the
        // centre.
        const Vector2 local{(column + 0.5f - ground->pivot.x * g.width()) / ppu,
                            (g.height() - row - 0.5f - ground->pivot.y * g.height()) / ppu};
        bare += earthAlpha(local) < 255;
      }
    }
    // Keeps the next check from passing on a picture with hardly a solid pixel to test.
    EXPECT_GT(solid, 1000);
    EXPECT_EQ(bare, 0) << "of " << solid << " solid ground pixels";

    float lowest = shape.outline[0].y;
    for (const Vector2& p : shape.outline) lowest = std::min(lowest, p.y);
    // Probed straight below the centre. With a lowest point of -1 and a depth of 2, the earth must
    // be nearly opaque at -2.9 and gone at -3.3.
    EXPECT_GT(earthAlpha({0.0f, lowest - shape.underGroundDepth + 0.1f}), 200);
    EXPECT_EQ(earthAlpha({0.0f, lowest - shape.underGroundDepth - 0.3f}), 0);
  }
}

TEST(GroundShapes, ACatalogueNamingAnUnknownGroundIsRefusedNamingFileRecordAndName) {
  TempDataFolder folder;
  folder.Write("grounds.json", SMALL_GROUNDS);
  std::string error;
  ASSERT_TRUE(GroundShapes::Load(error)) << error;
  LevelInfoSO catalogue;
  catalogue.levelInfos.resize(3);
  for (LevelInfo& level : catalogue.levelInfos) level.groundInfo.groundSpriteShape = "ground_small";
  EXPECT_TRUE(GroundShapes::CheckCatalogue(catalogue, "levels.json", error)) << error;
  // The faulty level is the middle one of three, so the index in the message must come from the
  // record itself. The text is compared whole, not by fragments.
  catalogue.levelInfos[1].groundInfo.groundSpriteShape = "ground_nowhere";
  EXPECT_FALSE(GroundShapes::CheckCatalogue(catalogue, "levels.json", error));
  EXPECT_EQ(error,
            "levels.json: levelInfos[1].groundInfo.groundSpriteShape: \"ground_nowhere\" names no ground shape of "
            "grounds.json");
}

}  // namespace
}  // namespace game
