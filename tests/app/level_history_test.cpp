#include "app/level_session.h"
#include "app/level_solutions.h"
#include "platform/base/data_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace game {
namespace {

// What a player did in the same run before reaching the record under test.
struct History {
  const char* name;
  // Records won with their stored plans, continuing from one to the next, before the record under test.
  int recordsBefore = 0;
  // A failed attempt at the record under test, then try again.
  bool lostFirst = false;
};

const History HISTORIES[] = {
    {"fresh start at the record", 0, false},
    {"after continuing from the record before it", 1, false},
    {"after three earlier records", 3, false},
    {"after a lost attempt and try again", 0, true},
};

// Each record is played with the first two seeds for which the stored plans of it and of the three records
// before it win on a fresh start: a history continues only from a level won.
constexpr std::uint64_t SEEDS_TRIED = 8;
constexpr std::size_t SEEDS_PLAYED = 2;

struct Ending {
  LevelOutcome outcome;
  std::uint64_t worldHash = 0;
  std::vector<PhysicsBodySnapshot> bodies;
};

std::map<int, LevelSolution> StartingGunPlans() {
  LevelSolutions stored;
  std::string error;
  EXPECT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  std::map<int, LevelSolution> plans;
  for (const LevelSolution& s : stored.solutions) {
    if (s.gunID == 0) plans[s.level] = s;
  }
  return plans;
}

Ending PlayAfter(const History& history, int record, std::uint64_t seed, const std::map<int, LevelSolution>& plans) {
  SimulationSettings settings;
  settings.seed = seed;
  const int first = record - history.recordsBefore;
  LevelSession session(first, settings);
  EXPECT_TRUE(session.ready());
  for (int level = first; level < record; ++level) {
    EXPECT_EQ(session.levelIndex(), level);
    const LevelOutcome earlier = session.Play(plans.at(level).shots);
    EXPECT_TRUE(earlier.won) << "the stored plan of record " << level << " wins";
    EXPECT_TRUE(session.Continue());
  }
  if (history.lostFirst) {
    // A shot at the player's own feet: the level is lost, or at least not won.
    const std::vector<PlannedShot> wasted{{-90.0f, 0.0f}};
    EXPECT_FALSE(session.Play(wasted).won);
    EXPECT_TRUE(session.TryAgain());
  }
  EXPECT_EQ(session.levelIndex(), record);
  Ending end;
  end.outcome = session.Play(plans.at(record).shots);
  end.worldHash = session.worldHash();
  end.bodies = session.worldSnapshot();
  return end;
}

// The first body whose state differs between two endings, to say where they parted.
std::string FirstDifference(const std::vector<PhysicsBodySnapshot>& a, const std::vector<PhysicsBodySnapshot>& b) {
  if (a.size() != b.size()) return std::to_string(a.size()) + " bodies against " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    const PhysicsBodySnapshot& x = a[i];
    const PhysicsBodySnapshot& y = b[i];
    if (x.name != y.name || x.type != y.type || x.shapes != y.shapes || x.position != y.position ||
        x.angle != y.angle || x.velocity != y.velocity || x.angularVelocity != y.angularVelocity ||
        x.awake != y.awake) {
      return "body " + std::to_string(i) + " (" + x.name + " against " + y.name + ") at (" +
             std::to_string(x.position.x) + ", " + std::to_string(x.position.y) + ") against (" +
             std::to_string(y.position.x) + ", " + std::to_string(y.position.y) + ")";
    }
  }
  return "no body";
}

std::vector<std::uint64_t> SeedsWhereThePlansWin(int record, const std::map<int, LevelSolution>& plans) {
  std::vector<std::uint64_t> seeds;
  for (std::uint64_t seed = 1; seed <= SEEDS_TRIED && seeds.size() < SEEDS_PLAYED; ++seed) {
    SimulationSettings settings;
    settings.seed = seed;
    bool all = true;
    for (int level = record - 3; level <= record && all; ++level) {
      // A fresh session's start: the level built in a frame of its own before the plan's script begins.
      LevelSession fresh(level, settings);
      all = fresh.Play(plans.at(level).shots).won;
    }
    if (all) seeds.push_back(seed);
  }
  return seeds;
}

class LevelHistory : public ::testing::TestWithParam<int> {};

// A level plays as a function of its record, the seed and the input alone: whatever the pools hold from the
// levels played before it, and whatever those levels drew, the same plan ends the same way, frame for frame and
// body for body.
TEST_P(LevelHistory, TheSamePlanEndsTheSameWhateverCameBefore) {
  const int record = GetParam();
  const std::map<int, LevelSolution> plans = StartingGunPlans();
  for (int level = record - 3; level <= record; ++level) ASSERT_TRUE(plans.contains(level)) << level;
  const std::vector<std::uint64_t> seeds = SeedsWhereThePlansWin(record, plans);
  ASSERT_FALSE(seeds.empty()) << "no seed up to " << SEEDS_TRIED << " wins records " << record - 3 << " to " << record;
  for (const std::uint64_t seed : seeds) {
    std::vector<Ending> endings;
    for (const History& history : HISTORIES) {
      SCOPED_TRACE(std::string(history.name) + ", seed " + std::to_string(seed));
      endings.push_back(PlayAfter(history, record, seed, plans));
    }
    EXPECT_TRUE(endings[0].outcome.won) << "the stored plan wins on a fresh start, seed " << seed;
    for (std::size_t i = 1; i < endings.size(); ++i) {
      SCOPED_TRACE(std::string(HISTORIES[i].name) + ", seed " + std::to_string(seed));
      const Ending& fresh = endings[0];
      const Ending& e = endings[i];
      EXPECT_EQ(e.outcome.won, fresh.outcome.won);
      EXPECT_EQ(e.outcome.lost, fresh.outcome.lost);
      EXPECT_EQ(e.outcome.enemiesLeft, fresh.outcome.enemiesLeft);
      EXPECT_EQ(e.outcome.frames, fresh.outcome.frames);
      EXPECT_EQ(e.outcome.physicsSteps, fresh.outcome.physicsSteps);
      EXPECT_EQ(e.worldHash, fresh.worldHash) << "first difference: " << FirstDifference(e.bodies, fresh.bodies);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Records, LevelHistory, ::testing::Values(7, 10, 19),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Record" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace game
