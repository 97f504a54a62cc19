#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace game {

/// One shot of a plan: the aim, and how long to wait before pulling the trigger.
struct PlannedShot {
  /// Degrees, counter-clockwise from the right: the direction from the pointer to the aiming anchor, which is the
  /// direction the player's body turns to.
  float angle = 0.0f;
  /// Seconds after the previous shot (the first: after the level has settled) before this one is fired, counted
  /// in frames of 1/60 s as a player's finger would, whatever the time scale.
  float wait = 0.0f;
};

/// How a simulated level ended.
struct LevelOutcome {
  bool won = false;
  bool lost = false;
  int enemiesLeft = 0;
  int shotsUsed = 0;
  /// Frames and physics steps simulated.
  std::int64_t frames = 0;
  std::int64_t physicsSteps = 0;
};

struct SimulationSettings {
  std::uint64_t seed = 1;
  /// The gun in the player's hands, as the store keeps it.
  int gunID = 0;
  /// Game time after the last shot before an undecided level counts as not won: the win itself comes 3.5 s of
  /// real time after the last death.
  float tailSeconds = 10.0f;
};

/// Plays the catalogue record LEVELINDEX in the main scene exactly as the game does (the same scene, the same
/// fixed 1/60 s frames and physics step, the random source seeded with SETTINGS.seed, nothing drawn), firing SHOTS
/// through the pointer as a player would: press on the play area, drag to the aim, release. The progress store is a
/// fresh one in memory. Stops as soon as the level is won or lost. Main thread only; the sound stays off.
LevelOutcome SimulateLevel(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings = {});

/// The main scene built once, before its first level, for many runs: each run forks this process at that point
/// and plays on in the child, so every run starts from the same state as SimulateLevel's and the costly building
/// (painting, synthesising the sounds) is paid once. Unix only; the process must have no other threads.
class LevelSimulator {
 public:
  LevelSimulator();
  ~LevelSimulator();
  LevelSimulator(const LevelSimulator&) = delete;
  LevelSimulator& operator=(const LevelSimulator&) = delete;

  /// As SimulateLevel. A run whose child fails answers an outcome that is neither won nor lost.
  LevelOutcome Play(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings = {});

 private:
  struct Built;
  friend LevelOutcome SimulateLevel(int levelIndex, std::span<const PlannedShot> shots,
                                    const SimulationSettings& settings);
  std::unique_ptr<Built> built_;
};

/// The pointer position (reference-screen pixels) that aims the body at ANGLE degrees around ANCHOR.
struct PointerAim {
  float x = 0.0f;
  float y = 0.0f;
};
PointerAim PointerForAngle(PointerAim anchor, float angle);

}  // namespace game
