#pragma once

#include "app/level_simulation.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/time.h"
#include "platform/tween/tween.h"

#include <memory>
#include <vector>

namespace game {

class Display;
class Engine;
class GameScenes;

/// The main scene built headless for simulated play, and the one way a simulated run plays in it: the solver's
/// single runs and its workers (LevelSimulator) and the session that goes on from level to level (LevelSession)
/// all start through Begin and play through PlayOn. The fixed 1/60 s frames, the built-in progress store in
/// memory, no sound device, no frame drawn. Main thread only; one at a time.
class SimulatedScene {
 public:
  /// Builds the main scene at once, outside a frame: its components start with the first frame played.
  SimulatedScene();
  ~SimulatedScene();
  SimulatedScene(const SimulatedScene&) = delete;
  SimulatedScene& operator=(const SimulatedScene&) = delete;

  /// Whether the scene could be built: a display, even a headless one, is needed.
  bool ready() const { return engine_ != nullptr; }
  /// The aiming anchor of the headless 1080 x 1920 screen, in reference pixels.
  PointerAim Anchor() const;

  /// Readies a run of the catalogue record LEVELINDEX as the game's --level and --seed ready a fresh start: a new
  /// store holding the level in progress (and the chosen gun), the random source seeded. In a scene that has not
  /// played yet its game manager builds that level in the next frame; after an earlier run the level is built in
  /// the same place of that frame, the store's first-start values written again, so the run goes as a fresh one.
  void Begin(int levelIndex, const SimulationSettings& settings);
  /// Plays COMMANDS from the next frame on the level now built, until it is won or lost, the settings' stop is
  /// set, or the settings' tail has passed after the last command.
  LevelOutcome PlayOn(std::vector<ScriptCommand> commands, const SimulationSettings& settings);
  /// One frame of 1/60 s.
  void Frame();

  const PhysicsWorld& physics() const { return physics_; }

 private:
  /// With every body still, nothing in the level is about to move or end it: see SimulationSettings::endAtRest.
  bool NothingPending(float floorY) const;

  ManualFrameClock clock_;
  std::unique_ptr<Display> display_;
  TweenSystem tweens_;
  PhysicsWorld physics_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<GameScenes> scenes_;
  // A run has been played in this scene: the next level is built over what it left.
  bool played_ = false;
};

}  // namespace game
