/*
 * Drives the game's scenes frame by frame for tests, moving the shared clock by a fixed step
 * before each engine tick, so a run never depends on real time. Start loads a scene, then Play and
 * WaitFor advance it.
 */
#include "tests/support/scripted_game.h"

#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace game::testing {

ScriptedGame::ScriptedGame(ManualFrameClock& clock) : clock_(clock), engine_(&clock) {
  // Nobody listens in a test.
  setenv("SDL_AUDIODRIVER", "none", 1);
  engine_.SetTweens(&tweens_);
  engine_.SetPhysics(&physics_);
  scenes_ = std::make_unique<GameScenes>(engine_);
}

ScriptedGame::~ScriptedGame() {
  // The scenes go first, while the engine, physics and tweens they were built on still exist.
  engine_.SetInputSource(nullptr);
  scenes_.reset();
}

void ScriptedGame::Start(std::uint64_t seed, const std::string& firstScene) {
  Random::InitState(seed);
  scenes_->LoadFirstScene(firstScene);
}

void ScriptedGame::Play(const std::string& script) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ParsePlayScript(script, commands, error)) << error;
  ScriptInputSource input(commands, clock_, {});
  engine_.SetInputSource(&input);
  while (!input.finished()) Frames(1);
  Frames(1);
  // The input source is a local, so the engine must let go of it before Play returns.
  engine_.SetInputSource(nullptr);
}

void ScriptedGame::Frames(int n) {
  for (int i = 0; i < n; ++i) {
    clock_.Advance(FRAME);
    engine_.Tick();
  }
}

bool ScriptedGame::WaitFor(const std::function<bool()>& done, double patience) {
  for (double waited = 0.0; waited < patience; waited += FRAME) {
    if (done()) return true;
    Frames(1);
  }
  // Looks once more after the last frame; with a patience of 0 this is the only check.
  return done();
}

}  // namespace game::testing
