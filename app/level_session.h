#pragma once

#include "app/level_simulation.h"
#include "platform/physics/physics_world.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace game {

class SimulatedScene;

/// The main scene started on one catalogue record and played on level after level in one run, the way a player
/// goes through the game: plans fired through the pointer, then continue or try again on the end-of-level panel.
/// It plays in a SimulatedScene, as the solver does: headless, with the fixed 1/60 s frames, the random source seeded
/// with the settings' seed and a progress store of its own in memory; the sound stays off. Main thread only; one
/// session at a time.
class LevelSession {
 public:
  /// Builds the scene and its first level, FIRSTLEVEL, as a resumed game does.
  LevelSession(int firstLevel, const SimulationSettings& settings = {});
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  /// Whether the scene could be built (a display, even a headless one, is needed).
  bool ready() const;
  /// Plays SHOTS on the level now built, counted from its load as SimulateLevel does, until it is won or lost, or
  /// the settings' tail has passed after the last shot.
  LevelOutcome Play(std::span<const PlannedShot> shots);
  /// The continue choice of the end-of-level panel; false, doing nothing, when the panel is not showing.
  bool Continue();
  /// The try-again choice of the end-of-level panel; with no panel showing (shots spent, nothing decided) the
  /// same level is played again as the out-of-shots offer's refusal does. False without a level.
  bool TryAgain();
  /// The catalogue index of the level now built.
  int levelIndex() const;
  /// The physics world's hash (PhysicsWorld::StateHash).
  std::uint64_t worldHash() const;
  /// The physics world's bodies (PhysicsWorld::Snapshot), to tell two endings apart.
  std::vector<PhysicsBodySnapshot> worldSnapshot() const;

 private:
  std::unique_ptr<SimulatedScene> scene_;
  SimulationSettings settings_;
};

}  // namespace game
