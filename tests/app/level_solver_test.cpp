#include "app/level_solver.h"

#include "app/level_simulation.h"
#include "app/level_solutions.h"
#include "core/user_data.h"
#include "platform/base/data_folder.h"
#include "platform/base/service_locator.h"
#include "platform/system/settings_store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace game {

// A case names its level and gun; gtest would print the record's bytes.
void PrintTo(const LevelSolution& s, std::ostream* out) { *out << "level " << s.level << " gun " << s.gunID; }

namespace {

namespace fs = std::filesystem;

using testing::Program;
using testing::TempDir;

std::vector<LevelSolution> StoredSolutions() {
  LevelSolutions stored;
  std::string error;
  if (!LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) {
    ADD_FAILURE() << error;
    return {};
  }
  return stored.solutions;
}

std::string SolutionName(const ::testing::TestParamInfo<LevelSolution>& info) {
  return "Level" + std::to_string(info.param.level) + "Gun" + std::to_string(info.param.gunID);
}

// The solver proves nothing unless its run of a plan is the game's own: the game, started on the level with the
// same seed and given the plan as its play script, ends in the same state after as many frames, won or not alike.
class SolverAndGame : public ::testing::TestWithParam<LevelSolution> {};

TEST_P(SolverAndGame, PlayAStoredPlanFrameForFrameTheSame) {
  const LevelSolution& s = GetParam();
  constexpr std::uint64_t SEED = 1;
  LevelSimulator simulator;
  SimulationSettings settings;
  settings.seed = SEED;
  settings.gunID = s.gunID;
  const LevelOutcome solved = simulator.Play(s.level, s.shots, settings);
  ASSERT_GT(solved.frames, 0);

  TempDir dir("solver-and-game");
  const fs::path script = dir.path / "plan.txt";
  std::ofstream(script) << PlanScriptText(simulator.aimAnchor(), s.shots);
  const fs::path user = dir.path / "user";
  if (s.gunID != 0) {
    // The gun a player has chosen, as the simulator's store holds it.
    fs::create_directories(user);
    SettingsStore store;
    ASSERT_TRUE(store.Open((user / "settings.sqlite").string()));
    ScopedService<SettingsStore> provided(&store);
    UserData::SetFirstOpen(false);
    UserData::SetCurrentGunID(s.gunID);
  }
  Program game(
      GAME_EXE_PATH,
      {"--headless", "--fixed-dt", "--no-offers", "--seed", std::to_string(SEED), "--level", std::to_string(s.level),
       "--script", script.string(), "--frames", std::to_string(solved.frames), "--user-dir", user.string()},
      dir.path / "out.txt");
  ASSERT_EQ(game.Wait(120), 0) << game.Output();
  const std::string output = game.Output();
  std::smatch end;
  ASSERT_TRUE(std::regex_search(output, end, std::regex("run ended after (\\d+) frames, state (\\d+)"))) << output;
  EXPECT_EQ(std::stoll(end[1]), solved.frames);
  const bool gameWon = output.find("LEVEL " + std::to_string(s.level + 1) + " won") != std::string::npos;
  EXPECT_EQ(gameWon, solved.won);
  EXPECT_EQ(std::stoull(end[2]), solved.stateHash) << "the game's run ended in another state";
  SettingsStore store;
  ASSERT_TRUE(store.Open((user / "settings.sqlite").string()));
  ScopedService<SettingsStore> provided(&store);
  EXPECT_EQ(UserData::LevelNumber(), s.level + (solved.won ? 2 : 1));
}

// A search that solves none of its levels still writes a file the next search can read and add to.
TEST(LevelSolutions, AFileWithNoSolutionsIsWrittenWholeAndReadBack) {
  TempDir dir("solutions-empty");
  const std::string path = (dir.path / "solutions.json").string();
  std::string error;
  ASSERT_TRUE(LevelSolutions{}.Save(path, error)) << error;
  LevelSolutions read;
  EXPECT_TRUE(LevelSolutions::Load(path, read, error)) << error;
  EXPECT_TRUE(read.solutions.empty());

  LevelSolutions one;
  one.solutions.push_back({3, 0, {{27.0f, 0.0f}}, 0.1f, 0.9f});
  ASSERT_TRUE(one.Save(path, error)) << error;
  ASSERT_TRUE(LevelSolutions::Load(path, read, error)) << error;
  ASSERT_EQ(read.solutions.size(), 1u);
  EXPECT_EQ(read.solutions[0].level, 3);
  EXPECT_FALSE(fs::exists(path + ".tmp")) << "the temporary is renamed over the file";
}

INSTANTIATE_TEST_SUITE_P(StoredSolutions, SolverAndGame, ::testing::ValuesIn(StoredSolutions()), SolutionName);

}  // namespace
}  // namespace game
