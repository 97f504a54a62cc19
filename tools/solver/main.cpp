// The level solver: proves that every level of the catalogue can be won, and how forgiving its solution is.
//
//   solver --replay [--solutions FILE] [--jobs N]   replay every stored solution and the still taps of the first
//                                                    levels; fail naming the levels that do not hold
//   solver --search [--levels A-B] [--gun ID] [--solutions FILE] [--jobs N]
//                                                    search solutions, write them, print a table per level
//   solver --level N [--gun ID] [--seed S] --shot ANGLE[@WAIT] ...
//                                                    play one plan and print its outcome
//   solver --bench [--summary]                       measure the workers' speed alone and side by side
//   solver --scripts DIR [--solutions FILE]          write each stored plan as the play script the game is given
//                                                    (DIR/level<N>-gun<ID>.txt), for runs of the game itself
//   --levels-file FILE plays that catalogue in place of data/levels.json; --progress prints the search's progress
//   as "progress STAGE DONE TOTAL" lines on stdout, for a program that runs the solver (the level editor)
//
// The search, the forgiveness and the replay live in app/level_solver; this file reads the command line and prints.
#include "app/level_simulation.h"
#include "app/level_solutions.h"
#include "app/level_solver.h"
#include "app/persistent_scene.h"
#include "core/level_info_so.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

// The stop signal last received, 0 for none. Installed before the display starts, so that SDL, which only takes
// signals nobody handles, leaves SIGINT and SIGTERM to the solver.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Exit code of a run ended by a stop signal, as a shell reports a process it stopped.
int Stopped() {
  std::fprintf(stderr, "solver: stopped on signal %d\n", static_cast<int>(stopSignal));
  return 128 + static_cast<int>(stopSignal);
}

constexpr int MAX_JOBS = 256;
// The bench's side-by-side run: the workers a 15-core machine gives the solver.
constexpr int BENCH_WORKERS = 14;

// One hardware thread is left for the rest of the machine: eight give 7 workers, and a single one
// still gives 1.
int DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency() - 1); }

struct Options {
  enum class Mode { None, Replay, Search, Play, Bench, Scripts } mode = Mode::None;
  std::string scriptsDir;
  std::string solutionsPath;
  std::optional<std::pair<int, int>> levels;
  int gunID = 0;
  // --gun was given: a search renews (or adds) that gun's plans alone.
  bool gunGiven = false;
  bool summary = false;
  int jobs = DefaultJobs();
  int level = 0;
  std::uint64_t seed = 1;
  std::vector<PlannedShot> shots;
  // Workers build each level in the scene their last run left, which plays as a fresh run would: no copy of the
  // scene per run. --isolation fork forks the built scene for each run instead.
  LevelSimulator::Isolation isolation = LevelSimulator::Isolation::Reset;
  std::string levelsFile;
  bool progressLines = false;
};

bool progressLines = false;

const char* const USAGE =
    "usage: solver --replay [--solutions FILE] [--jobs N]\n"
    "       solver --search [--levels A-B] [--gun ID] [--solutions FILE] [--jobs N] [--summary]\n"
    "       solver --level N [--gun ID] [--seed S] --shot ANGLE[@WAIT] ...\n"
    "       solver --bench [--summary]\n"
    "       solver --scripts DIR [--solutions FILE]\n"
    "  levels are catalogue indices from 0; angles in degrees from -360 to 360; waits in seconds from 0 to 3600;\n"
    "  at most 3 shots; a search without --gun renews gun 0 and every other gun with a stored plan for a level in\n"
    "  range, with --gun only that gun; --jobs from 1 to 256; --isolation reset|fork: workers build each level in the "
    "scene the\n"
    "  last run left (the default) or start each run from a fork of the built scene\n"
    "  --levels-file FILE plays that catalogue instead of data/levels.json; --progress prints progress lines\n";

template <typename Int>
bool ParseInt(std::string_view text, Int& out) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && problem == std::errc() && end == text.data() + text.size();
}

// A finite float of the whole of TEXT within [LOW, HIGH].
bool ParseBounded(std::string_view text, float low, float high, float& out) {
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtof(copy.c_str(), &end);
  return !copy.empty() && end == copy.c_str() + copy.size() && std::isfinite(out) && out >= low && out <= high;
}

bool ParseShot(std::string_view text, PlannedShot& shot) {
  const std::size_t at = text.find('@');
  if (!ParseBounded(text.substr(0, at), -PLAN_ANGLE_LIMIT, PLAN_ANGLE_LIMIT, shot.angle)) return false;
  shot.wait = 0.0f;
  return at == std::string_view::npos || ParseBounded(text.substr(at + 1), 0.0f, PLAN_WAIT_LIMIT, shot.wait);
}

bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
  // The solutions are authored data: the search writes them into the source tree, beside the catalogue.
  out.solutionsPath = std::string(GAME_SOURCE_DIR) + "/data/solutions.json";
  bool& summary = out.summary;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 < argc) return std::string_view(argv[++i]);
      return std::nullopt;
    };
    if (arg == "--replay") {
      out.mode = Options::Mode::Replay;
    } else if (arg == "--search") {
      out.mode = Options::Mode::Search;
    } else if (arg == "--bench") {
      out.mode = Options::Mode::Bench;
    } else if (arg == "--summary") {
      summary = true;
    } else if (arg == "--scripts") {
      const auto v = value();
      if (!v || v->empty()) return error = "--scripts needs a folder", false;
      out.mode = Options::Mode::Scripts;
      out.scriptsDir = *v;
    } else if (arg == "--levels-file") {
      const auto v = value();
      if (!v || v->empty()) return error = "--levels-file needs a file", false;
      out.levelsFile = *v;
    } else if (arg == "--progress") {
      out.progressLines = true;
    } else if (arg == "--solutions") {
      const auto v = value();
      if (!v || v->empty()) return error = "--solutions needs a file", false;
      out.solutionsPath = *v;
    } else if (arg == "--levels") {
      const auto v = value();
      const std::size_t dash = v ? v->find('-') : std::string_view::npos;
      int first = 0, last = 0;
      if (dash == std::string_view::npos || !ParseInt(v->substr(0, dash), first) ||
          !ParseInt(v->substr(dash + 1), last) || first < 0 || last < first) {
        return error = "--levels needs A-B, catalogue indices with A at most B", false;
      }
      out.levels = {first, last};
    } else if (arg == "--gun" || arg == "--level") {
      const auto v = value();
      int number = 0;
      if (!v || !ParseInt(*v, number) || number < 0) return error = arg + " needs a non-negative integer", false;
      (arg == "--gun" ? out.gunID : out.level) = number;
      if (arg == "--gun") out.gunGiven = true;
      if (arg == "--level") out.mode = Options::Mode::Play;
    } else if (arg == "--jobs") {
      const auto v = value();
      if (!v || !ParseInt(*v, out.jobs) || out.jobs < 1 || out.jobs > MAX_JOBS) {
        return error = "--jobs needs a number from 1 to " + std::to_string(MAX_JOBS), false;
      }
    } else if (arg == "--seed") {
      const auto v = value();
      if (!v || !ParseInt(*v, out.seed)) return error = "--seed needs a non-negative integer", false;
    } else if (arg == "--isolation") {
      const auto v = value();
      if (v && *v == "fork") {
        out.isolation = LevelSimulator::Isolation::ForkPerRun;
      } else if (v && *v == "reset") {
        out.isolation = LevelSimulator::Isolation::Reset;
      } else {
        return error = "--isolation needs fork or reset", false;
      }
    } else if (arg == "--shot") {
      const auto v = value();
      PlannedShot shot;
      if (!v || !ParseShot(*v, shot)) {
        return error =
                   "--shot needs ANGLE[@WAIT]: a finite angle from -360 to 360 degrees and a wait from 0 to 3600 "
                   "seconds",
               false;
      }
      out.shots.push_back(shot);
    } else {
      return error = "unknown option " + arg, false;
    }
  }
  if (out.mode == Options::Mode::None) return error = "say --replay, --search, --level, --bench or --scripts", false;
  if (static_cast<int>(out.shots.size()) > PLAN_MAX_SHOTS) return error = "a plan holds at most 3 shots", false;
  if (summary && out.mode != Options::Mode::Bench && out.mode != Options::Mode::Search) {
    return error = "--summary goes with --bench or --search", false;
  }
  return true;
}

int LevelCount() {
  LevelInfoSO catalogue;
  std::string error;
  if (!ReadPersistentSceneCatalogue(catalogue, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return -1;
  }
  return static_cast<int>(catalogue.levelInfos.size());
}

int UsageError(const std::string& error) {
  std::fprintf(stderr, "solver: %s\n%s", error.c_str(), USAGE);
  return 2;
}

void ProgressBar(const char* label, std::size_t done, std::size_t total) {
  if (progressLines) {
    std::printf("progress %s %zu %zu\n", label, done, total);
    std::fflush(stdout);
    return;
  }
  if (!isatty(fileno(stderr))) return;
  constexpr int WIDTH = 40;
  const int filled = total ? static_cast<int>(WIDTH * done / total) : WIDTH;
  std::fprintf(stderr, "\r%-10s [%.*s%*s] %zu/%zu", label, filled, "########################################",
               WIDTH - filled, "", done, total);
  if (done == total) std::fprintf(stderr, "\n");
}

void PrintFigures(const SimulationStats& stats, int workers) {
  if (stats.seconds <= 0.0 || stats.simulations == 0) return;
  std::printf("FIGURE solver_simulated_steps_per_second %.0f steps/s\n",
              static_cast<double>(stats.steps) / stats.seconds);
  std::printf("FIGURE solver_simulated_steps_per_second_per_worker %.0f steps/s\n",
              static_cast<double>(stats.steps) / stats.seconds / workers);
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

int Replay(const Options& options, int levels) {
  LevelSolutions stored;
  std::string error;
  if (!LevelSolutions::Load(options.solutionsPath, stored, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return 1;
  }
  SimulationPool pool(options.jobs, options.isolation);
  const ReplayReport report = ReplaySolutions(pool, stored, levels, &stopSignal);
  if (report.stopped) return stopSignal != 0 ? Stopped() : 3;
  std::printf("%-6s %-4s %-28s %-6s %-8s %-8s %s\n", "level", "gun", "shots", "seeds", "stored", "measured", "result");
  for (const ReplayReport::Line& line : report.lines) {
    const LevelSolution& s = line.stored;
    std::printf("%-6d %-4d %-28s %d/%-4d %-8.3f %-8.3f %s\n", s.level, s.gunID, PlanText(s.shots).c_str(),
                line.seedsWon, static_cast<int>(PROOF_SEEDS), static_cast<double>(s.forgiveness),
                static_cast<double>(line.forgiveness), line.ok ? "ok" : "FAILED");
  }
  std::printf("\n%-6s %-8s %-10s %-6s %s\n", "level", "preset", "tap", "seeds", "result");
  for (const PresetCheck& check : report.presets) {
    std::printf("%-6d %-8.2f %-10s %d/%-4d %s\n", check.level, static_cast<double>(check.angle),
                check.shouldWin ? "wins" : "adjust", check.seedsWon, static_cast<int>(PROOF_SEEDS),
                check.ok() ? "ok" : "FAILED");
  }
  PrintFigures(pool.stats(), pool.workers());
  for (const std::string& failure : report.failures) std::fprintf(stderr, "solver: %s\n", failure.c_str());
  return report.failures.empty() ? 0 : 1;
}

int SearchAll(const Options& options, int levels) {
  const auto start = Clock::now();
  const int first = options.levels ? options.levels->first : 0;
  const int last = options.levels ? options.levels->second : levels - 1;
  LevelSolutions stored;
  std::string error;
  // Solutions of other levels and guns are kept; the searched ones are replaced. A file that is there but cannot
  // be read would otherwise be rewritten with only the searched levels.
  if (std::filesystem::exists(options.solutionsPath) && !LevelSolutions::Load(options.solutionsPath, stored, error)) {
    std::fprintf(stderr,
                 "solver: %s\nsolver: the search keeps the other levels' solutions from that file; mend or "
                 "remove it first\n",
                 error.c_str());
    return 1;
  }
  const std::vector<SearchTarget> targets =
      SearchTargets(stored, first, last, options.gunGiven ? std::optional<int>(options.gunID) : std::nullopt);
  auto ownPool = std::make_unique<SimulationPool>(options.jobs, options.isolation);
  SimulationPool& pool = *ownPool;
  for (const SearchTarget& target : targets) {
    if (target.gunID < pool.gunCount()) continue;
    if (options.gunGiven) {
      return UsageError("--gun " + std::to_string(options.gunID) + " is not in the gun catalogue of " +
                        std::to_string(pool.gunCount()) + " guns");
    }
    std::fprintf(stderr,
                 "solver: the stored plan of level %d is for gun %d, which is not in the gun catalogue of %d guns\n",
                 target.level, target.gunID, pool.gunCount());
    return 1;
  }
  for (const SearchTarget& target : targets)
    std::fprintf(stderr, "searching level %d gun %d\n", target.level, target.gunID);
  SearchStats searchStats;
  const std::vector<SearchResult> found = SearchLevels(
      pool, targets, [](const char* stage, std::size_t done, std::size_t total) { ProgressBar(stage, done, total); },
      &stopSignal, &searchStats);
  // Nothing is written after a stop: the file keeps what it held.
  if (found.empty() || found.front().stopped) return stopSignal != 0 ? Stopped() : 3;
  std::printf("%-6s %-4s %-10s %-6s %-11s %s\n", "level", "gun", "difficulty", "shots", "forgiveness", "plan");
  std::vector<SearchTarget> failed;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const SearchTarget& target = targets[i];
    if (!found[i].solution) {
      std::printf("%-6d %-4d %-10s %-6s %-11s %s\n", target.level, target.gunID, "-", "-", "-", "NOT SOLVED");
      failed.push_back(target);
      continue;
    }
    const LevelSolution& s = *found[i].solution;
    std::erase_if(stored.solutions, [&](const LevelSolution& x) { return x.level == s.level && x.gunID == s.gunID; });
    stored.solutions.push_back(s);
    std::printf("%-6d %-4d %-10.3f %-6zu %-11.3f %s\n", s.level, s.gunID, static_cast<double>(s.difficulty),
                s.shots.size(), static_cast<double>(s.forgiveness), PlanText(s.shots).c_str());
  }
  std::fflush(stdout);
  // The still taps of the levels after the first few point near the winning shot without winning; these are aims
  // that do, for data/scene.json's AimAutoFocus, which the replay checks.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const int level = targets[i].level;
    if (targets[i].gunID != 0 || !found[i].solution || level < TAP_WIN_LEVELS || level >= PRESET_LEVELS) continue;
    const float firstShot = found[i].solution->shots.front().angle;
    const std::optional<float> preset = SuggestPreset(pool, level, firstShot, &stopSignal);
    if (stopSignal != 0) return Stopped();
    if (preset) {
      std::printf("preset aim for level %d: %.2f degrees\n", level, static_cast<double>(*preset));
    } else {
      std::printf("preset aim for level %d: none found near %.2f degrees\n", level, static_cast<double>(firstShot));
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The workers' processor time, once they have ended: what the search costs whatever else the machine runs.
  const SimulationStats poolStats = pool.stats();
  const int workers = pool.workers();
  ownPool.reset();
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  const double workerSeconds = static_cast<double>(children.ru_utime.tv_sec + children.ru_stime.tv_sec) +
                               static_cast<double>(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
  if (options.summary) {
    PrintFigures(poolStats, workers);
    const int searchedLevels = last - first + 1;
    std::printf("FIGURE solver_seconds_per_level %.1f s\n", seconds / searchedLevels);
    std::printf("FIGURE solver_catalogue_search_seconds %.1f s\n", seconds);
    std::printf("FIGURE solver_search_pairs %zu pairs\n", targets.size());
    std::printf("FIGURE solver_search_workers %d workers\n", workers);
    std::printf("FIGURE solver_worker_cpu_seconds %.1f s\n", workerSeconds);
    // As long as the search would take with every worker on a core of its own.
    std::printf("FIGURE solver_catalogue_search_seconds_on_idle_cores %.1f s\n", workerSeconds / workers);
    std::printf("FIGURE solver_simulations_per_pair %.0f runs\n",
                static_cast<double>(searchStats.simulations) / static_cast<double>(targets.size()));
    std::printf("FIGURE solver_forgiveness_share_of_simulations %.3f ratio\n",
                searchStats.simulations ? static_cast<double>(searchStats.forgivenessSimulations) /
                                              static_cast<double>(searchStats.simulations)
                                        : 0.0);
    std::printf("FIGURE solver_frames_per_simulation %.0f frames\n",
                searchStats.simulations
                    ? static_cast<double>(searchStats.frames) / static_cast<double>(searchStats.simulations)
                    : 0.0);
    std::printf("FIGURE solver_forgiveness_share_of_frames %.3f ratio\n",
                searchStats.frames
                    ? static_cast<double>(searchStats.forgivenessFrames) / static_cast<double>(searchStats.frames)
                    : 0.0);
    std::printf("FIGURE solver_candidates_cut_short %lld of %lld candidates\n",
                static_cast<long long>(searchStats.candidatesCutShort), static_cast<long long>(searchStats.candidates));
    std::printf("FIGURE solver_simulations_played_after_the_answer %lld runs\n",
                static_cast<long long>(searchStats.simulationsWasted));
  }
  if (!failed.empty()) {
    // A plan that no longer proves is not dropped quietly: the file keeps every stored plan until the level is
    // mended, or its gun's plan removed by hand.
    for (const SearchTarget& t : failed) {
      std::fprintf(stderr, "solver: level %d with gun %d is NOT SOLVED\n", t.level, t.gunID);
    }
    std::fprintf(stderr, "solver: %s is left as it was\n", options.solutionsPath.c_str());
    return 1;
  }
  if (!stored.Save(options.solutionsPath, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int PlayOne(const Options& options) {
  // The first run of a simulator in Reset mode is a fresh run in this process.
  LevelSimulator simulator(LevelSimulator::Isolation::Reset);
  if (options.gunID >= simulator.gunCount()) {
    return UsageError("--gun " + std::to_string(options.gunID) + " is not in the gun catalogue of " +
                      std::to_string(simulator.gunCount()) + " guns");
  }
  SimulationSettings settings;
  settings.gunID = options.gunID;
  settings.seed = options.seed;
  settings.stop = &stopSignal;
  const auto start = Clock::now();
  const LevelOutcome outcome = simulator.Play(options.level, options.shots, settings);
  if (outcome.stopped) return Stopped();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("level %d: %s, enemies left %d, shots used %d, %lld frames, %lld physics steps, state %llu, %.2f s\n",
              options.level,
              outcome.won    ? "won"
              : outcome.lost ? "lost"
                             : "not won",
              outcome.enemiesLeft, outcome.shotsUsed, static_cast<long long>(outcome.frames),
              static_cast<long long>(outcome.physicsSteps), static_cast<unsigned long long>(outcome.stateHash),
              seconds);
  return outcome.won ? 0 : 1;
}

// Writes every stored plan as the play script the game plays it from, aimed from the built scene's anchor: what
// another build of the game (the browser's) is given to show it plays the plans as this one does.
int WriteScripts(const Options& options) {
  LevelSolutions stored;
  std::string error;
  if (!LevelSolutions::Load(options.solutionsPath, stored, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return 1;
  }
  const LevelSimulator simulator(LevelSimulator::Isolation::Reset);
  const PointerAim anchor = simulator.aimAnchor();
  const std::filesystem::path dir(options.scriptsDir);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const LevelSolution& s : stored.solutions) {
    const std::filesystem::path file =
        dir / ("level" + std::to_string(s.level) + "-gun" + std::to_string(s.gunID) + ".txt");
    std::ofstream out(file, std::ios::trunc);
    out << PlanScriptText(anchor, s.shots);
    if (!out.flush()) {
      std::fprintf(stderr, "solver: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  std::printf("wrote %zu play scripts to %s\n", stored.solutions.size(), dir.string().c_str());
  return 0;
}

// Plays the replay's plans with one worker and then with BENCH_WORKERS side by side: on a machine with the cores to
// spare, a worker that shares nothing runs as fast beside the others as alone.
int Bench(const Options& options) {
  LevelSolutions stored;
  std::string error;
  if (!LevelSolutions::Load(options.solutionsPath, stored, error)) {
    std::fprintf(stderr, "solver: %s\n", error.c_str());
    return 1;
  }
  std::vector<SimulationJob> jobs;
  for (const LevelSolution& s : stored.solutions) {
    std::vector<SimulationJob> seeds = SeedJobs(s);
    jobs.insert(jobs.end(), seeds.begin(), seeds.end());
  }
  double perWorker[2] = {0.0, 0.0};
  const int workers[2] = {1, BENCH_WORKERS};
  for (int k = 0; k < 2; ++k) {
    SimulationPool pool(workers[k], options.isolation);
    // Alone, a worker plays a share of the jobs; side by side, every worker plays as many.
    std::vector<SimulationJob> batch;
    for (int w = 0; w < workers[k]; ++w) {
      batch.insert(batch.end(), jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(jobs.size() / 4));
    }
    if (!pool.Run(batch, {}, &stopSignal)) return stopSignal != 0 ? Stopped() : 3;
    perWorker[k] = static_cast<double>(pool.stats().steps) / pool.stats().seconds / workers[k];
  }
  std::printf("FIGURE solver_simulated_steps_per_second_per_worker_at_1 %.0f steps/s\n", perWorker[0]);
  std::printf("FIGURE solver_simulated_steps_per_second_per_worker_at_%d %.0f steps/s\n", BENCH_WORKERS, perWorker[1]);
  std::printf("FIGURE solver_per_worker_speed_ratio_%d_to_1 %.2f ratio\n", BENCH_WORKERS, perWorker[1] / perWorker[0]);
  return 0;
}

}  // namespace
}  // namespace game

int main(int argc, char** argv) {
  using namespace game;
  InstallStopSignals();
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) return UsageError(error);
  Log::SetQuiet(true);
  // Before anything reads the catalogue: the workers are forked from the scene built with it.
  SetLevelCatalogueFile(options.levelsFile);
  progressLines = options.progressLines;
  const int levels = LevelCount();
  if (levels < 0) return 1;
  if (options.mode == Options::Mode::Play && options.level >= levels) {
    return UsageError("--level " + std::to_string(options.level) + " is not in the catalogue of " +
                      std::to_string(levels) + " levels (0 to " + std::to_string(levels - 1) + ")");
  }
  if (options.levels && options.levels->second >= levels) {
    return UsageError("--levels " + std::to_string(options.levels->first) + "-" +
                      std::to_string(options.levels->second) + " reaches past the catalogue of " +
                      std::to_string(levels) + " levels (0 to " + std::to_string(levels - 1) + ")");
  }
  switch (options.mode) {
    case Options::Mode::Play:
      return PlayOne(options);
    case Options::Mode::Replay:
      return Replay(options, levels);
    case Options::Mode::Search:
      return SearchAll(options, levels);
    case Options::Mode::Bench:
      return Bench(options);
    case Options::Mode::Scripts:
      return WriteScripts(options);
    case Options::Mode::None:
      break;
  }
  return 2;
}
