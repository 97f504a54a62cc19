// The level solver: proves that every level of the catalogue can be won, and how forgiving its solution is.
//
//   solver --replay [--solutions FILE] [--jobs N]   replay every stored solution; fail naming the levels that no
//                                                    longer win or fall below the forgiveness floor
//   solver --search [--levels A-B] [--solutions FILE] [--jobs N]
//                                                    search solutions, write them, print a table per level
//   solver --level N --shot ANGLE[@WAIT] ...         play one plan and print its outcome
#include "app/level_simulation.h"
#include "app/level_solutions.h"
#include "core/level_info_so.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

// One simulation to run and what came of it.
struct Job {
  int level = 0;
  int gunID = 0;
  std::vector<PlannedShot> shots;
  LevelOutcome outcome;
};

int DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency() - 1); }

// Runs JOBS on up to WORKERS forked processes; every simulation is independent and seeded, and starts from the
// same built scene, so the split does not change any outcome.
LevelSimulator* simulator = nullptr;

void RunJobs(std::vector<Job>& jobs, int workers, const std::function<void(std::size_t done)>& progress) {
  workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));
  struct Child {
    pid_t pid = -1;
    int fd = -1;
    std::vector<std::size_t> indices;
  };
  std::vector<Child> children(static_cast<std::size_t>(workers));
  for (std::size_t i = 0; i < jobs.size(); ++i) children[i % children.size()].indices.push_back(i);
  for (Child& child : children) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    child.pid = fork();
    if (child.pid == 0) {
      close(fds[0]);
      for (std::size_t index : child.indices) {
        Job& job = jobs[index];
        SimulationSettings settings;
        settings.gunID = job.gunID;
        const LevelOutcome outcome = simulator->Play(job.level, job.shots, settings);
        if (write(fds[1], &outcome, sizeof outcome) != static_cast<ssize_t>(sizeof outcome)) _exit(3);
      }
      _exit(0);
    }
    close(fds[1]);
    child.fd = fds[0];
  }
  // Read the children's answers as they come, in each child's order.
  std::size_t done = 0;
  std::vector<std::size_t> next(children.size(), 0);
  bool open = true;
  while (open) {
    open = false;
    for (std::size_t c = 0; c < children.size(); ++c) {
      Child& child = children[c];
      if (next[c] >= child.indices.size()) continue;
      open = true;
      LevelOutcome outcome;
      if (read(child.fd, &outcome, sizeof outcome) != static_cast<ssize_t>(sizeof outcome)) {
        std::fprintf(stderr, "solver: a worker stopped early\n");
        std::exit(3);
      }
      jobs[child.indices[next[c]++]].outcome = outcome;
      if (progress) progress(++done);
    }
  }
  for (Child& child : children) {
    close(child.fd);
    int status = 0;
    waitpid(child.pid, &status, 0);
  }
}

void ProgressBar(const char* label, std::size_t done, std::size_t total) {
  if (!isatty(fileno(stderr))) return;
  constexpr int WIDTH = 40;
  const int filled = total ? static_cast<int>(WIDTH * done / total) : WIDTH;
  std::fprintf(stderr, "\r%-10s [%.*s%*s] %zu/%zu", label, filled, "########################################",
               WIDTH - filled, "", done, total);
  if (done == total) std::fprintf(stderr, "\n");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The aims a player can give: from a little below level to the right round over the top to a little below level to
// the left.
constexpr float SWEEP_MIN = -75.0f;
constexpr float SWEEP_MAX = 255.0f;
constexpr float FINE_STEP = 0.5f;
constexpr float COARSE_STEP = 1.0f;
// Between two shots the world settles, as a player waits to see what the last one did.
constexpr float WAIT_BETWEEN_SHOTS = 3.0f;
constexpr int SHOTS_PER_LEVEL = 3;
// First shots kept for a second one, and two-shot plans kept for a third.
constexpr int SECOND_SHOT_CANDIDATES = 5;
constexpr int THIRD_SHOT_CANDIDATES = 3;
// Each shot is moved within half a degree in tenth-degree steps.
constexpr float FORGIVENESS_SPAN = 0.5f;
constexpr float FORGIVENESS_STEP = 0.1f;
constexpr float FORGIVENESS_FLOOR = 0.3f;

struct Stats {
  std::int64_t simulations = 0;
  std::int64_t steps = 0;
  double seconds = 0.0;
};

std::vector<float> Sweep(float step) {
  std::vector<float> angles;
  for (float a = SWEEP_MIN; a <= SWEEP_MAX + 1e-3f; a += step) angles.push_back(std::round(a * 100.0f) / 100.0f);
  return angles;
}

void Run(std::vector<Job>& jobs, int workers, const char* label, Stats& stats) {
  const auto start = Clock::now();
  RunJobs(jobs, workers, [&](std::size_t done) { ProgressBar(label, done, jobs.size()); });
  stats.seconds += std::chrono::duration<double>(Clock::now() - start).count();
  stats.simulations += static_cast<std::int64_t>(jobs.size());
  for (const Job& job : jobs) stats.steps += job.outcome.physicsSteps;
}

// Runs of consecutive winning angles, longest first: the middle of a long run is a shot a player finds again.
struct AngleRun {
  float first = 0.0f;
  float last = 0.0f;
  /// The swept angle nearest the middle: every angle of the run was seen to win, the middle between two of them
  /// was not.
  float middle(float step) const {
    const float steps = std::round(width() / step * 0.5f);
    return std::round((first + steps * step) * 100.0f) / 100.0f;
  }
  float width() const { return last - first; }
};

std::vector<AngleRun> WinningRuns(const std::vector<Job>& jobs, std::size_t shotIndex, float step) {
  std::vector<AngleRun> runs;
  for (const Job& job : jobs) {
    if (!job.outcome.won) continue;
    const float angle = job.shots[shotIndex].angle;
    if (!runs.empty() && angle - runs.back().last <= step * 1.01f) {
      runs.back().last = angle;
    } else {
      runs.push_back({angle, angle});
    }
  }
  std::stable_sort(runs.begin(), runs.end(),
                   [](const AngleRun& a, const AngleRun& b) { return a.width() > b.width(); });
  return runs;
}

// The plans that move one shot of PLAN within the forgiveness span, the plan itself included once per shot.
std::vector<Job> ForgivenessJobs(int level, int gunID, const std::vector<PlannedShot>& plan) {
  std::vector<Job> jobs;
  const int samples = static_cast<int>(std::lround(2.0f * FORGIVENESS_SPAN / FORGIVENESS_STEP));
  for (std::size_t k = 0; k < plan.size(); ++k) {
    for (int i = 0; i <= samples; ++i) {
      Job job{level, gunID, plan, {}};
      job.shots[k].angle += -FORGIVENESS_SPAN + static_cast<float>(i) * FORGIVENESS_STEP;
      jobs.push_back(std::move(job));
    }
  }
  return jobs;
}

float WinShare(const std::vector<Job>& jobs) {
  if (jobs.empty()) return 0.0f;
  const auto wins = std::count_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.outcome.won; });
  return static_cast<float>(wins) / static_cast<float>(jobs.size());
}

float Forgiveness(int level, int gunID, const std::vector<PlannedShot>& plan, int workers, Stats& stats) {
  std::vector<Job> jobs = ForgivenessJobs(level, gunID, plan);
  Run(jobs, workers, "forgive", stats);
  return WinShare(jobs);
}

// Sweeps the next shot after PREFIX over ANGLES.
std::vector<Job> SweepNext(int level, int gunID, const std::vector<PlannedShot>& prefix,
                           const std::vector<float>& angles) {
  std::vector<Job> jobs;
  for (float angle : angles) {
    Job job{level, gunID, prefix, {}};
    job.shots.push_back({angle, prefix.empty() ? 0.0f : WAIT_BETWEEN_SHOTS});
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// The first winning run of SWEPT, tried from the longest, whose plan forgives enough.
std::optional<LevelSolution> PickSolution(int level, int gunID, const std::vector<Job>& swept, float step, int workers,
                                          Stats& stats) {
  if (swept.empty()) return std::nullopt;
  const std::size_t last = swept.front().shots.size() - 1;
  for (const AngleRun& run : WinningRuns(swept, last, step)) {
    std::vector<PlannedShot> plan = swept.front().shots;
    plan.back().angle = run.middle(step);
    const float forgiveness = Forgiveness(level, gunID, plan, workers, stats);
    if (forgiveness >= FORGIVENESS_FLOOR) return LevelSolution{level, gunID, plan, 0.0f, forgiveness};
  }
  return std::nullopt;
}

// Plans of SWEPT that leave the fewest enemies standing, each from a different stretch of angles.
std::vector<std::vector<PlannedShot>> BestPrefixes(const std::vector<Job>& swept, int count, float step) {
  std::vector<const Job*> alive;
  for (const Job& job : swept) {
    if (!job.outcome.lost) alive.push_back(&job);
  }
  std::stable_sort(alive.begin(), alive.end(),
                   [](const Job* a, const Job* b) { return a->outcome.enemiesLeft < b->outcome.enemiesLeft; });
  std::vector<std::vector<PlannedShot>> best;
  for (const Job* job : alive) {
    const float angle = job->shots.back().angle;
    const bool near = std::any_of(best.begin(), best.end(), [&](const std::vector<PlannedShot>& plan) {
      return std::fabs(plan.back().angle - angle) < 8.0f * step;
    });
    if (near) continue;
    best.push_back(job->shots);
    if (static_cast<int>(best.size()) == count) break;
  }
  return best;
}

std::optional<LevelSolution> Search(int level, int gunID, int workers, Stats& stats) {
  // One shot, swept finely: its share of wins is the level's difficulty.
  std::vector<Job> first = SweepNext(level, gunID, {}, Sweep(FINE_STEP));
  Run(first, workers, "shot 1", stats);
  const float difficulty = WinShare(first);
  std::optional<LevelSolution> solution = PickSolution(level, gunID, first, FINE_STEP, workers, stats);
  std::vector<std::vector<PlannedShot>> prefixes = BestPrefixes(first, SECOND_SHOT_CANDIDATES, FINE_STEP);
  for (int shot = 2; !solution && shot <= SHOTS_PER_LEVEL && !prefixes.empty(); ++shot) {
    std::vector<Job> next;
    for (const auto& prefix : prefixes) {
      std::vector<Job> swept = SweepNext(level, gunID, prefix, Sweep(COARSE_STEP));
      Run(swept, workers, shot == 2 ? "shot 2" : "shot 3", stats);
      solution = PickSolution(level, gunID, swept, COARSE_STEP, workers, stats);
      if (solution) break;
      next.insert(next.end(), swept.begin(), swept.end());
    }
    prefixes = BestPrefixes(next, THIRD_SHOT_CANDIDATES, COARSE_STEP);
  }
  if (solution) solution->difficulty = difficulty;
  return solution;
}

struct Options {
  enum class Mode { None, Replay, Search, Play } mode = Mode::None;
  std::string solutionsPath;
  int firstLevel = 0;
  int lastLevel = -1;
  int gunID = 0;
  int jobs = DefaultJobs();
  int level = 0;
  std::vector<PlannedShot> shots;
};

const char* const USAGE =
    "usage: solver --replay [--solutions FILE] [--jobs N]\n"
    "       solver --search [--levels A-B] [--gun ID] [--solutions FILE] [--jobs N]\n"
    "       solver --level N [--gun ID] --shot ANGLE[@WAIT] ...\n";

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  // The solutions are authored data: the search writes them into the source tree, beside the catalogue.
  out.solutionsPath = std::string(GAME_SOURCE_DIR) + "/data/solutions.json";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--replay") {
      out.mode = Options::Mode::Replay;
    } else if (arg == "--search") {
      out.mode = Options::Mode::Search;
    } else if (arg == "--solutions") {
      const char* v = value();
      if (!v) return error = "--solutions needs a file", false;
      out.solutionsPath = v;
    } else if (arg == "--levels") {
      const char* v = value();
      if (!v || std::sscanf(v, "%d-%d", &out.firstLevel, &out.lastLevel) != 2)
        return error = "--levels needs A-B", false;
    } else if (arg == "--gun" || arg == "--jobs" || arg == "--level") {
      const char* v = value();
      int number = 0;
      if (!v || std::sscanf(v, "%d", &number) != 1 || number < 0) return error = arg + " needs a number", false;
      (arg == "--gun" ? out.gunID : arg == "--jobs" ? out.jobs : out.level) = number;
      if (arg == "--level") out.mode = Options::Mode::Play;
    } else if (arg == "--shot") {
      const char* v = value();
      PlannedShot shot;
      if (!v || std::sscanf(v, "%f@%f", &shot.angle, &shot.wait) < 1) return error = "--shot needs ANGLE[@WAIT]", false;
      out.shots.push_back(shot);
    } else {
      return error = "unknown option " + arg, false;
    }
  }
  if (out.mode == Options::Mode::None) return error = "say --replay, --search or --level", false;
  out.jobs = std::max(1, out.jobs);
  return true;
}

int LevelCount() {
  LevelInfoSO catalogue;
  std::string error;
  if (!LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return -1;
  }
  return static_cast<int>(catalogue.levelInfos.size());
}

void PrintFigures(const Stats& stats, int levels, int workers) {
  if (stats.seconds <= 0.0 || stats.simulations == 0) return;
  std::printf("FIGURE solver_simulated_steps_per_second %.0f steps/s\n",
              static_cast<double>(stats.steps) / stats.seconds);
  std::printf("FIGURE solver_simulated_steps_per_second_per_worker %.0f steps/s\n",
              static_cast<double>(stats.steps) / stats.seconds / workers);
  if (levels > 0) std::printf("FIGURE solver_seconds_per_level %.1f s\n", stats.seconds / levels);
}

std::string PlanText(const std::vector<PlannedShot>& shots) {
  std::string text;
  char part[48];
  for (const PlannedShot& shot : shots) {
    std::snprintf(part, sizeof part, "%s%.2f@%.1f", text.empty() ? "" : " ", static_cast<double>(shot.angle),
                  static_cast<double>(shot.wait));
    text += part;
  }
  return text;
}

int Replay(const Options& options) {
  LevelSolutions stored;
  std::string error;
  if (!LevelSolutions::Load(options.solutionsPath, stored, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return 1;
  }
  const int levels = LevelCount();
  if (levels < 0) return 1;
  std::vector<Job> jobs;
  for (const LevelSolution& s : stored.solutions) {
    std::vector<Job> forgive = ForgivenessJobs(s.level, s.gunID, s.shots);
    jobs.insert(jobs.end(), forgive.begin(), forgive.end());
  }
  Stats stats;
  Run(jobs, options.jobs, "replay", stats);
  std::vector<std::string> failures;
  std::vector<bool> proven(static_cast<std::size_t>(std::max(levels, 0)), false);
  std::printf("%-6s %-4s %-28s %-8s %-8s %s\n", "level", "gun", "shots", "stored", "measured", "result");
  std::size_t at = 0;
  for (const LevelSolution& s : stored.solutions) {
    const std::size_t count = ForgivenessJobs(s.level, s.gunID, s.shots).size();
    const std::vector<Job> mine(jobs.begin() + static_cast<std::ptrdiff_t>(at),
                                jobs.begin() + static_cast<std::ptrdiff_t>(at + count));
    at += count;
    // The stored plan itself is the middle sample of each shot's span.
    const bool wins = mine[count / s.shots.size() / 2].outcome.won;
    const float forgiveness = WinShare(mine);
    const bool ok = wins && forgiveness >= FORGIVENESS_FLOOR && s.level < levels;
    std::printf("%-6d %-4d %-28s %-8.3f %-8.3f %s\n", s.level, s.gunID, PlanText(s.shots).c_str(),
                static_cast<double>(s.forgiveness), static_cast<double>(forgiveness), ok ? "ok" : "FAILED");
    if (!ok) {
      char line[160];
      std::snprintf(line, sizeof line, "level %d (gun %d): %s", s.level, s.gunID,
                    s.level >= levels ? "is not in the catalogue"
                    : !wins           ? "the stored solution no longer wins"
                                      : "the solution's forgiveness fell below the floor");
      failures.emplace_back(line);
    }
    if (ok && s.gunID == 0 && s.level < levels) proven[static_cast<std::size_t>(s.level)] = true;
  }
  for (int level = 0; level < levels; ++level) {
    if (!proven[static_cast<std::size_t>(level)]) {
      failures.push_back("level " + std::to_string(level) + ": no winning solution with the starting gun");
    }
  }
  PrintFigures(stats, 0, options.jobs);
  for (const std::string& failure : failures) std::fprintf(stderr, "solver: %s\n", failure.c_str());
  return failures.empty() ? 0 : 1;
}

int SearchAll(const Options& options) {
  const int levels = LevelCount();
  if (levels < 0) return 1;
  const int last = options.lastLevel < 0 ? levels - 1 : std::min(options.lastLevel, levels - 1);
  LevelSolutions stored;
  std::string error;
  // Solutions of other levels and guns are kept; the searched ones are replaced.
  LevelSolutions::Load(options.solutionsPath, stored, error);
  Stats stats;
  std::printf("%-6s %-4s %-10s %-6s %-11s %s\n", "level", "gun", "difficulty", "shots", "forgiveness", "plan");
  int failed = 0;
  for (int level = options.firstLevel; level <= last; ++level) {
    std::fprintf(stderr, "level %d\n", level);
    const std::optional<LevelSolution> found = Search(level, options.gunID, options.jobs, stats);
    std::erase_if(stored.solutions,
                  [&](const LevelSolution& s) { return s.level == level && s.gunID == options.gunID; });
    if (!found) {
      std::printf("%-6d %-4d %-10s %-6s %-11s %s\n", level, options.gunID, "-", "-", "-", "NOT SOLVED");
      ++failed;
      continue;
    }
    stored.solutions.push_back(*found);
    std::printf("%-6d %-4d %-10.3f %-6zu %-11.3f %s\n", level, options.gunID, static_cast<double>(found->difficulty),
                found->shots.size(), static_cast<double>(found->forgiveness), PlanText(found->shots).c_str());
    std::fflush(stdout);
  }
  if (!stored.Save(options.solutionsPath, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return 1;
  }
  PrintFigures(stats, last - options.firstLevel + 1, options.jobs);
  return failed == 0 ? 0 : 1;
}

int PlayOne(const Options& options) {
  SimulationSettings settings;
  settings.gunID = options.gunID;
  const auto start = Clock::now();
  const LevelOutcome outcome = SimulateLevel(options.level, options.shots, settings);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("level %d: %s, enemies left %d, shots used %d, %lld frames, %lld physics steps, %.2f s\n", options.level,
              outcome.won    ? "won"
              : outcome.lost ? "lost"
                             : "not won",
              outcome.enemiesLeft, outcome.shotsUsed, static_cast<long long>(outcome.frames),
              static_cast<long long>(outcome.physicsSteps), seconds);
  return outcome.won ? 0 : 1;
}

}  // namespace
}  // namespace game

int main(int argc, char** argv) {
  using namespace game;
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "solver: %s\n%s", error.c_str(), USAGE);
    return 2;
  }
  Log::SetQuiet(true);
  if (options.mode == Options::Mode::Play) return PlayOne(options);
  // The scene is built once here; every worker and every run forks from it.
  LevelSimulator built;
  simulator = &built;
  return options.mode == Options::Mode::Replay ? Replay(options) : SearchAll(options);
}
