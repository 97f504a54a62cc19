#pragma once

#include "platform/harness/harness.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace game {

class SimulatedScene;

/// One shot of a plan: the aim, and how long to wait before pulling the trigger.
struct PlannedShot {
  /// Degrees, counter-clockwise from the right: the direction from the pointer to the aiming anchor, which is the
  /// direction the player's body turns to.
  float angle = 0.0f;
  /// Seconds after the previous shot (the first: after the level has settled) before this one is fired, counted
  /// in frames of 1/60 s as a player's finger would, whatever the time scale.
  float wait = 0.0f;
};

/// The aims and waits a plan may hold: the angles a solutions file keeps, and the waits a play script allows.
inline constexpr float PLAN_ANGLE_LIMIT = 360.0f;
inline constexpr float PLAN_WAIT_LIMIT = SCRIPT_MAX_SECONDS;
/// The most shots a plan holds: a level gives three, and nothing reloads them while a plan plays.
inline constexpr int PLAN_MAX_SHOTS = 3;

/// How a simulated level ended.
struct LevelOutcome {
  bool won = false;
  bool lost = false;
  /// The run was ended by a stop request before the level was decided.
  bool stopped = false;
  int enemiesLeft = 0;
  int shotsUsed = 0;
  /// Frames run, the frame that built the level included: a game run of the plan's script stopped after as many
  /// frames ends in the same state.
  std::int64_t frames = 0;
  /// Physics steps simulated.
  std::int64_t physicsSteps = 0;
  /// HashGameState of the scene and the store when the run ended.
  std::uint64_t stateHash = 0;
};

struct SimulationSettings {
  /// The run's seed, given to the random source before the level is built, as the game's --seed is.
  std::uint64_t seed = 1;
  /// The gun in the player's hands, as the store keeps it.
  int gunID = 0;
  /// Game time after the last command of the plan before an undecided level counts as not won: the win itself
  /// comes 3.5 s after the last death.
  float tailSeconds = 10.0f;
  /// End an undecided run as soon as the level has come to rest for a second after the last command: no body
  /// awake, no projectile out, no bomb set off, the player alive and an enemy standing. Nothing can happen after
  /// that, so the outcome is the one the whole tail gives (not won, as many enemies left), frames sooner. The
  /// frames and the state then differ from a run of the tail: for searches, not for runs the game must match.
  bool endAtRest = false;
  /// Set (by a signal handler) to end the run at the next frame; null for none.
  const volatile std::sig_atomic_t* stop = nullptr;
  /// Called after each frame of the run with the frames run so far, to watch a run as it goes (where two runs
  /// part); empty for none.
  std::function<void(std::int64_t frames)> afterFrame;
};

/// The pointer position (reference-screen pixels) that aims the body at ANGLE degrees around ANCHOR.
struct PointerAim {
  float x = 0.0f;
  float y = 0.0f;
};
PointerAim PointerForAngle(PointerAim anchor, float angle);

/// The play script of a plan, as a player's finger gives it: wait for the level to settle, then for each shot wait,
/// press a little off the aim (so that a still press never picks a level's preset direction), drag to the aim and
/// release. ANCHOR is the aiming anchor in reference pixels. The game plays the text with --script; the simulator
/// parses the same text, so both read the very same numbers.
std::string PlanScriptText(PointerAim anchor, std::span<const PlannedShot> shots);
/// A still tap at AT after the level has settled: press and release without moving.
std::string StillTapScriptText(PointerAim at);

/// Plays the catalogue record LEVELINDEX in the main scene exactly as the game's scripted run does
/// (`game --headless --fixed-dt --seed S --level N --script`): the same scene, the same fixed 1/60 s frames and
/// physics step, the random source seeded as the game seeds it, the same script from the first frame, nothing
/// drawn. The progress store is a fresh one in memory. Stops as soon as the level is won or lost. Main thread only.
LevelOutcome SimulateLevel(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings = {});
/// As SimulateLevel, playing SCRIPT (a play script's text) instead of a plan.
LevelOutcome SimulateScript(int levelIndex, const std::string& script, const SimulationSettings& settings = {});

/// The main scene built once, before its first level, for many runs. How each run starts from the state a fresh
/// run starts from is its isolation: by forking this process at that point and playing on in the child, or by
/// building the next level in the same scene, as the game itself does when the player goes on to another level.
class LevelSimulator {
 public:
  enum class Isolation {
    /// Each run forks the built scene: a fresh start, whatever the game's pools keep between levels. Unix only;
    /// the process must have no other threads.
    ForkPerRun,
    /// Each run builds its level in the scene left by the last run: no copying, but only as good as the game's
    /// own rebuilding of a level.
    Reset,
  };

  explicit LevelSimulator(Isolation isolation = Isolation::ForkPerRun);
  ~LevelSimulator();
  LevelSimulator(const LevelSimulator&) = delete;
  LevelSimulator& operator=(const LevelSimulator&) = delete;

  /// As SimulateLevel. A run whose child fails answers an outcome that is neither won nor lost.
  LevelOutcome Play(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings = {});
  /// As SimulateScript.
  LevelOutcome PlayScript(int levelIndex, const std::string& script, const SimulationSettings& settings = {});
  Isolation isolation() const { return isolation_; }
  /// The aiming anchor of the built scene's headless 1080 x 1920 screen, in reference pixels: where the game's
  /// scripted runs aim from too.
  PointerAim aimAnchor() const;
  /// The preset still-tap angles (degrees, as a plan's) of the first levels, by catalogue index, as the scene holds
  /// them.
  std::vector<float> presetAngles() const;
  /// The guns of the scene's catalogue.
  int gunCount() const;

 private:
  Isolation isolation_;
  std::unique_ptr<SimulatedScene> scene_;
};

}  // namespace game
