#include "app/level_solver.h"

#include "app/level_prover.h"
#include "app/level_simulation.h"
#include "app/level_solutions.h"
#include "core/level_info_so.h"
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
#include <utility>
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

// A search without a gun renews every plan stored for the levels in range, whatever its gun, and the starting gun's
// even where none is stored; a gun given renews or adds that gun's alone. Levels out of range are not touched.
TEST(SearchTargets, CoverTheStoredGunsOfTheLevelsInRange) {
  LevelSolutions stored;
  for (const auto& [level, gun] :
       std::vector<std::pair<int, int>>{{0, 0}, {1, 7}, {1, 0}, {1, 3}, {1, 7}, {2, 5}, {5, 7}}) {
    stored.solutions.push_back({level, gun, {{10.0f, 0.0f}}, 0.1f, 0.9f});
  }
  const std::vector<SearchTarget> every{{1, 0}, {1, 3}, {1, 7}, {2, 0}, {2, 5}, {3, 0}};
  EXPECT_EQ(SearchTargets(stored, 1, 3, std::nullopt), every);
  const std::vector<SearchTarget> gunFour{{1, 4}, {2, 4}, {3, 4}};
  EXPECT_EQ(SearchTargets(stored, 1, 3, 4), gunFour);
  const std::vector<SearchTarget> gunZero{{5, 0}};
  EXPECT_EQ(SearchTargets(stored, 5, 5, 0), gunZero);
}

// The searches side by side, each taking a worker whenever one is free and giving up a candidate as soon as it can
// no longer hold, find the very plans a search finds alone: the stored ones, to the forgiveness and difficulty.
TEST(SearchLevels, SideBySideFindTheStoredPlans) {
  const std::vector<LevelSolution> all = StoredSolutions();
  std::vector<LevelSolution> expected;
  // A level of the starting gun and one of another gun, each won with one shot.
  for (const LevelSolution& s : all) {
    const bool startingGun = s.gunID == 0 && s.shots.size() == 1 && expected.empty();
    const bool otherGun = s.gunID != 0 && s.shots.size() == 1 && expected.size() == 1;
    if (startingGun || otherGun) expected.push_back(s);
  }
  ASSERT_EQ(expected.size(), 2u);
  std::vector<SearchTarget> targets;
  for (const LevelSolution& s : expected) targets.push_back({s.level, s.gunID});
  SimulationPool pool(4, LevelSimulator::Isolation::Reset);
  const std::vector<SearchResult> found = SearchLevels(pool, targets, {});
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(::testing::PrintToString(expected[i]));
    const LevelSolution& want = expected[i];
    ASSERT_FALSE(found[i].stopped);
    ASSERT_TRUE(found[i].solution.has_value());
    const LevelSolution& got = *found[i].solution;
    EXPECT_EQ(got.level, want.level);
    EXPECT_EQ(got.gunID, want.gunID);
    ASSERT_EQ(got.shots.size(), want.shots.size());
    EXPECT_NEAR(got.shots[0].angle, want.shots[0].angle, 0.005f);
    // The file keeps three decimals.
    EXPECT_NEAR(got.forgiveness, want.forgiveness, 0.0005f);
    EXPECT_NEAR(got.difficulty, want.difficulty, 0.0005f);
  }
}

// The editor's proof of a level nobody can win says just that: the search writes no solutions then, which must not
// read as a solver that failed. The player stands high above the ground and dies of the fall as play starts.
TEST(LevelProver, ALevelNobodyCanWinIsNotWinnableRatherThanAFailure) {
  LevelInfoSO catalogue;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::Parse(R"({"levelInfos": [{"levelID": 0, "levelType": "Campaign",
      "groundInfo": {"centerPos": [0.0, -4.2], "groundSpriteShape": "ground_flat"}, "stones": [], "roundStones": [],
      "woods": [], "enemies": [{"type": "Normal", "pos": [2.5, -2.6]}], "bombMapPositions": [],
      "oneShotPos": [2.5, -2.4, 0], "playerPos": [-3, 40]}]})",
                                 "fixture", catalogue, error))
      << error;
  TempDir dir("prover-unwinnable");
  LevelProver prover;
  ASSERT_TRUE(prover.Start(catalogue, 0, SOLVER_EXE_PATH, (dir.path / "work").string(), 4, error)) << error;
  ASSERT_TRUE(prover.Poll(true));
  EXPECT_EQ(prover.verdict().failure, "");
  EXPECT_FALSE(prover.verdict().solution.has_value());
}

INSTANTIATE_TEST_SUITE_P(StoredSolutions, SolverAndGame, ::testing::ValuesIn(StoredSolutions()), SolutionName);

}  // namespace
}  // namespace game
