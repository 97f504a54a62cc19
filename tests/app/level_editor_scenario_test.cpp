#include "app/game_app.h"
#include "app/level_session.h"
#include "app/level_solutions.h"
#include "app/persistent_scene.h"
#include "characters/enemy.h"
#include "core/level_info_so.h"
#include "platform/base/data_folder.h"
#include "platform/render/image_file.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "tests/support/core_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A level author opens the editor on a copy of the catalogue: the first level shows; the grid goes on; the enemy is
// dragged half a unit to the right by its head; the level is proven; it is saved. Pixels of the 1080 x 1920 screen:
// the editor's camera shows about 89.6 pixels a unit around (0, -0.5) at the screen's middle, so the enemy of the
// first level, standing at (2.5, -2.6), has its head near (764, 850).
const char* const EDIT_LEVEL_ONE =
    "wait 0.3\n"
    "tap 960 1850\n"
    "drag 764 850 809 850 0.3\n"
    "tap 540 115\n"
    "wait 1.5\n";

TEST(LevelEditorScenario, AMovedEnemyIsProvenSavedAndPlayedWhereItWasPut) {
  testing::TempDir dir("level-editor-run");
  const fs::path catalogue = dir.path / "levels.json";
  fs::copy_file(DataFolder::PathOf("levels.json"), catalogue);
  const std::string shipped = ReadAll(DataFolder::PathOf("levels.json"));
  const fs::path script = dir.path / "edit.txt";
  const fs::path verdict = dir.path / "verdict.png";
  std::ofstream(script) << EDIT_LEVEL_ONE << "screenshot " << verdict.string() << "\ntap 890 115\nwait 0.3\nquit\n";

  GameOptions options;
  options.harness.headless = true;
  options.harness.fixedDt = true;
  options.harness.seed = 1;
  options.harness.frames = 1200;
  options.harness.userDir = (dir.path / "user").string();
  options.harness.scriptPath = script.string();
  options.harness.scene = "LevelAuthoring";
  options.levelsFile = catalogue.string();
  testing::LogCapture log;
  const GameRunResult run = RunGameSession(options);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  EXPECT_EQ(ReadAll(DataFolder::PathOf("levels.json")), shipped) << "the shipped catalogue is left alone";

  // The saved copy: the first record's enemy moved on the grid, every other record as it was.
  LevelInfoSO original;
  LevelInfoSO saved;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), original, error)) << error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(catalogue.string(), saved, error)) << error;
  ASSERT_EQ(saved.levelInfos.size(), original.levelInfos.size());
  ASSERT_EQ(saved.levelInfos[0].enemies.size(), 1u);
  EXPECT_EQ(saved.levelInfos[0].enemies[0].pos, (Vector2{3.0f, -2.5f}));
  LevelInfo unmoved = saved.levelInfos[0];
  unmoved.enemies = original.levelInfos[0].enemies;
  for (std::size_t i = 0; i < saved.levelInfos.size(); ++i) {
    SCOPED_TRACE(i);
    LevelInfoSO a;
    LevelInfoSO b;
    a.levelInfos = {i == 0 ? unmoved : saved.levelInfos[i]};
    b.levelInfos = {original.levelInfos[i]};
    EXPECT_EQ(a.ToJson(), b.ToJson());
  }
  // The proof's plan was saved beside it.
  LevelSolutions plans;
  ASSERT_TRUE(LevelSolutions::Load((dir.path / "solutions.json").string(), plans, error)) << error;
  const auto plan = std::find_if(plans.solutions.begin(), plans.solutions.end(),
                                 [](const LevelSolution& s) { return s.level == 0 && s.gunID == 0; });
  ASSERT_NE(plan, plans.solutions.end());
  EXPECT_FALSE(plan->shots.empty());
  ASSERT_TRUE(LoadImageFile(verdict.string()));

  // The game plays the saved record with the enemy where it was put.
  SetLevelCatalogueFile(catalogue.string());
  {
    LevelSession session(0);
    ASSERT_TRUE(session.ready());
    std::vector<Vector3> placed;
    Engine::Current().ForEachObject([&placed](SceneObject& object) {
      if (const auto* enemy = object.GetComponent<Enemy>(); enemy && enemy->isActive)
        placed.push_back(enemy->_startPos);
    });
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0], (Vector3{3.0f, -2.5f, 0.0f}));
  }
  SetLevelCatalogueFile({});
}

// The author plays the edited level in the game and comes back with the editor's button (bottom right, outside the
// play area): the edit is still there to save, and the game played it from the edited catalogue.
TEST(LevelEditorScenario, PlayingTheEditedLevelComesBackToTheEditorWithTheEditKept) {
  testing::TempDir dir("level-editor-play");
  const fs::path catalogue = dir.path / "levels.json";
  fs::copy_file(DataFolder::PathOf("levels.json"), catalogue);
  const fs::path script = dir.path / "play.txt";
  std::ofstream(script) << "wait 0.3\ntap 960 1850\ndrag 764 850 809 850 0.3\ntap 190 115\nwait 1.5\n"
                        << "tap 975 80\nwait 0.5\ntap 890 115\nwait 0.3\nquit\n";
  GameOptions options;
  options.harness.headless = true;
  options.harness.fixedDt = true;
  options.harness.seed = 1;
  options.harness.frames = 1200;
  options.harness.userDir = (dir.path / "user").string();
  options.harness.scriptPath = script.string();
  options.harness.scene = "LevelAuthoring";
  options.levelsFile = catalogue.string();
  testing::LogCapture log;
  ASSERT_EQ(RunGameSession(options).exitCode, 0);
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  EXPECT_NE(std::find(log.infos.begin(), log.infos.end(), "level editor: playing level 1"), log.infos.end());
  const auto opened = std::count(log.infos.begin(), log.infos.end(),
                                 "level editor: drag objects; pick one to turn, resize or delete it");
  EXPECT_EQ(opened, 2) << "the editor opened, and opened again after the play";

  LevelInfoSO saved;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(catalogue.string(), saved, error)) << error;
  ASSERT_EQ(saved.levelInfos[0].enemies.size(), 1u);
  EXPECT_EQ(saved.levelInfos[0].enemies[0].pos, (Vector2{3.0f, -2.5f}));
  const std::string savedLine =
      "level editor: saved " + std::to_string(saved.levelInfos.size()) + " levels; not proven: level 1";
  EXPECT_NE(std::find(log.infos.begin(), log.infos.end(), savedLine), log.infos.end())
      << "saved without a proof, the changed level is named";
}

}  // namespace
}  // namespace game
