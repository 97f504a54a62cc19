/*
 * Checks that LevelInfoSO loads the shipped levels.json, refuses damaged catalogues and writes
 * back what it read. Most tests start from that file, through either LoadFile or
 * AuthoredCatalogue, which yields plain JSON that a test can alter, dump to text and hand to
 * Parse. The refusal cases are a table: one parameterised test applies each edit to a fresh copy
 * and compares the complete error text. Because those edits address records by index, the tests
 * depend on the authored content as well as on the loader.
 */
#include "core/level_info_so.h"

#include "platform/base/data_folder.h"
#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace game {
namespace {

using nlohmann::json;
using testing::LogCapture;

// Reads the file without going through LevelInfoSO, so the result can serve as an independent
// reference. Each call parses afresh, so one test's edits never reach another.
json AuthoredCatalogue() {
  std::ifstream in(DataFolder::PathOf("levels.json"));
  // The empty braces make the end-of-stream iterator. A file that cannot be opened gives empty
  // text, on which json::parse throws.
  return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(LevelCatalogue, TheAuthoredCatalogueIsWholeAndVaried) {
  LevelInfoSO catalogue;
  std::string error;
  // Asserted rather than expected, since the checks below index into the loaded list.
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error)) << error;
  ASSERT_GE(catalogue.levelInfos.size(), 10u);
  std::set<std::string> grounds;
  std::set<LevelType> types;
  std::size_t withWoods = 0, withStones = 0, withRoundStones = 0, withBombs = 0, crowded = 0;
  for (std::size_t i = 0; i < catalogue.levelInfos.size(); ++i) {
    const LevelInfo& level = catalogue.levelInfos[i];
    EXPECT_EQ(level.levelID, static_cast<int>(i));
    grounds.insert(level.groundInfo.groundSpriteShape);
    types.insert(level.levelType);
    // A bool adds 0 or 1, so these counters count levels having such objects, not the objects: a
    // level with four woods adds 1.
    withWoods += !level.woods.empty();
    withStones += !level.stones.empty();
    withRoundStones += !level.roundStones.empty();
    withBombs += !level.bombMapPositions.empty();
    crowded += level.enemies.size() >= 3;
  }
  EXPECT_GE(grounds.size(), 5u);
  // An exact count, unlike the minimums around it: a catalogue that drops a type or uses a fourth
  // one fails here.
  EXPECT_EQ(types.size(), 3u);
  EXPECT_GE(withWoods, 3u);
  EXPECT_GE(withStones, 3u);
  EXPECT_GE(withRoundStones, 2u);
  EXPECT_GE(withBombs, 5u);
  EXPECT_GE(crowded, 2u);
  EXPECT_EQ(catalogue.levelInfos[0].enemies.size(), 1u) << "the first level teaches one shot at one enemy";
}

// One way to damage the authored catalogue. The edit works in place on the parsed document and may
// even replace it whole, as NoList does.
struct BadCatalogue {
  const char* name;
  std::function<void(json&)> spoil;
  /// The one error line, after the file's name.
  const char* line;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // struct's raw bytes.
  friend void PrintTo(const BadCatalogue& c, std::ostream* out) { *out << c.name; }
};

class BadCatalogues : public ::testing::TestWithParam<BadCatalogue> {};

TEST_P(BadCatalogues, AreRefusedWholeWithOneLineNamingTheFault) {
  json spoiled = AuthoredCatalogue();
  GetParam().spoil(spoiled);
  LevelInfoSO catalogue;
  // One blank level goes in first, so the size check below can tell an untouched catalogue (1)
  // from a cleared one (0) or a partly filled one.
  catalogue.AddLevelData({});
  std::string error;
  EXPECT_FALSE(LevelInfoSO::Parse(spoiled.dump(), "data/levels.json", catalogue, error));
  EXPECT_EQ(catalogue.levelInfos.size(), 1u) << "nothing is half-loaded";
  // Equality, not a substring search, so a second line or a changed wording also fails.
  EXPECT_EQ(error, std::string("data/levels.json: ") + GetParam().line);
}

// The paths must exist in levels.json: record 5 needs two enemies, record 4 a stone, and record 6
// a first wood 1.4 wide, since that number appears in an expected message. Indexing past the end
// of a mutable JSON array pads it with nulls instead of failing, so reordering levels can surface
// as a different error text.
const BadCatalogue BAD_CATALOGUES[] = {
    {"MissingField", [](json& j) { j["levelInfos"][3].erase("playerPos"); },
     "levelInfos[3]: field \"playerPos\" is missing"},
    {"MissingNestedField", [](json& j) { j["levelInfos"][2]["groundInfo"].erase("groundSpriteShape"); },
     "levelInfos[2].groundInfo: field \"groundSpriteShape\" is missing"},
    {"LevelIDNotItsIndex", [](json& j) { j["levelInfos"][4]["levelID"] = 5; },
     "levelInfos[4]: field \"levelID\" is 5 but the record's index is 4"},
    {"WrongVectorShape",
     [](json& j) {
       j["levelInfos"][1]["oneShotPos"] = json::array({1, 2});
     },
     "levelInfos[1]: field \"oneShotPos\" must be [x, y, z] numbers, not [1,2]"},
    {"UnknownEnemyType", [](json& j) { j["levelInfos"][5]["enemies"][1]["type"] = "Boss"; },
     "levelInfos[5].enemies[1]: field \"type\" must be one of \"Normal\", \"Grenade\", not \"Boss\""},
    {"TextForANumber", [](json& j) { j["levelInfos"][6]["woods"][0]["size"][1] = "tall"; },
     "levelInfos[6].woods[0]: field \"size\" must be [x, y] numbers, not [1.4,\"tall\"]"},
    {"UnknownRecordField", [](json& j) { j["levelInfos"][2]["difficulty"] = 3; },
     "levelInfos[2]: field \"difficulty\" is not a known field"},
    {"UnknownNestedField", [](json& j) { j["levelInfos"][6]["woods"][0]["rotation"] = 45; },
     "levelInfos[6].woods[0]: field \"rotation\" is not a known field"},
    {"UnknownTopField", [](json& j) { j["version"] = 2; }, "field \"version\" is not a known field"},
    {"PositionBeyondTheWorld",
     [](json& j) {
       // The shape is right and only y breaks the limit. Range messages print a space after the
       // comma, whereas shape messages show compact JSON such as [1,2].
       j["levelInfos"][0]["playerPos"] = {-3, 20000};
     },
     "levelInfos[0]: field \"playerPos\" must be [x, y] numbers between -10000 and 10000, not [-3, 20000]"},
    {"EnemyBeyondTheWorld",
     [](json& j) {
       j["levelInfos"][5]["enemies"][0]["pos"] = {1e30, 0};
     },
     "levelInfos[5].enemies[0]: field \"pos\" must be [x, y] numbers between -10000 and 10000, not [1e+30, 0]"},
    {"BombBeyondTheWorld",
     [](json& j) {
       // Braces make an array of pairs here because the inner lists start with numbers; pairs
       // starting with strings would become an object. The first position is valid, so the message
       // must name index 1.
       j["levelInfos"][2]["bombMapPositions"] = {{0, 0}, {0, -12000}};
     },
     "levelInfos[2]: field \"bombMapPositions[1]\" must be [x, y] numbers between -10000 and 10000, not [0, -12000]"},
    {"GroundBeyondTheWorld",
     [](json& j) {
       // Half a unit past the limit, to pin the bound closely.
       j["levelInfos"][1]["groundInfo"]["centerPos"] = {10000.5, 0};
     },
     "levelInfos[1].groundInfo: field \"centerPos\" must be [x, y] numbers between -10000 and 10000, not "
     "[10000.5, 0]"},
    {"ZeroSize",
     [](json& j) {
       // One bad axis is enough, and the lower bound is exclusive: 0 itself is refused.
       j["levelInfos"][6]["woods"][0]["size"] = {0, 1.6};
     },
     "levelInfos[6].woods[0]: field \"size\" must be [x, y] numbers above 0 and at most 10000, not [0, 1.6]"},
    {"NegativeSize",
     [](json& j) {
       j["levelInfos"][4]["stones"][0]["size"] = {2, -1};
     },
     "levelInfos[4].stones[0]: field \"size\" must be [x, y] numbers above 0 and at most 10000, not [2, -1]"},
    {"RecordNotAnObject", [](json& j) { j["levelInfos"][7] = 7; }, "field \"levelInfos[7]\" must be an object, not 7"},
    {"EmptyCatalogue", [](json& j) { j["levelInfos"] = json::array(); },
     "field \"levelInfos\" must be a non-empty array"},
    {"NoList", [](json& j) { j = json::object(); }, "field \"levelInfos\" is missing"},
};

// The names become test name suffixes, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(LevelCatalogue, BadCatalogues, ::testing::ValuesIn(BAD_CATALOGUES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelCatalogue, ALevelWithoutEnemiesIsKeptWithOneWarning) {
  json authored = AuthoredCatalogue();
  authored["levelInfos"][4]["enemies"] = json::array();
  LevelInfoSO catalogue;
  std::string error;
  LogCapture log;
  ASSERT_TRUE(LevelInfoSO::Parse(authored.dump(), "data/levels.json", catalogue, error)) << error;
  EXPECT_TRUE(catalogue.levelInfos[4].enemies.empty());
  EXPECT_EQ(catalogue.levelInfos.size(), authored["levelInfos"].size());
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_EQ(log.warnings[0],
            "data/levels.json: levelInfos[4]: field \"enemies\" is empty: the level never wins by itself and can "
            "only be skipped or replayed");
  EXPECT_TRUE(log.errors.empty());
}

TEST(LevelCatalogue, MalformedTextIsRefused) {
  LevelInfoSO catalogue;
  std::string error;
  // The text is 31 characters long, so column 32 is the position just past its end, where the
  // parser ran out of input.
  EXPECT_FALSE(LevelInfoSO::Parse(R"({"levelInfos": [ {"levelID": 0,)", "levels.json", catalogue, error));
  EXPECT_EQ(error, "levels.json: not valid JSON at line 1, column 32");
  // The same error string is reused, so the next check also shows that the old message is
  // replaced, not appended to.
  EXPECT_FALSE(LevelInfoSO::LoadFile("/nonexistent/levels.json", catalogue, error));
  EXPECT_EQ(error, "/nonexistent/levels.json: cannot be read");
}

TEST(LevelCatalogue, WrittenTextReadsBackTheSameCatalogue) {
  LevelInfoSO catalogue;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error)) << error;
  LevelInfoSO again;
  ASSERT_TRUE(LevelInfoSO::Parse(catalogue.ToJson(), "written", again, error)) << error;
  EXPECT_EQ(again.ToJson(), catalogue.ToJson());
  // Comparing with the raw file catches a field lost in both reading and writing, which the
  // previous check would miss. Key order and spacing don't matter, but numbers do: 1.4 must come
  // back as 1.4, not a rounded neighbour.
  EXPECT_EQ(json::parse(catalogue.ToJson()), AuthoredCatalogue());
}

TEST(LevelCatalogue, AuthoringAddsWithTheNextIndexAndOverridesAsGiven) {
  LevelInfoSO catalogue;
  LevelInfo level;
  // Deliberately matches neither index, so the 0 and 1 below can only have been assigned by
  // AddLevelData.
  level.levelID = 17;
  level.groundInfo.groundSpriteShape = "ground_flat";
  catalogue.AddLevelData(level);
  catalogue.AddLevelData(level);
  EXPECT_EQ(catalogue.levelInfos[0].levelID, 0);
  EXPECT_EQ(catalogue.levelInfos[1].levelID, 1);

  LevelInfo replacement;
  replacement.levelID = 1;
  replacement.playerPos = {-3.0f, -2.5f};
  EXPECT_TRUE(catalogue.OverrideLevelDataByIndex(1, replacement));
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(catalogue.levelInfos[1].playerPos, (Vector2{-3.0f, -2.5f}));
  EXPECT_EQ(catalogue.levelInfos[1].groundInfo.groundSpriteShape, "") << "replaced whole, not merged";
  // Index 2 equals the list's size, the first invalid one: the override is refused and must not
  // append.
  EXPECT_FALSE(catalogue.OverrideLevelDataByIndex(2, replacement));
  EXPECT_EQ(catalogue.levelInfos.size(), 2u);
}

}  // namespace
}  // namespace game
