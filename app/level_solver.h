#pragma once

#include "app/level_simulation.h"
#include "app/level_solutions.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace game {

/// The seeds every plan is played with: a plan wins a level only when it wins for WINNING_SEEDS of them.
inline constexpr std::uint64_t PROOF_SEEDS = 8;
inline constexpr std::uint64_t WINNING_SEEDS = 6;
/// Forgiveness samples each shot within half a degree of its aim, in quarter degrees, for every proof seed.
inline constexpr float FORGIVENESS_SPAN = 0.5f;
inline constexpr float FORGIVENESS_STEP = 0.25f;
inline constexpr float FORGIVENESS_FLOOR = 0.3f;
/// The first levels (by number) whose still tap wins: there a new player learns that a tap fires. The later levels
/// with a preset aim point it at the enemies without winning, so the player learns to adjust it.
inline constexpr int TAP_WIN_LEVELS = 3;
/// The levels (by number) with a preset still-tap aim.
inline constexpr int PRESET_LEVELS = 10;
/// How far (degrees) a preset that does not win may point from the level's winning first shot.
inline constexpr float PRESET_NEAR_DEGREES = 15.0f;

/// One simulation to run and what came of it.
struct SimulationJob {
  int level = 0;
  int gunID = 0;
  std::uint64_t seed = 1;
  std::vector<PlannedShot> shots;
  /// A still tap here instead of the shots (reference pixels), for the preset aims.
  std::optional<PointerAim> stillTap;
  LevelOutcome outcome;
};

/// Counts of what a pool ran.
struct SimulationStats {
  std::int64_t simulations = 0;
  std::int64_t steps = 0;
  double seconds = 0.0;
};

/// Where a pool takes its jobs from when they are not all known at the start: each answer may make the next jobs
/// ready (a search that decides what to play next from what it has seen).
class JobFeed {
 public:
  virtual ~JobFeed() = default;
  /// The next job to play and the ticket its answer comes back with; null when none is ready now. The job need
  /// only stay valid until the next call.
  virtual const SimulationJob* Next(std::uint64_t& ticket) = 0;
  /// The outcome of the job handed out with TICKET.
  virtual void Answer(std::uint64_t ticket, const LevelOutcome& outcome) = 0;
};

/// Worker processes that each hold the main scene built once and play the jobs handed to them one after another,
/// taking the next from one shared queue as soon as they are free. Every job is seeded and starts from the state a
/// fresh run starts from (see LevelSimulator::Isolation), so neither the split nor the order changes an outcome.
/// The pool forks its workers from the calling process, which must have no other threads.
class SimulationPool {
 public:
  /// Builds the scene here and forks WORKERS (at least 1) workers from it.
  SimulationPool(int workers, LevelSimulator::Isolation isolation);
  /// Ends the workers and waits for them.
  ~SimulationPool();
  SimulationPool(const SimulationPool&) = delete;
  SimulationPool& operator=(const SimulationPool&) = delete;

  /// Runs every job of JOBS, calling PROGRESS with the count done after each. Answers false, with the jobs not run
  /// left undecided, when STOP (if given) was set or a worker died.
  bool Run(std::span<SimulationJob> jobs, const std::function<void(std::size_t done)>& progress = {},
           const volatile std::sig_atomic_t* stop = nullptr);
  /// Plays what FEED hands out, a job to each worker that is free, until the feed has nothing more to hand and no
  /// job is running. Answers false when STOP (if given) was set or a worker died.
  bool Serve(JobFeed& feed, const volatile std::sig_atomic_t* stop = nullptr);

  int workers() const { return static_cast<int>(workers_.size()); }
  /// The aiming anchor of the built scene.
  PointerAim aimAnchor() const { return anchor_; }
  /// The preset still-tap angles (degrees, as a plan's) of the first levels, by catalogue index, as the scene holds
  /// them.
  const std::vector<float>& presetAngles() const { return presets_; }
  /// The guns of the catalogue.
  int gunCount() const { return gunCount_; }
  /// What the pool has run so far.
  const SimulationStats& stats() const { return stats_; }

 private:
  struct Worker {
    pid_t pid = -1;
    int toWorker = -1;
    int fromWorker = -1;
  };
  void Stop();

  std::vector<Worker> workers_;
  PointerAim anchor_;
  std::vector<float> presets_;
  int gunCount_ = 0;
  SimulationStats stats_;
};

/// The jobs that play SOLUTION's plan for every proof seed with one shot moved within the forgiveness span, the plan
/// itself included once per shot and seed.
std::vector<SimulationJob> ForgivenessJobs(const LevelSolution& solution);
/// The jobs that play SOLUTION's plan unchanged for every proof seed.
std::vector<SimulationJob> SeedJobs(const LevelSolution& solution);
/// The share of JOBS that won.
float WinShare(std::span<const SimulationJob> jobs);
/// Whether the unchanged plan among JOBS (ForgivenessJobs of a plan) won for at least WINNING_SEEDS seeds.
bool HoldsAcrossSeeds(std::span<const SimulationJob> jobs, const LevelSolution& solution);

/// The still-tap check of one level with a preset aim: where the tap is given, and how it went for each seed.
struct PresetCheck {
  int level = 0;
  /// The preset's angle (degrees, as a plan's).
  float angle = 0.0f;
  int seedsWon = 0;
  /// The tap should win (the first levels) or should not.
  bool shouldWin = false;
  /// The angle between the preset and the level's winning first shot, when one is stored.
  std::optional<float> offFromSolution;
  bool ok() const;
};

/// What a replay of the stored solutions found.
struct ReplayReport {
  struct Line {
    LevelSolution stored;
    int seedsWon = 0;
    float forgiveness = 0.0f;
    bool ok = false;
    std::string failure;
  };
  std::vector<Line> lines;
  std::vector<PresetCheck> presets;
  /// Every failure, one line each, naming the level.
  std::vector<std::string> failures;
  bool stopped = false;
};

/// Replays every stored solution for every proof seed and within its forgiveness span, and the still tap of every
/// level with a preset aim; LEVELS is the catalogue's size.
ReplayReport ReplaySolutions(SimulationPool& pool, const LevelSolutions& stored, int levels,
                             const volatile std::sig_atomic_t* stop = nullptr);

/// What the search of one level found.
struct SearchResult {
  std::optional<LevelSolution> solution;
  bool stopped = false;
};

/// A level and the gun to win it with.
struct SearchTarget {
  int level = 0;
  int gunID = 0;
  friend bool operator==(const SearchTarget&, const SearchTarget&) = default;
};

/// The (level, gun) pairs a search of the levels FIRST to LAST renews: with GUN, that gun for every level (which
/// adds a first plan where none is stored); without, the starting gun for every level and every other gun STORED
/// holds a plan for on one of them. By level, then gun.
std::vector<SearchTarget> SearchTargets(const LevelSolutions& stored, int first, int last, std::optional<int> gun);

/// What the searches of a catalogue cost, for the figures.
struct SearchStats {
  /// Simulations played, and those of them played for a forgiveness candidate.
  std::int64_t simulations = 0;
  std::int64_t forgivenessSimulations = 0;
  /// Frames those simulations played, and those of the forgiveness candidates.
  std::int64_t frames = 0;
  std::int64_t forgivenessFrames = 0;
  /// Forgiveness candidates tried, and those given up before all their runs were played because their answer was
  /// already known.
  std::int64_t candidates = 0;
  std::int64_t candidatesCutShort = 0;
  /// Simulations handed out for a candidate after its answer was known (the workers were already playing them).
  std::int64_t simulationsWasted = 0;
};

/// Searches every target of TARGETS as SearchLevel does, all side by side: the pool takes the next job of any
/// search as soon as a worker is free, so no worker waits for one level's stage to end. PROGRESS is called with
/// the stage of the one search when there is one, otherwise with "search" and the targets done. Answers one result
/// per target, in order; every result is stopped when the searches were.
std::vector<SearchResult> SearchLevels(
    SimulationPool& pool, std::span<const SearchTarget> targets,
    const std::function<void(const char* stage, std::size_t done, std::size_t total)>& progress,
    const volatile std::sig_atomic_t* stop = nullptr, SearchStats* stats = nullptr);

/// Searches a plan with GUNID that wins LEVEL for at least WINNING_SEEDS of the proof seeds and forgives at least
/// the floor: one shot swept over the aims a player can give, then two and three, keeping the first shots that leave
/// the fewest enemies. PROGRESS names each stage as it runs.
SearchResult SearchLevel(SimulationPool& pool, int level, int gunID,
                         const std::function<void(const char* stage, std::size_t done, std::size_t total)>& progress,
                         const volatile std::sig_atomic_t* stop = nullptr);

/// A preset still-tap aim for a level that must not be won by the tap alone: the angle nearest FIRSTSHOT (the
/// level's winning first shot), at least 5 and at most PRESET_NEAR_DEGREES away, that wins for none of the proof
/// seeds, nor do the angles a degree either side of it. Fired as shots, which fly as a still tap's would.
std::optional<float> SuggestPreset(SimulationPool& pool, int level, float firstShot,
                                   const volatile std::sig_atomic_t* stop = nullptr);

/// Where the still-tap check taps: the middle of the play area, where a new player's first tap starts the level;
/// wherever a tap that does not move lands, the body turns to the preset.
inline constexpr PointerAim STILL_TAP_POINT{540.0f, 960.0f};

}  // namespace game
