/*
 * Runs JSON texts through DataReader with a single reading function, ReadSample, and checks either
 * the filled Sample or the exact error line. Good() gives a document that passes; Spoiled changes
 * it and turns it back into text for the fault table. The parameterised test reads each row into a
 * Sample that already holds something, so a refused document that wrote part of itself would show.
 * The remaining tests cover warnings, which are held back until the document has passed, and
 * reading from disk, where the path takes the place of "doc.json" in the message.
 */
#include "platform/base/data_reader.h"

#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using nlohmann::json;
using testing::LogCapture;
using testing::TempStore;

enum class Kind { Small, Large };
// Matched to Kind by position: "Large" at index 1 comes out as Kind::Large. Reordering the
// enumerators or the names alone would map texts to the wrong value.
constexpr std::array<const char*, 2> KIND_NAMES = {"Small", "Large"};

// A document with one field of every kind the reader knows, and records two deep.
struct Sample {
  struct Enemy {
    Vector2 pos;
    Vector2 size;
  };
  struct Level {
    int id = 0;
    std::vector<Enemy> enemies;
  };
  // The defaults differ from what Good() holds ("untouched" against "demo", -1 against 3), so a
  // field that was read can be told from one left alone.
  std::string name = "untouched";
  int count = -1;
  double ratio = 0.5;
  float scale = 1.0f;
  bool on = false;
  Kind kind = Kind::Small;
  Vector2 pos;
  Vector3 aim;
  Rect area;
  std::vector<Vector2> points;
  // Starts with an element so that reading {0.5, 2} has to replace the list; appending would leave
  // three numbers instead of two.
  std::vector<float> sizes{9.0f};
  std::vector<Level> levels;
};

// The order of these calls decides which fault is reported when a document has several. A text
// with only name and count gets past the optional ratio, scale and on, and is refused for the
// missing "kind". A field that is not asked for here, such as "colour", is refused as unknown.
void ReadSample(DataRecord& root, Sample& out) {
  root.Read("name", out.name);
  root.Read("count", out.count, NumberLimits::Between(0, 10));
  root.Read("ratio", out.ratio, NumberLimits::Between(0.0, 1.0), Presence::Optional);
  // With no limits given, a float's own range still applies: 1e39 is refused because the largest
  // float is about 3.4e38.
  root.Read("scale", out.scale, {}, Presence::Optional);
  root.Read("on", out.on, Presence::Optional);
  root.Choice("kind", out.kind, KIND_NAMES);
  root.Read("pos", out.pos, NumberLimits::Between(-100.0, 100.0));
  // The nested object is read through a record of its own, so its faults carry the prefix "extra:"
  // and unknown fields inside it are found too.
  root.Object(
      "extra", [&out](DataRecord& extra) { extra.Read("aim", out.aim); }, Presence::Optional);
  root.Read("area", out.area);
  root.Read("points", out.points, {}, Presence::Optional);
  // The lower bound of Above is excluded and the upper one included, so a 0 in the list is a
  // fault.
  root.Read("sizes", out.sizes, NumberLimits::Above(0.0, 10.0), Presence::Optional);
  // The closing argument, 1, is the least number of records: an empty "levels" is refused. The
  // inner "enemies" call passes no minimum, which lets an empty list through to the warning below.
  root.Records(
      "levels",
      [&out](DataRecord& record, std::size_t index) {
        Sample::Level level;
        record.Read("id", level.id);
        // After a failed read level.id does not hold a number from the document, so the comparison
        // is made only while the record is still good.
        if (record.ok() && level.id != static_cast<int>(index)) {
          // The text given to Fail is the end of a sentence that the reader begins: an id of 5 at
          // index 1 becomes "doc.json: levels[1]: field "id" is 5 but its index is 1".
          record.Fail("id", "is " + std::to_string(level.id) + " but its index is " + std::to_string(index));
        }
        record.Records("enemies", [&level](DataRecord& item, std::size_t) {
          Sample::Enemy enemy;
          item.Read("pos", enemy.pos, NumberLimits::Between(-10000.0, 10000.0));
          item.Read("size", enemy.size, NumberLimits::Above(0.0, 10000.0));
          level.enemies.push_back(enemy);
        });
        // A failed read of the enemies can leave the list empty as well; the ok() check keeps that
        // from being noted as an empty list. A warning does not refuse the document.
        if (record.ok() && level.enemies.empty()) record.Warn("enemies", "is empty");
        // Reached even when the record has failed. The tests expect a refused document to leave
        // the caller's Sample as it was, so a half-read level must not get that far.
        out.levels.push_back(level);
      },
      1);
}

// Holds the required fields and none of the optional ones, so a test that wants those adds them.
// The ids equal their indexes, as ReadSample demands.
json Good() {
  return json::parse(R"({
    "name": "demo", "count": 3, "kind": "Large", "pos": [1, 2], "area": [0, 0, 10, 20],
    "levels": [
      {"id": 0, "enemies": [{"pos": [1, 1], "size": [1, 1]}]},
      {"id": 1, "enemies": [{"pos": [2, 2], "size": [0.5, 2]}, {"pos": [3, 3], "size": [1, 1]}]}
    ]})");
}

// Starts from a fresh Good() on each call, so one row's change cannot leak into another. The
// change is made to the parsed value, which keeps the text valid JSON; rows about broken JSON
// write their text by hand.
template <class Spoil>
std::string Spoiled(Spoil spoil) {
  json document = Good();
  spoil(document);
  return document.dump();
}

TEST(DataReader, ReadsEveryKindOfFieldAndKeepsTheDefaultsOfAbsentOptionalOnes) {
  json document = Good();
  document["on"] = true;
  // The JSON library turns a braced list into an object when its elements are pairs that start
  // with a string, as here; the lists of number pairs below stay arrays.
  document["extra"] = {{"aim", {1.5, -2, 0.25}}};
  document["points"] = {{1, 2}, {-3, 4.5}};
  document["sizes"] = {0.5, 2};
  Sample sample;
  std::string error;
  ASSERT_TRUE(DataReader::ReadInto(document.dump(), "doc.json", sample, ReadSample, error)) << error;
  EXPECT_EQ(sample.name, "demo");
  EXPECT_EQ(sample.count, 3);
  EXPECT_EQ(sample.ratio, 0.5) << "absent: the target's own value stays";
  EXPECT_EQ(sample.scale, 1.0f);
  EXPECT_TRUE(sample.on);
  EXPECT_EQ(sample.kind, Kind::Large);
  EXPECT_EQ(sample.pos, (Vector2{1, 2}));
  // The fractions used in this test (1.5, 0.25, 4.5, 0.5) are exact in binary, so going from
  // double to float loses nothing and plain equality holds.
  EXPECT_EQ(sample.aim, (Vector3{1.5f, -2, 0.25f}));
  EXPECT_EQ(sample.area, (Rect{0, 0, 10, 20}));
  EXPECT_EQ(sample.points, (std::vector<Vector2>{{1, 2}, {-3, 4.5f}}));
  EXPECT_EQ(sample.sizes, (std::vector<float>{0.5f, 2}));
  // Asserted rather than expected, because the lines below index into these lists.
  ASSERT_EQ(sample.levels.size(), 2u);
  ASSERT_EQ(sample.levels[1].enemies.size(), 2u);
  EXPECT_EQ(sample.levels[1].enemies[0].size, (Vector2{0.5f, 2}));
}

// One row of the fault table. The name also becomes part of the test's name, and line is the whole
// error text, not a fragment of it.
struct BadDocument {
  const char* name;
  std::string text;
  const char* line;
  // GoogleTest finds this by argument lookup and prints the name instead of the object's raw
  // bytes.
  friend void PrintTo(const BadDocument& c, std::ostream* out) { *out << c.name; }
};

class BadDocuments : public ::testing::TestWithParam<BadDocument> {};

TEST_P(BadDocuments, AreRefusedWholeWithOneLineNamingFileRecordAndField) {
  Sample sample;
  // One level put in beforehand tells both kinds of damage apart: a cleared list would count 0,
  // and one with Good()'s two levels appended would count 3.
  sample.levels.push_back({});
  std::string error;
  LogCapture log;
  EXPECT_FALSE(DataReader::ReadInto(GetParam().text, "doc.json", sample, ReadSample, error));
  EXPECT_EQ(error, GetParam().line);
  EXPECT_EQ(sample.name, "untouched") << "nothing is half-loaded";
  EXPECT_EQ(sample.levels.size(), 1u) << "nothing is half-loaded";
  EXPECT_TRUE(log.warnings.empty()) << "the notes of a refused document are not logged";
}

const BadDocument BAD_DOCUMENTS[] = {
    // Where the text stops being JSON: the last character the parser read, at the end of the text or in the bad
    // token.
    {"NotJson", R"({"name": "demo",)", "doc.json: not valid JSON at line 1, column 17"},
    {"NanIsNotJson", "{\"name\": \"demo\",\n  \"count\": NaN}", "doc.json: not valid JSON at line 2, column 12"},
    // Deeper than any data file goes, refused before anything reads or prints the value; brackets in texts do not
    // count.
    {"NestedTooDeep", R"({"name": "demo", "count": )" + std::string(50000, '[') + std::string(50000, ']') + "}",
     "doc.json: nests arrays and objects deeper than 64 at line 1, column 90"},
    {"NestedTooDeepAsTheWholeDocument", "\n" + std::string(50000, '[') + std::string(50000, ']'),
     "doc.json: nests arrays and objects deeper than 64 at line 2, column 65"},
    {"BracketsInATextAreNotNesting", R"({"name": ")" + std::string(100, '[') + R"(", "count": 1})",
     "doc.json: field \"kind\" is missing"},
    {"NotAnObject", "[1, 2]", "doc.json: must hold a JSON object, not [1,2]"},
    {"UnknownField", Spoiled([](json& d) { d["colour"] = "red"; }), "doc.json: field \"colour\" is not a known field"},
    {"UnknownFieldTwoDeep", Spoiled([](json& d) { d["levels"][1]["enemies"][0]["speed"] = 2; }),
     "doc.json: levels[1].enemies[0]: field \"speed\" is not a known field"},
    {"UnknownFieldInAnObject", Spoiled([](json& d) {
       // The aim is complete, so the unknown field is the only fault.
       d["extra"] = {{"aim", {0, 0, 0}}, {"amm", 1}};
     }),
     "doc.json: extra: field \"amm\" is not a known field"},
    {"MissingField", Spoiled([](json& d) { d.erase("name"); }), "doc.json: field \"name\" is missing"},
    {"MissingFieldTwoDeep", Spoiled([](json& d) { d["levels"][0]["enemies"][0].erase("size"); }),
     "doc.json: levels[0].enemies[0]: field \"size\" is missing"},
    {"TextForAWholeNumber", Spoiled([](json& d) { d["count"] = "three"; }),
     "doc.json: field \"count\" must be a whole number, not \"three\""},
    {"FractionForAWholeNumber", Spoiled([](json& d) { d["count"] = 2.5; }),
     "doc.json: field \"count\" must be a whole number, not 2.5"},
    {"WholeNumberAboveItsRange", Spoiled([](json& d) { d["count"] = 11; }),
     "doc.json: field \"count\" must be between 0 and 10, not 11"},
    {"WholeNumberBeyondAnInt", Spoiled([](json& d) { d["levels"][0]["id"] = 4294967296; }),
     "doc.json: levels[0]: field \"id\" must be between -2147483648 and 2147483647, not 4294967296"},
    {"TextForAnOptionalNumber", Spoiled([](json& d) { d["ratio"] = "half"; }),
     "doc.json: field \"ratio\" must be a number, not \"half\""},
    {"NumberOutOfItsRange", Spoiled([](json& d) { d["ratio"] = 1.5; }),
     "doc.json: field \"ratio\" must be between 0 and 1, not 1.5"},
    // The parser itself refuses what a double cannot hold; JSON has no NaN or infinity to write.
    {"NumberBeyondADouble", R"({"name": "demo", "count": 1, "scale": 1e999})",
     "doc.json: not valid JSON at line 1, column 43"},
    {"NumberTooLargeForAFloat", Spoiled([](json& d) { d["scale"] = 1e39; }),
     "doc.json: field \"scale\" must be within a float's range, not 1e+39"},
    {"HugeCoordinate", Spoiled([](json& d) {
       d["levels"][1]["enemies"][1]["pos"] = {3, 1e7};
     }),
     "doc.json: levels[1].enemies[1]: field \"pos\" must be [x, y] numbers between -10000 and 10000, not [3, "
     "1e+07]"},
    {"SizeNotPositive", Spoiled([](json& d) {
       // A width of exactly 0 is enough to refuse the pair, though the height is fine.
       d["levels"][1]["enemies"][1]["size"] = {0, 1};
     }),
     "doc.json: levels[1].enemies[1]: field \"size\" must be [x, y] numbers above 0 and at most 10000, not [0, 1]"},
    {"VectorOfTheWrongLength", Spoiled([](json& d) {
       // A value of the wrong shape is quoted as compact JSON, [1,2,3], while a pair that is out
       // of range is written with spaces, [0, 1]. The expected lines depend on that difference.
       d["pos"] = {1, 2, 3};
     }),
     "doc.json: field \"pos\" must be [x, y] numbers, not [1,2,3]"},
    {"TextInAVector", Spoiled([](json& d) {
       d["pos"] = {1, "up"};
     }),
     "doc.json: field \"pos\" must be [x, y] numbers, not [1,\"up\"]"},
    {"PointOfAList", Spoiled([](json& d) {
       // For a list of plain values the index is part of the field name, "points[1]"; for records
       // it stands in the prefix, "levels[1]:".
       d["points"] = {{1, 2}, {3}};
     }),
     "doc.json: field \"points[1]\" must be [x, y] numbers, not [3]"},
    {"NumberOfAListOutOfRange", Spoiled([](json& d) {
       d["sizes"] = {1, 0};
     }),
     "doc.json: field \"sizes[1]\" must be above 0 and at most 10, not 0"},
    {"NumberForAList", Spoiled([](json& d) { d["sizes"] = 1; }), "doc.json: field \"sizes\" must be an array, not 1"},
    {"RectWithoutArea", Spoiled([](json& d) {
       // ReadSample gives no limits for the area, so the demand for a positive width and height is
       // the reader's own.
       d["area"] = {0, 0, 0, 20};
     }),
     "doc.json: field \"area\" must have a width and height above 0, not [0, 0, 0, 20]"},
    {"NumberForAFlag", Spoiled([](json& d) { d["on"] = 1; }), "doc.json: field \"on\" must be true or false, not 1"},
    {"EmptyText", Spoiled([](json& d) { d["name"] = ""; }),
     "doc.json: field \"name\" must be a non-empty text, not \"\""},
    {"UnknownName", Spoiled([](json& d) { d["kind"] = "Huge"; }),
     "doc.json: field \"kind\" must be one of \"Small\", \"Large\", not \"Huge\""},
    {"LongBadValueIsCutShort", Spoiled([](json& d) { d["kind"] = std::string(500, 'x'); }),
     "doc.json: field \"kind\" must be one of \"Small\", \"Large\", not \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
    {"ListForAnObject", Spoiled([](json& d) { d["extra"] = json::array(); }),
     "doc.json: field \"extra\" must be an object, not []"},
    {"ObjectForAList", Spoiled([](json& d) { d["levels"] = json::object(); }),
     "doc.json: field \"levels\" must be an array, not {}"},
    {"NoRecords", Spoiled([](json& d) { d["levels"] = json::array(); }),
     "doc.json: field \"levels\" must be a non-empty array"},
    {"RecordNotAnObject", Spoiled([](json& d) { d["levels"][1] = 7; }),
     "doc.json: field \"levels[1]\" must be an object, not 7"},
    {"NestedRecordNotAnObject", Spoiled([](json& d) { d["levels"][0]["enemies"][0] = "enemy"; }),
     "doc.json: levels[0]: field \"enemies[0]\" must be an object, not \"enemy\""},
    {"RuleOfTheCaller", Spoiled([](json& d) { d["levels"][1]["id"] = 5; }),
     "doc.json: levels[1]: field \"id\" is 5 but its index is 1"},
    {"FirstFaultWins", Spoiled([](json& d) {
       // Both values are out of range, but the count is read before the levels, so its fault is
       // the one returned.
       d["count"] = 99;
       d["levels"][0]["enemies"][0]["size"] = {-1, 1};
     }),
     "doc.json: field \"count\" must be between 0 and 10, not 99"},
};

INSTANTIATE_TEST_SUITE_P(Faults, BadDocuments, ::testing::ValuesIn(BAD_DOCUMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataReader, LogsTheNotesOfADocumentOnlyOnceItHasPassed) {
  json document = Good();
  // Allowed by ReadSample, but worth one warning.
  document["levels"][1]["enemies"] = json::array();
  Sample sample;
  std::string error;
  {
    LogCapture log;
    ASSERT_TRUE(DataReader::ReadInto(document.dump(), "doc.json", sample, ReadSample, error)) << error;
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"doc.json: levels[1]: field \"enemies\" is empty"}));
  }
  // The empty enemies list is still there, so the same note arises again and has to be dropped
  // along with the refused document.
  document["colour"] = "red";
  LogCapture log;
  EXPECT_FALSE(DataReader::ReadInto(document.dump(), "doc.json", sample, ReadSample, error));
  EXPECT_TRUE(log.warnings.empty());
}

TEST(DataReader, AFileIsNamedByItsPathAndAMissingOneIsAFault) {
  TempStore folder;
  const std::string path = (folder.dir() / "doc.json").string();
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // it is read back.
  std::ofstream(path) << Spoiled([](json& d) { d["count"] = 12; });
  Sample sample;
  std::string error;
  EXPECT_FALSE(DataReader::ReadFileInto(path, sample, ReadSample, error));
  EXPECT_EQ(error, path + ": field \"count\" must be between 0 and 10, not 12");
  // The same error string is used again, so the earlier message has to be replaced, not added to.
  EXPECT_FALSE(DataReader::ReadFileInto(path + ".gone", sample, ReadSample, error));
  EXPECT_EQ(error, path + ".gone: cannot be read");
  EXPECT_EQ(sample.name, "untouched");
}

}  // namespace
}  // namespace game
