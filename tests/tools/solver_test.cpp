#include "platform/base/data_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

using testing::Program;
using testing::TempDir;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct BadCommandLine {
  const char* name;
  std::vector<std::string> args;
  /// A part of the message that says what was wrong.
  const char* says;
  friend void PrintTo(const BadCommandLine& c, std::ostream* out) { *out << c.name; }
};

class SolverCommandLine : public ::testing::TestWithParam<BadCommandLine> {};

// What the solver cannot play it refuses at once with a usage error, instead of running for ever, firing nothing
// or playing a level that does not exist.
TEST_P(SolverCommandLine, RefusesWhatItCannotPlayWithAUsageError) {
  const BadCommandLine& c = GetParam();
  TempDir dir("solver-usage");
  std::vector<std::string> args = c.args;
  // Nothing may be written over the shipped solutions whatever happens.
  args.insert(args.end(), {"--solutions", (dir.path / "solutions.json").string()});
  Program solver(SOLVER_EXE_PATH, args, dir.path / "out.txt");
  EXPECT_EQ(solver.Wait(60), 2) << solver.Output();
  const std::string output = solver.Output();
  EXPECT_NE(output.find(c.says), std::string::npos) << output;
  EXPECT_NE(output.find("usage: solver"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir.path / "solutions.json"));
}

INSTANTIATE_TEST_SUITE_P(
    Solver, SolverCommandLine,
    ::testing::Values(
        BadCommandLine{"WaitBeyondAFloat", {"--level", "0", "--shot", "27@1e309"}, "--shot"},
        BadCommandLine{"WaitBeyondAScript", {"--level", "0", "--shot", "27@1e30"}, "--shot"},
        BadCommandLine{"WaitJustBeyondAScript", {"--level", "0", "--shot", "27@3600.5"}, "--shot"},
        BadCommandLine{"NegativeWait", {"--level", "0", "--shot", "27@-1"}, "--shot"},
        BadCommandLine{"AngleNotANumber", {"--level", "0", "--shot", "nan@0"}, "--shot"},
        BadCommandLine{"AngleInfinite", {"--level", "0", "--shot", "inf@0"}, "--shot"},
        BadCommandLine{"AngleBeyondATurn", {"--level", "0", "--shot", "400"}, "--shot"},
        BadCommandLine{"AngleWithTrailingText", {"--level", "0", "--shot", "27deg"}, "--shot"},
        BadCommandLine{"FourShots",
                       {"--level", "0", "--shot", "1", "--shot", "2", "--shot", "3", "--shot", "4"},
                       "at most 3 shots"},
        BadCommandLine{"LevelPastTheCatalogue", {"--level", "999", "--shot", "27"}, "not in the catalogue"},
        BadCommandLine{"LevelNotANumber", {"--level", "3x", "--shot", "27"}, "--level"},
        BadCommandLine{"LevelsBackwards", {"--search", "--levels", "5-2"}, "--levels"},
        BadCommandLine{"LevelsPastTheCatalogue", {"--search", "--levels", "0-999"}, "reaches past the catalogue"},
        BadCommandLine{"NoWorkers", {"--replay", "--jobs", "0"}, "--jobs"},
        BadCommandLine{"GunPastTheCatalogue", {"--level", "0", "--gun", "99", "--shot", "27"}, "gun catalogue"},
        BadCommandLine{"NoMode", {"--jobs", "2"}, "say --replay"}),
    [](const ::testing::TestParamInfo<BadCommandLine>& info) { return std::string(info.param.name); });

// A search must not rewrite a solutions file it could not read: the levels it does not search would be lost.
TEST(Solver, SearchRefusesASolutionsFileItCannotRead) {
  TempDir dir("solver-broken");
  const fs::path file = dir.path / "solutions.json";
  const std::string broken = "{\"solutions\": [{\"level\": 0, \"gunID\": 0, \"shots\": []}";
  std::ofstream(file) << broken;
  Program solver(SOLVER_EXE_PATH, {"--search", "--levels", "0-0", "--jobs", "1", "--solutions", file.string()},
                 dir.path / "out.txt");
  EXPECT_EQ(solver.Wait(60), 1) << solver.Output();
  EXPECT_NE(solver.Output().find("solutions.json"), std::string::npos) << solver.Output();
  EXPECT_EQ(ReadAll(file), broken) << "the file is left as it was";
}

// A level the player cannot win: they stand high above the ground and die of the fall as play starts, so each run
// is over in moments and no first shot leads anywhere.
constexpr const char* UNWINNABLE_CATALOGUE = R"({"levelInfos": [{"levelID": 0, "levelType": "Campaign",
  "groundInfo": {"centerPos": [0.0, -4.2], "groundSpriteShape": "ground_flat"}, "stones": [], "roundStones": [],
  "woods": [], "enemies": [{"type": "Normal", "pos": [2.5, -2.6]}], "bombMapPositions": [],
  "oneShotPos": [2.5, -2.4, 0], "playerPos": [-3, 40]}]})";

// A search without --gun renews every gun stored for the level; where a plan no longer proves, it names the level
// and gun NOT SOLVED, fails, and writes nothing, so no stored plan is lost on the way.
TEST(Solver, ASearchThatCannotProveAStoredPlanWritesNothing) {
  TempDir dir("solver-not-solved");
  const fs::path catalogue = dir.path / "levels.json";
  std::ofstream(catalogue) << UNWINNABLE_CATALOGUE;
  const fs::path file = dir.path / "solutions.json";
  const std::string before =
      "{\"solutions\": [\n"
      "  {\"level\": 0, \"gunID\": 0, \"shots\": [{\"angle\": 10.0, \"wait\": 0.0}], \"difficulty\": 0.1, "
      "\"forgiveness\": 0.9},\n"
      "  {\"level\": 0, \"gunID\": 7, \"shots\": [{\"angle\": 12.0, \"wait\": 0.0}], \"difficulty\": 0.1, "
      "\"forgiveness\": 0.9}\n]}\n";
  std::ofstream(file) << before;
  Program solver(SOLVER_EXE_PATH,
                 {"--search", "--jobs", "4", "--levels-file", catalogue.string(), "--solutions", file.string()},
                 dir.path / "out.txt");
  EXPECT_EQ(solver.Wait(240), 1) << solver.Output();
  const std::string output = solver.Output();
  for (const char* gun : {"0 ", "7 "}) {
    SCOPED_TRACE(gun);
    const std::regex row(std::string("\\n0 +") + gun + " +- +- +- +NOT SOLVED");
    EXPECT_TRUE(std::regex_search(output, row)) << output;
  }
  EXPECT_EQ(ReadAll(file), before) << "the stored plans are kept as they were";
  EXPECT_FALSE(fs::exists(dir.path / "solutions.json.tmp"));
}

// SIGTERM (as `timeout` sends it) ends a search and every worker it started, and leaves the solutions as they were.
TEST(Solver, AStopSignalEndsTheSearchAndItsWorkersLeavingTheSolutionsWhole) {
  TempDir dir("solver-stop");
  const fs::path file = dir.path / "solutions.json";
  fs::copy_file(DataFolder::PathOf("solutions.json"), file);
  const std::string before = ReadAll(file);
  Program solver(SOLVER_EXE_PATH, {"--search", "--levels", "0-0", "--jobs", "3", "--solutions", file.string()},
                 dir.path / "out.txt");
  // The search names its level once its workers are up.
  for (int i = 0; i < 3000 && solver.Output().find("level 0") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(solver.Output().find("level 0"), std::string::npos) << "the search did not start";
  kill(solver.pid(), SIGTERM);
  EXPECT_EQ(solver.Wait(30), 128 + SIGTERM) << solver.Output();
  EXPECT_NE(solver.Output().find("stopped on signal 15"), std::string::npos) << solver.Output();
  // The solver's process group holds its workers: none is left behind.
  bool left = true;
  for (int i = 0; i < 500 && left; ++i) {
    left = kill(-solver.pid(), 0) == 0;
    if (left) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(left) << "a worker outlived the solver";
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_FALSE(fs::exists(dir.path / "solutions.json.tmp"));
}

// The state a run's last line names: the solver's "..., state H, ..." or the game's "run ended after N frames, state
// H".
std::string StateIn(const std::string& output) {
  const std::size_t at = output.rfind("state ");
  if (at == std::string::npos) return {};
  const std::size_t end = output.find_first_not_of("0123456789", at + 6);
  return output.substr(at + 6, end == std::string::npos ? std::string::npos : end - (at + 6));
}

// The scripts the solver writes are its plans as the game plays them: each stored plan gets one, and the game given
// it ends on the very state the solver's own run of the plan ends on, a plan of two shots with their waits as well.
TEST(Solver, WritesEachStoredPlanAsTheScriptTheGamePlaysItBy) {
  TempDir dir("solver-scripts");
  const fs::path solutions = dir.path / "solutions.json";
  std::ofstream(solutions) << R"({"solutions": [
    {"level": 0, "gunID": 0, "shots": [{"angle": -8.5, "wait": 0.0}], "difficulty": 0.1, "forgiveness": 1.0},
    {"level": 1, "gunID": 0, "shots": [{"angle": 30.0, "wait": 0.25}, {"angle": 12.5, "wait": 1.5}],
     "difficulty": 0.2, "forgiveness": 0.5}]})";
  const fs::path scripts = dir.path / "scripts";
  Program writer(SOLVER_EXE_PATH, {"--scripts", scripts.string(), "--solutions", solutions.string()},
                 dir.path / "writer.txt");
  ASSERT_EQ(writer.Wait(120), 0) << writer.Output();
  EXPECT_NE(writer.Output().find("wrote 2 play scripts"), std::string::npos) << writer.Output();

  struct Case {
    const char* file;
    std::vector<std::string> plan;
  };
  for (const Case& c : {Case{"level0-gun0.txt", {"--level", "0", "--shot", "-8.5@0"}},
                        Case{"level1-gun0.txt", {"--level", "1", "--shot", "30@0.25", "--shot", "12.5@1.5"}}}) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(fs::exists(scripts / c.file));
    std::vector<std::string> play = c.plan;
    play.insert(play.end(), {"--seed", "1"});
    Program solver(SOLVER_EXE_PATH, play, dir.path / "solver.txt");
    solver.Wait(120);
    const std::string solved = StateIn(solver.Output());
    ASSERT_FALSE(solved.empty()) << solver.Output();
    // The game plays on after its script: it is stopped on the frame the solver's run ended on.
    std::smatch frames;
    const std::string solverOutput = solver.Output();
    ASSERT_TRUE(std::regex_search(solverOutput, frames, std::regex("(\\d+) frames"))) << solverOutput;
    Program game(GAME_EXE_PATH,
                 {"--headless", "--fixed-dt", "--no-offers", "--seed", "1", "--level", c.plan[1], "--user-dir",
                  (dir.path / c.file).replace_extension(".user").string(), "--script", (scripts / c.file).string(),
                  "--frames", frames[1].str()},
                 dir.path / "game.txt");
    ASSERT_EQ(game.Wait(120), 0) << game.Output();
    EXPECT_EQ(StateIn(game.Output()), solved) << game.Output();
  }
}

}  // namespace
}  // namespace game
