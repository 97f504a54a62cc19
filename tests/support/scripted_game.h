#pragma once

#include "app/game_scenes.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace game::testing {

/// The game's scenes in a headless engine, played by scripts as a player's finger plays them: fixed frames of
/// 1/60 s on the fixture's clock, no window, no sound device. A scenario fixture declares it after the clock and
/// the services the game should find, so that the scenes are torn down before any of them.
class ScriptedGame {
 public:
  static constexpr double FRAME = 1.0 / 60.0;

  explicit ScriptedGame(ManualFrameClock& clock);
  ~ScriptedGame();
  ScriptedGame(const ScriptedGame&) = delete;
  ScriptedGame& operator=(const ScriptedGame&) = delete;

  /// Seeds the random source and loads FIRSTSCENE (the game's main scene unless told), as the game starts.
  void Start(std::uint64_t seed, const std::string& firstScene);
  /// Plays SCRIPT to its end, then one frame more.
  void Play(const std::string& script);
  void Frames(int n);
  /// Plays frames, as a player waits, until DONE holds; false when it never does within PATIENCE seconds.
  bool WaitFor(const std::function<bool()>& done, double patience);

  Engine& engine() { return engine_; }
  GameScenes& scenes() { return *scenes_; }

 private:
  ManualFrameClock& clock_;
  TweenSystem tweens_;
  PhysicsWorld physics_;
  Engine engine_;
  std::unique_ptr<GameScenes> scenes_;
};

}  // namespace game::testing
