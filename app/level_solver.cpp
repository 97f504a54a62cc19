#include "app/level_solver.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <deque>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

// The aims a player can give: from a little below level to the right round over the top to a little below level to
// the left.
constexpr float SWEEP_MIN = -75.0f;
constexpr float SWEEP_MAX = 255.0f;
constexpr float FINE_STEP = 0.5f;
constexpr float COARSE_STEP = 1.0f;
// Between two shots the world settles, as a player waits to see what the last one did.
constexpr float WAIT_BETWEEN_SHOTS = 3.0f;
// First shots kept for a second one, and two-shot plans kept for a third.
constexpr int SECOND_SHOT_CANDIDATES = 8;
constexpr int THIRD_SHOT_CANDIDATES = 5;
// Winning stretches of one sweep tried across the seeds before the search moves on to more shots.
constexpr int RUNS_TRIED = 10;

// A job as it crosses the pipe to a worker.
struct Request {
  int level = 0;
  int gunID = 0;
  std::uint64_t seed = 1;
  int shotCount = 0;
  PlannedShot shots[PLAN_MAX_SHOTS];
  bool stillTap = false;
  PointerAim tapAt;
};

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Answers false at the end of the stream or on an error.
bool ReadAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A worker's life: play each request from the parent as it comes, until the parent closes the pipe.
[[noreturn]] void WorkerLoop(LevelSimulator& simulator, int requests, int answers) {
  // A stop signal ends a worker at once: the parent reaps it and owns what is written.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  const PointerAim anchor = simulator.aimAnchor();
  Request request;
  while (ReadAll(requests, &request, sizeof request)) {
    SimulationSettings settings;
    settings.seed = request.seed;
    settings.gunID = request.gunID;
    const std::span<const PlannedShot> shots(request.shots, static_cast<std::size_t>(request.shotCount));
    const std::string script = request.stillTap ? StillTapScriptText(request.tapAt) : PlanScriptText(anchor, shots);
    const LevelOutcome outcome = simulator.PlayScript(request.level, script, settings);
    if (!WriteAll(answers, &outcome, sizeof outcome)) _exit(3);
  }
  _exit(0);
}

std::vector<float> Sweep(float step) {
  std::vector<float> angles;
  for (float a = SWEEP_MIN; a <= SWEEP_MAX + 1e-3f; a += step) angles.push_back(std::round(a * 100.0f) / 100.0f);
  return angles;
}

int ForgivenessSamples() { return static_cast<int>(std::lround(2.0f * FORGIVENESS_SPAN / FORGIVENESS_STEP)) + 1; }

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

std::vector<AngleRun> WinningRuns(std::span<const SimulationJob> jobs, std::size_t shotIndex, float step) {
  std::vector<AngleRun> runs;
  for (const SimulationJob& job : jobs) {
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

// Sweeps the next shot after PREFIX over ANGLES, with the first proof seed.
std::vector<SimulationJob> SweepNext(int level, int gunID, const std::vector<PlannedShot>& prefix,
                                     const std::vector<float>& angles) {
  std::vector<SimulationJob> jobs;
  for (float angle : angles) {
    SimulationJob job{level, gunID, 1, prefix, std::nullopt, {}};
    job.shots.push_back({angle, prefix.empty() ? 0.0f : WAIT_BETWEEN_SHOTS});
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// Plans of SWEPT that leave the fewest enemies standing, each from a different stretch of angles.
std::vector<std::vector<PlannedShot>> BestPrefixes(std::span<const SimulationJob> swept, int count, float step) {
  std::vector<const SimulationJob*> alive;
  for (const SimulationJob& job : swept) {
    if (!job.outcome.lost) alive.push_back(&job);
  }
  std::stable_sort(alive.begin(), alive.end(), [](const SimulationJob* a, const SimulationJob* b) {
    return a->outcome.enemiesLeft < b->outcome.enemiesLeft;
  });
  std::vector<std::vector<PlannedShot>> best;
  for (const SimulationJob* job : alive) {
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

}  // namespace

SimulationPool::SimulationPool(int workers, LevelSimulator::Isolation isolation) {
  // The scene is built once here; every worker forks from it and keeps its copy for all its runs.
  LevelSimulator simulator(isolation);
  anchor_ = simulator.aimAnchor();
  presets_ = simulator.presetAngles();
  gunCount_ = simulator.gunCount();
  for (int i = 0; i < std::max(1, workers); ++i) {
    int requests[2];
    int answers[2];
    if (pipe(requests) != 0) break;
    if (pipe(answers) != 0) {
      close(requests[0]);
      close(requests[1]);
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      // A worker ends with the solver, however the solver ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(requests[1]);
      close(answers[0]);
      // The pipes of the workers forked before this one belong to the parent.
      for (const Worker& other : workers_) {
        close(other.toWorker);
        close(other.fromWorker);
      }
      WorkerLoop(simulator, requests[0], answers[1]);
    }
    close(requests[0]);
    close(answers[1]);
    if (pid < 0) {
      close(requests[1]);
      close(answers[0]);
      break;
    }
    workers_.push_back({pid, requests[1], answers[0]});
  }
}

SimulationPool::~SimulationPool() { Stop(); }

void SimulationPool::Stop() {
  for (Worker& worker : workers_) {
    close(worker.toWorker);
    close(worker.fromWorker);
  }
  for (Worker& worker : workers_) {
    int status = 0;
    if (waitpid(worker.pid, &status, WNOHANG) == 0) {
      kill(worker.pid, SIGTERM);
      waitpid(worker.pid, &status, 0);
    }
  }
  workers_.clear();
}

bool SimulationPool::Run(std::span<SimulationJob> jobs, const std::function<void(std::size_t done)>& progress,
                         const volatile std::sig_atomic_t* stop) {
  if (workers_.empty()) return jobs.empty();
  const auto start = Clock::now();
  // One queue for all: a worker that finishes early takes the next job instead of idling.
  std::size_t next = 0;
  std::size_t done = 0;
  std::vector<std::optional<std::size_t>> running(workers_.size());
  const auto hand = [&](std::size_t w) {
    if (next >= jobs.size()) return true;
    const SimulationJob& job = jobs[next];
    Request request;
    request.level = job.level;
    request.gunID = job.gunID;
    request.seed = job.seed;
    request.shotCount = static_cast<int>(std::min<std::size_t>(job.shots.size(), PLAN_MAX_SHOTS));
    std::copy_n(job.shots.begin(), request.shotCount, request.shots);
    request.stillTap = job.stillTap.has_value();
    if (job.stillTap) request.tapAt = *job.stillTap;
    if (!WriteAll(workers_[w].toWorker, &request, sizeof request)) return false;
    running[w] = next++;
    return true;
  };
  bool ok = true;
  for (std::size_t w = 0; w < workers_.size() && ok; ++w) ok = hand(w);
  std::vector<pollfd> fds(workers_.size());
  while (ok && done < jobs.size()) {
    if (stop && *stop != 0) {
      ok = false;
      break;
    }
    for (std::size_t w = 0; w < workers_.size(); ++w) {
      fds[w] = {workers_[w].fromWorker, static_cast<short>(running[w] ? POLLIN : 0), 0};
    }
    // A stop signal interrupts the wait; the timeout is only a second look at the flag.
    const int ready = poll(fds.data(), fds.size(), 200);
    if (ready < 0 && errno != EINTR) ok = false;
    for (std::size_t w = 0; ok && ready > 0 && w < workers_.size(); ++w) {
      if (!running[w] || (fds[w].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      LevelOutcome outcome;
      if (!ReadAll(workers_[w].fromWorker, &outcome, sizeof outcome)) {
        std::fprintf(stderr, "solver: a worker stopped early\n");
        ok = false;
        break;
      }
      jobs[*running[w]].outcome = outcome;
      stats_.steps += outcome.physicsSteps;
      ++stats_.simulations;
      running[w].reset();
      ++done;
      if (progress) progress(done);
      ok = hand(w);
    }
  }
  stats_.seconds += std::chrono::duration<double>(Clock::now() - start).count();
  // Workers still busy with a job of a stopped batch cannot take the next batch's first job in turn.
  if (!ok) Stop();
  return ok;
}

std::vector<SimulationJob> ForgivenessJobs(const LevelSolution& solution) {
  std::vector<SimulationJob> jobs;
  const int samples = ForgivenessSamples();
  for (std::size_t k = 0; k < solution.shots.size(); ++k) {
    for (int i = 0; i < samples; ++i) {
      for (std::uint64_t seed = 1; seed <= PROOF_SEEDS; ++seed) {
        SimulationJob job{solution.level, solution.gunID, seed, solution.shots, std::nullopt, {}};
        job.shots[k].angle += -FORGIVENESS_SPAN + static_cast<float>(i) * FORGIVENESS_STEP;
        jobs.push_back(std::move(job));
      }
    }
  }
  return jobs;
}

std::vector<SimulationJob> SeedJobs(const LevelSolution& solution) {
  std::vector<SimulationJob> jobs;
  for (std::uint64_t seed = 1; seed <= PROOF_SEEDS; ++seed) {
    jobs.push_back({solution.level, solution.gunID, seed, solution.shots, std::nullopt, {}});
  }
  return jobs;
}

float WinShare(std::span<const SimulationJob> jobs) {
  if (jobs.empty()) return 0.0f;
  const auto wins = std::count_if(jobs.begin(), jobs.end(), [](const SimulationJob& j) { return j.outcome.won; });
  return static_cast<float>(wins) / static_cast<float>(jobs.size());
}

namespace {

// The unchanged plan's wins among ForgivenessJobs of SOLUTION: the middle sample of the first shot's span.
int SeedsWon(std::span<const SimulationJob> jobs, const LevelSolution& solution) {
  const std::size_t perShot = static_cast<std::size_t>(ForgivenessSamples()) * PROOF_SEEDS;
  if (solution.shots.empty() || jobs.size() < perShot) return 0;
  const std::size_t middle = static_cast<std::size_t>(ForgivenessSamples() / 2) * PROOF_SEEDS;
  const auto seeds = jobs.subspan(middle, PROOF_SEEDS);
  return static_cast<int>(
      std::count_if(seeds.begin(), seeds.end(), [](const SimulationJob& j) { return j.outcome.won; }));
}

// Tries the winning stretches of SWEPT, longest first, across the seeds and the forgiveness span.
std::optional<LevelSolution> PickSolution(SimulationPool& pool, int level, int gunID,
                                          std::span<const SimulationJob> swept, float step,
                                          const std::function<void(const char*, std::size_t, std::size_t)>& progress,
                                          const volatile std::sig_atomic_t* stop, bool& stopped) {
  if (swept.empty()) return std::nullopt;
  const std::size_t last = swept.front().shots.size() - 1;
  int tried = 0;
  for (const AngleRun& run : WinningRuns(swept, last, step)) {
    if (tried++ == RUNS_TRIED) break;
    LevelSolution candidate{level, gunID, swept.front().shots, 0.0f, 0.0f};
    candidate.shots.back().angle = run.middle(step);
    std::vector<SimulationJob> jobs = ForgivenessJobs(candidate);
    if (!pool.Run(
            jobs,
            [&](std::size_t done) {
              if (progress) progress("forgive", done, jobs.size());
            },
            stop)) {
      stopped = true;
      return std::nullopt;
    }
    candidate.forgiveness = WinShare(jobs);
    if (HoldsAcrossSeeds(jobs, candidate) && candidate.forgiveness >= FORGIVENESS_FLOOR) return candidate;
  }
  return std::nullopt;
}

}  // namespace

bool HoldsAcrossSeeds(std::span<const SimulationJob> jobs, const LevelSolution& solution) {
  return SeedsWon(jobs, solution) >= static_cast<int>(WINNING_SEEDS);
}

bool PresetCheck::ok() const {
  if (shouldWin) return seedsWon >= static_cast<int>(WINNING_SEEDS);
  return seedsWon == 0 && offFromSolution && *offFromSolution <= PRESET_NEAR_DEGREES;
}

ReplayReport ReplaySolutions(SimulationPool& pool, const LevelSolutions& stored, int levels,
                             const volatile std::sig_atomic_t* stop) {
  ReplayReport report;
  std::vector<SimulationJob> jobs;
  for (const LevelSolution& s : stored.solutions) {
    std::vector<SimulationJob> forgive = ForgivenessJobs(s);
    jobs.insert(jobs.end(), forgive.begin(), forgive.end());
  }
  const std::size_t solutionJobs = jobs.size();
  const std::vector<float>& presets = pool.presetAngles();
  const int presetLevels = std::min({static_cast<int>(presets.size()), PRESET_LEVELS, levels});
  for (int level = 0; level < presetLevels; ++level) {
    for (std::uint64_t seed = 1; seed <= PROOF_SEEDS; ++seed) {
      jobs.push_back({level, 0, seed, {}, STILL_TAP_POINT, {}});
    }
  }
  if (!pool.Run(jobs, {}, stop)) {
    report.stopped = true;
    return report;
  }

  std::vector<const LevelSolution*> startingGun(static_cast<std::size_t>(std::max(levels, 0)), nullptr);
  std::size_t at = 0;
  for (const LevelSolution& s : stored.solutions) {
    const std::size_t count = ForgivenessJobs(s).size();
    const std::span<const SimulationJob> mine(jobs.data() + at, count);
    at += count;
    ReplayReport::Line line{s, SeedsWon(mine, s), WinShare(mine), false, {}};
    if (s.level >= levels) {
      line.failure = "is not in the catalogue";
    } else if (line.seedsWon < static_cast<int>(WINNING_SEEDS)) {
      line.failure = "the stored solution wins for only " + std::to_string(line.seedsWon) + " of " +
                     std::to_string(PROOF_SEEDS) + " seeds";
    } else if (line.forgiveness < FORGIVENESS_FLOOR) {
      line.failure = "the solution's forgiveness fell below the floor";
    }
    line.ok = line.failure.empty();
    if (!line.ok) {
      report.failures.push_back("level " + std::to_string(s.level) + " (gun " + std::to_string(s.gunID) +
                                "): " + line.failure);
    }
    if (line.ok && s.gunID == 0) startingGun[static_cast<std::size_t>(s.level)] = &s;
    report.lines.push_back(std::move(line));
  }
  for (int level = 0; level < levels; ++level) {
    if (!startingGun[static_cast<std::size_t>(level)]) {
      report.failures.push_back("level " + std::to_string(level) + ": no winning solution with the starting gun");
    }
  }

  for (int level = 0; level < presetLevels; ++level) {
    const std::span<const SimulationJob> taps(
        jobs.data() + solutionJobs + static_cast<std::size_t>(level) * PROOF_SEEDS, PROOF_SEEDS);
    PresetCheck check;
    check.level = level;
    check.angle = presets[static_cast<std::size_t>(level)];
    check.seedsWon =
        static_cast<int>(std::count_if(taps.begin(), taps.end(), [](const SimulationJob& j) { return j.outcome.won; }));
    check.shouldWin = level < TAP_WIN_LEVELS;
    if (const LevelSolution* s = startingGun[static_cast<std::size_t>(level)]) {
      check.offFromSolution = std::fabs(std::remainder(check.angle - s->shots.front().angle, 360.0f));
    }
    if (!check.ok()) {
      std::string why;
      if (check.shouldWin) {
        why = "its still tap wins for only " + std::to_string(check.seedsWon) + " of " + std::to_string(PROOF_SEEDS) +
              " seeds; a new player's tap must win";
      } else if (check.seedsWon > 0) {
        why = "its still tap wins by itself (" + std::to_string(check.seedsWon) + " of " + std::to_string(PROOF_SEEDS) +
              " seeds); from this level the player adjusts the aim";
      } else {
        why = "its preset aim does not point near the winning shot";
      }
      report.failures.push_back("level " + std::to_string(level) + ": " + why);
    }
    report.presets.push_back(check);
  }
  return report;
}

SearchResult SearchLevel(SimulationPool& pool, int level, int gunID,
                         const std::function<void(const char* stage, std::size_t done, std::size_t total)>& progress,
                         const volatile std::sig_atomic_t* stop) {
  SearchResult result;
  const auto run = [&](std::vector<SimulationJob>& jobs, const char* stage) {
    if (!pool.Run(
            jobs,
            [&](std::size_t done) {
              if (progress) progress(stage, done, jobs.size());
            },
            stop)) {
      result.stopped = true;
    }
    return !result.stopped;
  };
  // One shot, swept finely: its share of wins is the level's difficulty.
  std::vector<SimulationJob> first = SweepNext(level, gunID, {}, Sweep(FINE_STEP));
  if (!run(first, "shot 1")) return result;
  const float difficulty = WinShare(first);
  result.solution = PickSolution(pool, level, gunID, first, FINE_STEP, progress, stop, result.stopped);
  std::vector<std::vector<PlannedShot>> prefixes = BestPrefixes(first, SECOND_SHOT_CANDIDATES, FINE_STEP);
  for (int shot = 2; !result.stopped && !result.solution && shot <= PLAN_MAX_SHOTS && !prefixes.empty(); ++shot) {
    std::vector<SimulationJob> next;
    for (const auto& prefix : prefixes) {
      std::vector<SimulationJob> swept = SweepNext(level, gunID, prefix, Sweep(COARSE_STEP));
      if (!run(swept, shot == 2 ? "shot 2" : "shot 3")) return result;
      result.solution = PickSolution(pool, level, gunID, swept, COARSE_STEP, progress, stop, result.stopped);
      if (result.solution || result.stopped) break;
      next.insert(next.end(), swept.begin(), swept.end());
    }
    prefixes = BestPrefixes(next, THIRD_SHOT_CANDIDATES, COARSE_STEP);
  }
  if (result.stopped) result.solution.reset();
  if (result.solution) result.solution->difficulty = difficulty;
  return result;
}

std::optional<float> SuggestPreset(SimulationPool& pool, int level, float firstShot,
                                   const volatile std::sig_atomic_t* stop) {
  constexpr int NEAREST = 5;
  const int farthest = static_cast<int>(PRESET_NEAR_DEGREES);
  // Every whole-degree offset up to a degree past the farthest, for every seed.
  std::vector<SimulationJob> jobs;
  for (int d = -farthest - 1; d <= farthest + 1; ++d) {
    for (std::uint64_t seed = 1; seed <= PROOF_SEEDS; ++seed) {
      jobs.push_back({level, 0, seed, {{firstShot + static_cast<float>(d), 0.0f}}, std::nullopt, {}});
    }
  }
  if (!pool.Run(jobs, {}, stop)) return std::nullopt;
  const auto neverWins = [&](int d) {
    const auto seeds = std::span<const SimulationJob>(jobs).subspan(
        static_cast<std::size_t>(d + farthest + 1) * PROOF_SEEDS, PROOF_SEEDS);
    return std::none_of(seeds.begin(), seeds.end(), [](const SimulationJob& j) { return j.outcome.won; });
  };
  for (int distance = NEAREST; distance <= farthest; ++distance) {
    for (const int d : {distance, -distance}) {
      if (neverWins(d - 1) && neverWins(d) && neverWins(d + 1)) return firstShot + static_cast<float>(d);
    }
  }
  return std::nullopt;
}

}  // namespace game
