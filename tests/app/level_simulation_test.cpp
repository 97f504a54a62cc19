#include "app/level_simulation.h"

#include "app/level_solutions.h"
#include "platform/base/data_folder.h"
#include "platform/scene/scene_object.h"
#include "shooting/aiming/aim_system.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace game {
namespace {

// The direction the body points at for an aim rotation: a mirrored body points the other way along X.
float PointedAngle(Vector3 rotation) {
  const float angle = rotation.y == -180.0f ? 180.0f - rotation.z : rotation.z;
  return std::remainder(angle, 360.0f);
}

TEST(LevelSimulation, TheFingerIsPlacedSoThatTheBodyAimsAtTheAskedAngle) {
  testing::EngineFixture fixture;
  auto* aim = SceneObject::Create("Aim")->AddComponent<AimSystem>();
  aim->rootPos = {540.0f, 1190.0f};
  for (const float angle : {0.0f, 11.0f, 45.0f, 89.5f, 90.5f, 135.0f, 174.0f, -16.5f, -67.0f, 250.0f}) {
    SCOPED_TRACE(angle);
    const PointerAim at = PointerForAngle({aim->rootPos.x, aim->rootPos.y}, angle);
    EXPECT_NEAR(PointedAngle(aim->GetAimRotation({at.x, at.y})), std::remainder(angle, 360.0f), 1e-3f);
  }
}

// A forked run starts from the same built scene as a run of its own, so it plays out frame for frame the same;
// a solver whose workers disagreed with the game would prove nothing.
TEST(LevelSimulation, AForkedRunPlaysExactlyAsARunOfItsOwn) {
  LevelSolutions stored;
  std::string error;
  ASSERT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  ASSERT_FALSE(stored.solutions.empty());
  const LevelSolution& first = stored.solutions.front();

  const LevelOutcome alone = SimulateLevel(first.level, first.shots);
  EXPECT_TRUE(alone.won);
  EXPECT_EQ(alone.enemiesLeft, 0);
  EXPECT_EQ(alone.shotsUsed, static_cast<int>(first.shots.size()));

  LevelSimulator simulator;
  const LevelOutcome forked = simulator.Play(first.level, first.shots);
  EXPECT_EQ(forked.won, alone.won);
  EXPECT_EQ(forked.frames, alone.frames);
  EXPECT_EQ(forked.physicsSteps, alone.physicsSteps);
  EXPECT_EQ(forked.stateHash, alone.stateHash);

  // A shot into the ground behind the player wins nothing, and the simulator is still good for another run.
  const std::vector<PlannedShot> wasted{{-150.0f, 0.0f}};
  const LevelOutcome missed = simulator.Play(first.level, wasted);
  EXPECT_FALSE(missed.won);
  EXPECT_GT(missed.enemiesLeft, 0);
  EXPECT_EQ(missed.shotsUsed, 1);
}

// Three shots into the ground behind the player: the level is neither won nor lost, and the offer that opens once
// the shots are spent is still open when the run ends.
LevelSolution SpentShots(int level) {
  return {level, 0, {{-150.0f, 0.0f}, {-150.0f, 3.0f}, {-150.0f, 3.0f}}, 0.0f, 0.0f};
}

// Every stored plan, in the order a reset worker plays them: by gun, then by level, with a plan of another level
// between two plans of the same level, one played first, and now and then a run that spends its shots in vain, so
// that each run builds its level in the scene a different level left, won, lost or undecided, with whatever gun
// that level was played with.
std::vector<LevelSolution> PlansAfterOtherLevels(std::vector<LevelSolution> plans) {
  std::stable_sort(plans.begin(), plans.end(), [](const LevelSolution& a, const LevelSolution& b) {
    return std::pair(a.gunID, a.level) < std::pair(b.gunID, b.level);
  });
  std::vector<LevelSolution> order;
  for (const LevelSolution& s : plans) {
    if (order.empty() || order.back().level == s.level) {
      const auto other = std::find_if(plans.rbegin(), plans.rend(),
                                      [&](const LevelSolution& o) { return o.level != s.level && o.gunID != s.gunID; });
      if (other != plans.rend()) order.push_back(*other);
    }
    if (order.size() % 10 == 1) order.push_back(SpentShots(s.level == 0 ? 1 : 0));
    order.push_back(s);
  }
  return order;
}

class ResetRun : public ::testing::TestWithParam<std::uint64_t> {};

// A worker that builds each level in the scene the last run left plays a plan exactly as a fresh start does: the
// same outcome after as many frames and physics steps, in the same state, whatever level, gun and seed came before.
// Otherwise the solver's reset workers would prove plans the game does not play.
TEST_P(ResetRun, PlaysEveryStoredPlanAsAFreshStartDoes) {
  LevelSolutions stored;
  std::string error;
  ASSERT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  const std::vector<LevelSolution> order = PlansAfterOtherLevels(stored.solutions);
  ASSERT_GT(order.size(), stored.solutions.size()) << "at least the first run comes after another level";
  SimulationSettings settings;
  // Each seed also plays the levels before in another seed of its own, so no run repeats the one before it.
  const std::uint64_t seed = GetParam();
  const auto settingsOf = [&](const LevelSolution& s, std::size_t i) {
    settings.gunID = s.gunID;
    settings.seed = seed + (i % 2);
    return settings;
  };

  std::vector<LevelOutcome> fresh;
  {
    // A fork of the built scene starts where a process of its own starts.
    LevelSimulator forking(LevelSimulator::Isolation::ForkPerRun);
    for (std::size_t i = 0; i < order.size(); ++i)
      fresh.push_back(forking.Play(order[i].level, order[i].shots, settingsOf(order[i], i)));
  }
  LevelSimulator resetting(LevelSimulator::Isolation::Reset);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const LevelSolution& s = order[i];
    SCOPED_TRACE("level " + std::to_string(s.level) + " gun " + std::to_string(s.gunID) + " seed " +
                 std::to_string(settingsOf(s, i).seed) +
                 (i > 0 ? " after level " + std::to_string(order[i - 1].level) : ""));
    const LevelOutcome reset = resetting.Play(s.level, s.shots, settingsOf(s, i));
    EXPECT_GT(fresh[i].frames, 0);
    EXPECT_EQ(reset.won, fresh[i].won);
    EXPECT_EQ(reset.lost, fresh[i].lost);
    EXPECT_EQ(reset.enemiesLeft, fresh[i].enemiesLeft);
    EXPECT_EQ(reset.shotsUsed, fresh[i].shotsUsed);
    EXPECT_EQ(reset.frames, fresh[i].frames);
    EXPECT_EQ(reset.physicsSteps, fresh[i].physicsSteps);
    EXPECT_EQ(reset.stateHash, fresh[i].stateHash);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ResetRun, ::testing::Values(1, 4, 7),
                         [](const ::testing::TestParamInfo<std::uint64_t>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

// A search ends a run once the level has come to rest after the last shot. That must never change what the run
// decides: near every stored plan, won or not, it ends with the same outcome, as many enemies left and shots used,
// as the run that plays the whole tail, and sooner more often than not.
TEST(LevelSimulation, ARunEndedAtRestEndsAsTheWholeTailDoes) {
  LevelSolutions stored;
  std::string error;
  ASSERT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  LevelSimulator simulator(LevelSimulator::Isolation::Reset);
  std::int64_t wholeFrames = 0;
  std::int64_t restFrames = 0;
  for (const LevelSolution& s : stored.solutions) {
    // The plan, its first shot a little off either way (a near miss that leaves bodies tumbling), and a lob.
    std::vector<std::vector<PlannedShot>> plans{s.shots, s.shots, s.shots, {{60.0f, 0.0f}}};
    plans[1][0].angle += 3.0f;
    plans[2][0].angle -= 5.0f;
    for (const std::vector<PlannedShot>& plan : plans) {
      SCOPED_TRACE("level " + std::to_string(s.level) + " gun " + std::to_string(s.gunID) + " first shot " +
                   std::to_string(plan[0].angle) + " of " + std::to_string(plan.size()));
      SimulationSettings settings;
      settings.gunID = s.gunID;
      const LevelOutcome whole = simulator.Play(s.level, plan, settings);
      settings.endAtRest = true;
      const LevelOutcome atRest = simulator.Play(s.level, plan, settings);
      EXPECT_EQ(atRest.won, whole.won);
      EXPECT_EQ(atRest.lost, whole.lost);
      EXPECT_EQ(atRest.enemiesLeft, whole.enemiesLeft);
      EXPECT_EQ(atRest.shotsUsed, whole.shotsUsed);
      EXPECT_LE(atRest.frames, whole.frames);
      wholeFrames += whole.frames;
      restFrames += atRest.frames;
    }
  }
  EXPECT_LT(restFrames, wholeFrames * 9 / 10) << "the runs at rest end sooner";
}

// The catalogue opens with levels that almost any sensible shot wins, and several later levels are built around a
// gun other than the starting one: that gun wins them with fewer shots, or with a wider spread of single-shot angles.
TEST(LevelSolutions, TheShippedCurveOpensGentlyAndLaterLevelsFavourOtherGuns) {
  LevelSolutions stored;
  std::string error;
  ASSERT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  constexpr int GENTLE_LEVELS = 3;
  constexpr int FIRST_GUN_LEVEL = 10;
  std::map<int, const LevelSolution*> startingGun;
  for (const LevelSolution& s : stored.solutions) {
    if (s.gunID == 0) startingGun[s.level] = &s;
  }
  ASSERT_GT(startingGun.size(), static_cast<std::size_t>(GENTLE_LEVELS));
  float gentlest = 1.0f, hardestOfTheRest = 0.0f;
  for (const auto& [level, s] : startingGun) {
    if (level < GENTLE_LEVELS) {
      gentlest = std::min(gentlest, s->difficulty);
    } else {
      hardestOfTheRest = std::max(hardestOfTheRest, s->difficulty);
    }
  }
  EXPECT_GT(gentlest, 1.5f * hardestOfTheRest) << "the first levels win the widest spread of angles";

  int favoured = 0;
  for (const LevelSolution& s : stored.solutions) {
    if (s.gunID == 0 || s.level < FIRST_GUN_LEVEL || !startingGun.contains(s.level)) continue;
    const LevelSolution& start = *startingGun.at(s.level);
    if (s.shots.size() < start.shots.size() ||
        (s.shots.size() == start.shots.size() && s.difficulty > start.difficulty)) {
      ++favoured;
    }
  }
  EXPECT_GE(favoured, 4);
}

}  // namespace
}  // namespace game
