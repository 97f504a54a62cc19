#include "app/game_app.h"
#include "app/persistent_scene.h"
#include "core/level_info_so.h"
#include "core/user_data.h"
#include "platform/base/data_folder.h"
#include "platform/base/service_locator.h"
#include "platform/system/settings_store.h"
#include "tests/support/core_test_support.h"
#include "tests/support/temp_dir.h"
#include "world/ground_shapes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

// Puts a program name in front, as in the argv of main, so that callers list only the options.
bool Parse(std::vector<const char*> args, GameOptions& options, std::string& error) {
  args.insert(args.begin(), "game");
  return ParseGameOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(LevelOption, IsTakenBesideTheHarnessOptions) {
  GameOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--headless", "--level", "7", "--seed", "3"}, options, error)) << error;
  EXPECT_EQ(options.level, 7);
  EXPECT_TRUE(options.harness.headless);
  EXPECT_EQ(options.harness.seed, 3u);

  // OPTIONS still holds level 7 from the parse above, so this also shows that parsing clears a
  // level that is not given again.
  ASSERT_TRUE(Parse({"--headless"}, options, error)) << error;
  EXPECT_FALSE(options.level.has_value());
  EXPECT_NE(GameUsage().find("--level INDEX"), std::string::npos);
}

TEST(LevelOption, RefusesAnythingButACatalogueIndex) {
  // A negative number, a word, a number with a trailing letter, an empty value and a number beyond
  // 32 bits.
  for (const char* bad : {"-1", "two", "3x", "", "99999999999"}) {
    SCOPED_TRACE(bad);
    GameOptions options;
    std::string error;
    EXPECT_FALSE(Parse({"--level", bad}, options, error));
    EXPECT_NE(error.find("--level"), std::string::npos) << error;
  }
  GameOptions options;
  std::string error;
  // Here the option comes last, with no value behind it.
  EXPECT_FALSE(Parse({"--headless", "--level"}, options, error));
  // The harness still refuses what it does not know.
  EXPECT_FALSE(Parse({"--level", "1", "--nonsense"}, options, error));
}

TEST(ServicesOption, TakesOnlyAnAddressTheGameMayUse) {
  GameOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--services", "http://127.0.0.1:8787/", "--headless"}, options, error)) << error;
  EXPECT_EQ(options.servicesAddress, "http://127.0.0.1:8787");
  EXPECT_TRUE(options.harness.headless);
  for (const char* bad : {"http://services.example.com", "127.0.0.1:8787", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Parse({"--services", bad}, options, error));
    EXPECT_NE(error.find("--services"), std::string::npos) << error;
  }
  EXPECT_FALSE(Parse({"--services"}, options, error));
}

TEST(GunOption, IsTakenAndRefusesAnythingButAGunKind) {
  GameOptions options;
  std::string error;
  ASSERT_TRUE(Parse({"--headless", "--gun", "3", "--level", "2"}, options, error)) << error;
  EXPECT_EQ(options.gun, 3);
  EXPECT_EQ(options.level, 2);
  ASSERT_TRUE(Parse({"--headless"}, options, error)) << error;
  EXPECT_FALSE(options.gun.has_value());
  EXPECT_NE(GameUsage().find("--gun ID"), std::string::npos);
  for (const char* bad : {"-1", "9", "two", "3x", "", "99999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Parse({"--gun", bad}, options, error));
    EXPECT_NE(error.find("--gun"), std::string::npos) << error;
  }
  EXPECT_FALSE(Parse({"--headless", "--gun"}, options, error));
}

// The gun chosen in the store after a short run of the main scene on a fresh store.
std::int32_t GunAfterRun(const TempDir& dir, std::optional<std::int32_t> gun) {
  GameOptions options;
  options.harness.headless = true;
  options.harness.fixedDt = true;
  options.harness.seed = 1;
  options.harness.frames = 5;
  options.harness.userDir = (dir.path / "user").string();
  options.harness.scene = "PersistentScene";
  options.gun = gun;
  EXPECT_EQ(RunGameSession(options).exitCode, 0);
  SettingsStore store;
  EXPECT_TRUE(store.Open((dir.path / "user" / "settings.sqlite").string()));
  ScopedService<SettingsStore> provided(&store);
  return UserData::CurrentGunID();
}

// A first start hands a new player the starting gun; with --gun the run is a player's who has chosen another.
TEST(GunOption, TheRunPlaysWithThatGunChosen) {
  TempDir fresh("gun-option-fresh");
  EXPECT_EQ(GunAfterRun(fresh, std::nullopt), 0);
  TempDir chosen("gun-option-chosen");
  EXPECT_EQ(GunAfterRun(chosen, 6), 6);
}

// The stored level in progress after a short run of the main scene.
std::int32_t LevelInProgressAfterRun(const TempDir& dir, std::optional<std::int32_t> level) {
  GameOptions options;
  options.harness.headless = true;
  options.harness.fixedDt = true;
  options.harness.seed = 1;
  options.harness.frames = 5;
  options.harness.userDir = (dir.path / "user").string();
  options.harness.scene = "PersistentScene";
  options.level = level;
  EXPECT_EQ(RunGameSession(options).exitCode, 0);
  SettingsStore store;
  EXPECT_TRUE(store.Open((dir.path / "user" / "settings.sqlite").string()));
  // The default of -100 tells a missing entry from stored values such as 0 or -1.
  return store.GetInt(UserData::Level_ID_Number, -100);
}

TEST(LevelOption, TheMainSceneStartsOnThatRecordWhateverTheStoreHeld) {
  TempDir dir("level-option");
  // Without the option a fresh store starts at the first level.
  EXPECT_EQ(LevelInProgressAfterRun(dir, std::nullopt), 0);
  // The game manager writes back the record it built, so the store tells which one it was.
  EXPECT_EQ(LevelInProgressAfterRun(dir, 7), 7);
  // Going from 7 down to 2 shows that the option can also lower the stored level. The runs share
  // one folder, so their order matters.
  EXPECT_EQ(LevelInProgressAfterRun(dir, 2), 2);
  // And without the option again, the game resumes where the last run was.
  EXPECT_EQ(LevelInProgressAfterRun(dir, std::nullopt), 2);
}

// An index past the catalogue's end is refused, not played as another record: the run ends before the store opens,
// with the catalogue's size in its one line, and the stored progress stays as the last run left it.
class LevelOutsideTheCatalogue : public ::testing::TestWithParam<std::int64_t> {};

TEST_P(LevelOutsideTheCatalogue, EndsTheRunWithExitCode2AndTheCatalogueSize) {
  LevelInfoSO catalogue;
  std::string error;
  ASSERT_TRUE(ReadPersistentSceneCatalogue(catalogue, error)) << error;
  const auto size = static_cast<std::int64_t>(catalogue.levelInfos.size());
  // The catalogue's own size is the first index outside it.
  const std::int64_t index = GetParam() < 0 ? size : GetParam();
  TempDir dir("level-outside");
  ASSERT_EQ(LevelInProgressAfterRun(dir, 2), 2);

  const std::string text = std::to_string(index);
  GameOptions options;
  ASSERT_TRUE(Parse({"--headless", "--fixed-dt", "--frames", "5", "--level", text.c_str()}, options, error)) << error;
  options.harness.userDir = (dir.path / "user").string();
  testing::LogCapture log;
  EXPECT_EQ(RunGameSession(options).exitCode, 2);
  ASSERT_EQ(log.errors.size(), 1u) << ::testing::PrintToString(log.errors);
  EXPECT_NE(log.errors[0].find("--level " + text), std::string::npos) << log.errors[0];
  EXPECT_NE(log.errors[0].find(std::to_string(size) + " levels"), std::string::npos) << log.errors[0];

  SettingsStore store;
  ASSERT_TRUE(store.Open((dir.path / "user" / "settings.sqlite").string()));
  EXPECT_EQ(store.GetInt(UserData::Level_ID_Number, -100), 2);
  EXPECT_EQ(store.GetInt(UserData::Level_Number, -100), 3);
}

// -1 stands for the catalogue's size; the largest int would overflow the level number it stores.
INSTANTIATE_TEST_SUITE_P(LevelOption, LevelOutsideTheCatalogue, ::testing::Values(-1, 999, 2147483647),
                         [](const auto& info) {
                           return info.param < 0 ? std::string("TheCatalogueSize")
                                                 : "Index" + std::to_string(info.param);
                         });

// Works on a copy of the data folder in which a single ground name is changed, so the refusal can
// only come from that name.
TEST(CatalogueGrounds, ALevelNamingAnUnknownGroundStopsTheGameBeforeItStarts) {
  TempDir dir("level-catalogue");
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  for (const auto& entry : fs::directory_iterator(DataFolder::Directory())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), data / entry.path().filename());
  }
  std::stringstream levels;
  levels << std::ifstream(data / "levels.json").rdbuf();
  std::string text = levels.str();
  // The fourth record's ground.
  std::size_t at = 0;
  // Each search starts one character past the last hit, so four rounds end on the fourth key,
  // which belongs to levelInfos[3].
  for (int i = 0; i < 4; ++i) at = text.find("\"groundSpriteShape\"", at + 1);
  // From the key to its colon, then to the quote that opens the value; OPEN is the first character
  // inside it. The replacement runs up to the closing quote, so both quotes stay.
  const std::size_t open = text.find('"', text.find(':', at)) + 1;
  text.replace(open, text.find('"', open) - open, "ground_nowhere");
  std::ofstream(data / "levels.json") << text;

  const DataFolderOverride folder(data.string());
  // Shapes loaded by an earlier test would otherwise stand in for those of the changed folder.
  GroundShapes::Unload();
  testing::LogCapture log;
  HarnessOptions options;
  options.headless = true;
  options.fixedDt = true;
  options.frames = 5;
  options.userDir = (dir.path / "user").string();
  options.scene = "PersistentScene";
  EXPECT_EQ(RunGameSession(options).exitCode, 1);
  // Asserted, because the next line reads the first error and would go out of range on an empty
  // log.
  ASSERT_EQ(log.errors.size(), 1u);
  const std::string& line = log.errors[0];
  EXPECT_NE(line.find("levels.json"), std::string::npos) << line;
  EXPECT_NE(line.find("levelInfos[3]"), std::string::npos) << line;
  EXPECT_NE(line.find("\"ground_nowhere\""), std::string::npos) << line;
  // Drops what was loaded from the temporary folder, so that later tests in this process do not
  // meet it.
  GroundShapes::Unload();
}

}  // namespace
}  // namespace game
