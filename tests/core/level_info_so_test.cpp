#include "core/level_info_so.h"

#include "core/data_assets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace game {
namespace {

using nlohmann::json;

json AuthoredCatalogue() {
  std::ifstream in(DataAssets::PathOf("levels.json"));
  return json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(LevelCatalogue, TheAuthoredCatalogueIsWholeAndVaried) {
  LevelInfoSO catalogue;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataAssets::PathOf("levels.json"), catalogue, error)) << error;
  ASSERT_GE(catalogue.levelInfos.size(), 10u);
  std::set<std::string> grounds;
  std::set<LevelType> types;
  std::size_t withWoods = 0, withStones = 0, withRoundStones = 0, withBombs = 0, crowded = 0;
  for (std::size_t i = 0; i < catalogue.levelInfos.size(); ++i) {
    const LevelInfo& level = catalogue.levelInfos[i];
    EXPECT_EQ(level.levelID, static_cast<int>(i));
    grounds.insert(level.groundInfo.groundSpriteShape);
    types.insert(level.levelType);
    withWoods += !level.woods.empty();
    withStones += !level.stones.empty();
    withRoundStones += !level.roundStones.empty();
    withBombs += !level.bombMapPositions.empty();
    crowded += level.enemies.size() >= 3;
  }
  EXPECT_GE(grounds.size(), 5u);
  EXPECT_EQ(types.size(), 3u);
  EXPECT_GE(withWoods, 3u);
  EXPECT_GE(withStones, 3u);
  EXPECT_GE(withRoundStones, 2u);
  EXPECT_GE(withBombs, 3u);
  EXPECT_GE(crowded, 2u);
  EXPECT_EQ(catalogue.levelInfos[0].enemies.size(), 1u) << "the first level teaches one shot at one enemy";
}

struct BadCatalogue {
  const char* name;
  std::function<void(json&)> spoil;
  /// Texts the one error line must hold, besides the file's name.
  std::vector<std::string> mentions;
  friend void PrintTo(const BadCatalogue& c, std::ostream* os) { *os << c.name; }
};

class BadCatalogues : public ::testing::TestWithParam<BadCatalogue> {};

TEST_P(BadCatalogues, AreRefusedWholeWithOneLineNamingTheFault) {
  json spoiled = AuthoredCatalogue();
  GetParam().spoil(spoiled);
  LevelInfoSO catalogue;
  catalogue.AddLevelData({});
  std::string error;
  EXPECT_FALSE(LevelInfoSO::Parse(spoiled.dump(), "data/levels.json", catalogue, error));
  EXPECT_EQ(catalogue.levelInfos.size(), 1u) << "nothing is half-loaded";
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(error.rfind("data/levels.json: ", 0), 0u) << error;
  for (const std::string& mention : GetParam().mentions) EXPECT_NE(error.find(mention), std::string::npos) << error;
}

const BadCatalogue BAD_CATALOGUES[] = {
    {"MissingField", [](json& j) { j["levelInfos"][3].erase("playerPos"); }, {"record 3", "\"playerPos\"", "missing"}},
    {"MissingNestedField",
     [](json& j) { j["levelInfos"][2]["groundInfo"].erase("groundSpriteShape"); },
     {"record 2", "\"groundInfo.groundSpriteShape\""}},
    {"LevelIDNotItsIndex", [](json& j) { j["levelInfos"][4]["levelID"] = 5; }, {"record 4", "\"levelID\"", "5"}},
    {"WrongVectorShape",
     [](json& j) {
       j["levelInfos"][1]["oneShotPos"] = json::array({1, 2});
     },
     {"record 1", "\"oneShotPos\""}},
    {"UnknownEnemyType",
     [](json& j) { j["levelInfos"][5]["enemies"][1]["type"] = "Boss"; },
     {"record 5", "\"enemies[1].type\"", "Grenade"}},
    {"TextForANumber",
     [](json& j) { j["levelInfos"][6]["woods"][0]["size"][1] = "tall"; },
     {"record 6", "\"woods[0].size\""}},
    {"NoEnemy", [](json& j) { j["levelInfos"][0]["enemies"] = json::array(); }, {"record 0", "\"enemies\""}},
    {"RecordNotAnObject", [](json& j) { j["levelInfos"][7] = 7; }, {"record 7"}},
    {"EmptyCatalogue", [](json& j) { j["levelInfos"] = json::array(); }, {"\"levelInfos\""}},
    {"NoList", [](json& j) { j = json::object(); }, {"\"levelInfos\""}},
};

INSTANTIATE_TEST_SUITE_P(LevelCatalogue, BadCatalogues, ::testing::ValuesIn(BAD_CATALOGUES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelCatalogue, MalformedTextIsRefused) {
  LevelInfoSO catalogue;
  std::string error;
  EXPECT_FALSE(LevelInfoSO::Parse(R"({"levelInfos": [ {"levelID": 0,)", "levels.json", catalogue, error));
  EXPECT_EQ(error, "levels.json: not valid JSON");
  EXPECT_FALSE(LevelInfoSO::LoadFile("/nonexistent/levels.json", catalogue, error));
  EXPECT_EQ(error, "/nonexistent/levels.json: cannot be read");
}

TEST(LevelCatalogue, WrittenTextReadsBackTheSameCatalogue) {
  LevelInfoSO catalogue;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataAssets::PathOf("levels.json"), catalogue, error)) << error;
  LevelInfoSO again;
  ASSERT_TRUE(LevelInfoSO::Parse(catalogue.ToJson(), "written", again, error)) << error;
  EXPECT_EQ(again.ToJson(), catalogue.ToJson());
  EXPECT_EQ(json::parse(catalogue.ToJson()), AuthoredCatalogue());
}

TEST(LevelCatalogue, AuthoringAddsWithTheNextIndexAndOverridesAsGiven) {
  LevelInfoSO catalogue;
  LevelInfo level;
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
  EXPECT_EQ(catalogue.levelInfos[1].playerPos, (Vector2{-3.0f, -2.5f}));
  EXPECT_EQ(catalogue.levelInfos[1].groundInfo.groundSpriteShape, "") << "replaced whole, not merged";
  EXPECT_FALSE(catalogue.OverrideLevelDataByIndex(2, replacement));
  EXPECT_EQ(catalogue.levelInfos.size(), 2u);
}

}  // namespace
}  // namespace game
