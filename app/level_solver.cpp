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
#include <unordered_map>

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
    // Only the outcome comes back: a level at rest is decided.
    settings.endAtRest = true;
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

namespace {

// The jobs of one batch, handed out in order, each answer written into its job.
class SpanFeed : public JobFeed {
 public:
  SpanFeed(std::span<SimulationJob> jobs, const std::function<void(std::size_t done)>& progress)
      : jobs_(jobs), progress_(progress) {}
  const SimulationJob* Next(std::uint64_t& ticket) override {
    if (next_ >= jobs_.size()) return nullptr;
    ticket = next_;
    return &jobs_[next_++];
  }
  void Answer(std::uint64_t ticket, const LevelOutcome& outcome) override {
    jobs_[ticket].outcome = outcome;
    ++done_;
    if (progress_) progress_(done_);
  }
  bool allAnswered() const { return done_ == jobs_.size(); }

 private:
  std::span<SimulationJob> jobs_;
  const std::function<void(std::size_t)>& progress_;
  std::size_t next_ = 0;
  std::size_t done_ = 0;
};

}  // namespace

bool SimulationPool::Run(std::span<SimulationJob> jobs, const std::function<void(std::size_t done)>& progress,
                         const volatile std::sig_atomic_t* stop) {
  if (workers_.empty()) return jobs.empty();
  SpanFeed feed(jobs, progress);
  return Serve(feed, stop) && feed.allAnswered();
}

bool SimulationPool::Serve(JobFeed& feed, const volatile std::sig_atomic_t* stop) {
  if (workers_.empty()) {
    std::uint64_t ticket = 0;
    return feed.Next(ticket) == nullptr;
  }
  const auto start = Clock::now();
  // One queue for all: a worker that finishes early takes the next job instead of idling.
  std::vector<std::optional<std::uint64_t>> running(workers_.size());
  bool drained = false;
  const auto hand = [&](std::size_t w) {
    if (running[w] || drained) return true;
    std::uint64_t ticket = 0;
    const SimulationJob* job = feed.Next(ticket);
    if (!job) {
      drained = true;
      return true;
    }
    Request request;
    request.level = job->level;
    request.gunID = job->gunID;
    request.seed = job->seed;
    request.shotCount = static_cast<int>(std::min<std::size_t>(job->shots.size(), PLAN_MAX_SHOTS));
    std::copy_n(job->shots.begin(), request.shotCount, request.shots);
    request.stillTap = job->stillTap.has_value();
    if (job->stillTap) request.tapAt = *job->stillTap;
    if (!WriteAll(workers_[w].toWorker, &request, sizeof request)) return false;
    running[w] = ticket;
    return true;
  };
  const auto handAll = [&] {
    // An answer may have made a whole batch ready: every free worker asks the feed again.
    drained = false;
    for (std::size_t w = 0; w < workers_.size(); ++w) {
      if (!hand(w)) return false;
    }
    return true;
  };
  bool ok = handAll();
  std::vector<pollfd> fds(workers_.size());
  while (ok) {
    if (std::none_of(running.begin(), running.end(), [](const auto& r) { return r.has_value(); })) break;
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
      stats_.steps += outcome.physicsSteps;
      ++stats_.simulations;
      const std::uint64_t ticket = *running[w];
      running[w].reset();
      feed.Answer(ticket, outcome);
    }
    if (ok) ok = handAll();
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

namespace {

// The search of one level with one gun, as a chain of batches of jobs, each chosen from what the last ones showed:
// one shot swept finely (its share of wins is the level's difficulty); the longest winning stretches tried across
// the seeds and the forgiveness span; then, failing that, the first shots that leave the fewest enemies, each swept
// for a second shot and tried the same way, and the best two-shot plans for a third.
class LevelSearch {
 public:
  LevelSearch(int level, int gunID) : level_(level), gunID_(gunID) {
    SetBatch(SweepNext(level_, gunID_, {}, Sweep(FINE_STEP)), Stage::FirstShot);
  }

  bool finished() const { return finished_; }
  const std::optional<LevelSolution>& solution() const { return solution_; }
  /// How far along its chain the search is: a search several shots deep has the longest way left to go.
  int depth() const { return shot_; }
  const char* stage() const {
    if (stage_ == Stage::Forgive) return "forgive";
    return shot_ == 1 ? "shot 1" : shot_ == 2 ? "shot 2" : "shot 3";
  }
  std::size_t batchDone() const { return answered_; }
  std::size_t batchSize() const { return batch_.size(); }
  std::uint64_t generation() const { return generation_; }
  bool hasJobToHand() const { return !finished_ && handed_ < order_.size(); }

  /// The next job of the running batch not handed out yet, with its index; null when all are out.
  const SimulationJob* Next(std::size_t& index) {
    if (finished_ || handed_ >= order_.size()) return nullptr;
    index = order_[handed_++];
    return &batch_[index];
  }

  /// The outcome of job INDEX of the batch of GENERATION; answers of a batch given up already are dropped (and
  /// counted in STATS).
  void Answer(std::uint64_t generation, std::size_t index, const LevelOutcome& outcome, SearchStats& stats) {
    ++stats.simulations;
    stats.frames += outcome.frames;
    if (stage_ == Stage::Forgive || generation != generation_) {
      ++stats.forgivenessSimulations;
      stats.forgivenessFrames += outcome.frames;
    }
    if (generation != generation_ || finished_) {
      ++stats.simulationsWasted;
      return;
    }
    batch_[index].outcome = outcome;
    ++answered_;
    if (stage_ == Stage::Forgive) {
      if (outcome.won) ++wins_;
      if (!outcome.won && IsUnchangedPlan(index)) ++unchangedLost_;
      if (CandidateFails()) {
        // The answer is known: the runs not yet played cannot bring it back over the floor.
        ++stats.candidates;
        if (answered_ < batch_.size()) ++stats.candidatesCutShort;
        NextCandidate();
        return;
      }
    }
    if (answered_ < batch_.size()) return;
    switch (stage_) {
      case Stage::FirstShot:
        difficulty_ = WinShare(batch_);
        first_ = std::move(batch_);
        BeginPick(first_, FINE_STEP);
        break;
      case Stage::NextShot:
        swept_ = std::move(batch_);
        BeginPick(swept_, COARSE_STEP);
        break;
      case Stage::Forgive:
        ++stats.candidates;
        candidate_.forgiveness = WinShare(batch_);
        candidate_.difficulty = difficulty_;
        solution_ = candidate_;
        Finish();
        break;
    }
  }

 private:
  enum class Stage { FirstShot, NextShot, Forgive };

  void SetBatch(std::vector<SimulationJob> jobs, Stage stage) {
    batch_ = std::move(jobs);
    stage_ = stage;
    ++generation_;
    handed_ = 0;
    answered_ = 0;
    wins_ = 0;
    unchangedLost_ = 0;
    order_.resize(batch_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    if (stage == Stage::Forgive) {
      // The unchanged plan's runs first: three seeds lost there and the candidate is out.
      std::stable_partition(order_.begin(), order_.end(), [&](std::size_t i) { return IsUnchangedPlan(i); });
    }
  }

  // Whether job INDEX of a forgiveness batch is the plan unchanged, as SeedsWon counts it: the middle sample of the
  // first shot's span.
  static bool IsUnchangedPlan(std::size_t index) {
    const std::size_t middle = static_cast<std::size_t>(ForgivenessSamples() / 2) * PROOF_SEEDS;
    return index >= middle && index < middle + PROOF_SEEDS;
  }

  // The candidate can no longer pass, whatever its runs not yet answered show.
  bool CandidateFails() const {
    if (unchangedLost_ > static_cast<int>(PROOF_SEEDS - WINNING_SEEDS)) return true;
    const std::size_t possible = wins_ + (batch_.size() - answered_);
    return static_cast<float>(possible) / static_cast<float>(batch_.size()) < FORGIVENESS_FLOOR;
  }

  // Tries the winning stretches of SWEPT, longest first, across the seeds and the forgiveness span.
  void BeginPick(const std::vector<SimulationJob>& swept, float step) {
    pickShots_ = swept.front().shots;
    runs_ = WinningRuns(swept, pickShots_.size() - 1, step);
    if (static_cast<int>(runs_.size()) > RUNS_TRIED) runs_.resize(RUNS_TRIED);
    nextRun_ = 0;
    pickStep_ = step;
    NextCandidate();
  }

  void NextCandidate() {
    if (nextRun_ < runs_.size()) {
      candidate_ = {level_, gunID_, pickShots_, 0.0f, 0.0f};
      candidate_.shots.back().angle = runs_[nextRun_++].middle(pickStep_);
      SetBatch(ForgivenessJobs(candidate_), Stage::Forgive);
      return;
    }
    // No stretch of this sweep holds: one shot more.
    if (shot_ == 1) {
      prefixes_ = BestPrefixes(first_, SECOND_SHOT_CANDIDATES, FINE_STEP);
      shot_ = 2;
      nextPrefix_ = 0;
      next_.clear();
    } else {
      next_.insert(next_.end(), swept_.begin(), swept_.end());
    }
    NextSweep();
  }

  void NextSweep() {
    while (nextPrefix_ >= prefixes_.size()) {
      prefixes_ = BestPrefixes(next_, THIRD_SHOT_CANDIDATES, COARSE_STEP);
      ++shot_;
      nextPrefix_ = 0;
      next_.clear();
      if (shot_ > PLAN_MAX_SHOTS || prefixes_.empty()) {
        Finish();
        return;
      }
    }
    SetBatch(SweepNext(level_, gunID_, prefixes_[nextPrefix_++], Sweep(COARSE_STEP)), Stage::NextShot);
  }

  void Finish() {
    finished_ = true;
    ++generation_;
    batch_.clear();
    order_.clear();
    first_.clear();
    swept_.clear();
    next_.clear();
  }

  int level_;
  int gunID_;
  bool finished_ = false;
  std::optional<LevelSolution> solution_;
  float difficulty_ = 0.0f;
  // The running batch, the order its jobs are handed out in, and what has come back of it.
  std::vector<SimulationJob> batch_;
  Stage stage_ = Stage::FirstShot;
  std::uint64_t generation_ = 0;
  std::vector<std::size_t> order_;
  std::size_t handed_ = 0;
  std::size_t answered_ = 0;
  std::size_t wins_ = 0;
  int unchangedLost_ = 0;
  // The sweep of the first shot, and of the next shot after the prefix in hand.
  std::vector<SimulationJob> first_;
  std::vector<SimulationJob> swept_;
  // The winning stretches of the last sweep still to try, and the candidate being tried.
  std::vector<PlannedShot> pickShots_;
  std::vector<AngleRun> runs_;
  std::size_t nextRun_ = 0;
  float pickStep_ = FINE_STEP;
  LevelSolution candidate_;
  // The shot being searched, the plans it follows, and every sweep of it so far.
  int shot_ = 1;
  std::vector<std::vector<PlannedShot>> prefixes_;
  std::size_t nextPrefix_ = 0;
  std::vector<SimulationJob> next_;
};

// Hands out the jobs of many searches: first those of the search deepest in its chain, which has the most batches
// left to run one after another, then by the targets' order.
class SearchFeed : public JobFeed {
 public:
  SearchFeed(std::span<const SearchTarget> targets,
             const std::function<void(const char*, std::size_t, std::size_t)>& progress, SearchStats& stats)
      : progress_(progress), stats_(stats) {
    searches_.reserve(targets.size());
    for (const SearchTarget& target : targets) searches_.emplace_back(target.level, target.gunID);
    for (const LevelSearch& search : searches_) finished_ += search.finished() ? 1 : 0;
  }

  const SimulationJob* Next(std::uint64_t& ticket) override {
    LevelSearch* best = nullptr;
    for (LevelSearch& search : searches_) {
      if (search.hasJobToHand() && (!best || search.depth() > best->depth())) best = &search;
    }
    if (!best) return nullptr;
    std::size_t index = 0;
    const SimulationJob* job = best->Next(index);
    ticket = nextTicket_++;
    out_[ticket] = {static_cast<std::size_t>(best - searches_.data()), best->generation(), index};
    return job;
  }

  void Answer(std::uint64_t ticket, const LevelOutcome& outcome) override {
    const auto found = out_.find(ticket);
    if (found == out_.end()) return;
    const Slot slot = found->second;
    out_.erase(found);
    LevelSearch& search = searches_[slot.search];
    const bool wasFinished = search.finished();
    search.Answer(slot.generation, slot.index, outcome, stats_);
    if (!wasFinished && search.finished()) ++finished_;
    if (!progress_) return;
    if (searches_.size() == 1) {
      if (!search.finished()) progress_(search.stage(), search.batchDone(), search.batchSize());
    } else {
      progress_("search", finished_, searches_.size());
    }
  }

  bool allFinished() const { return finished_ == searches_.size(); }
  const std::vector<LevelSearch>& searches() const { return searches_; }

 private:
  struct Slot {
    std::size_t search = 0;
    std::uint64_t generation = 0;
    std::size_t index = 0;
  };

  std::vector<LevelSearch> searches_;
  const std::function<void(const char*, std::size_t, std::size_t)>& progress_;
  SearchStats& stats_;
  std::size_t finished_ = 0;
  std::uint64_t nextTicket_ = 0;
  std::unordered_map<std::uint64_t, Slot> out_;
};

}  // namespace

std::vector<SearchTarget> SearchTargets(const LevelSolutions& stored, int first, int last, std::optional<int> gun) {
  std::vector<SearchTarget> targets;
  for (int level = first; level <= last; ++level) {
    if (gun) {
      targets.push_back({level, *gun});
      continue;
    }
    std::vector<int> guns{0};
    for (const LevelSolution& s : stored.solutions) {
      if (s.level == level) guns.push_back(s.gunID);
    }
    std::sort(guns.begin(), guns.end());
    guns.erase(std::unique(guns.begin(), guns.end()), guns.end());
    for (const int g : guns) targets.push_back({level, g});
  }
  return targets;
}

std::vector<SearchResult> SearchLevels(
    SimulationPool& pool, std::span<const SearchTarget> targets,
    const std::function<void(const char* stage, std::size_t done, std::size_t total)>& progress,
    const volatile std::sig_atomic_t* stop, SearchStats* stats) {
  SearchStats local;
  SearchFeed feed(targets, progress, stats ? *stats : local);
  const bool ran = pool.Serve(feed, stop) && feed.allFinished();
  std::vector<SearchResult> results(targets.size());
  for (std::size_t i = 0; i < targets.size(); ++i) {
    results[i].stopped = !ran;
    if (ran) results[i].solution = feed.searches()[i].solution();
  }
  return results;
}

SearchResult SearchLevel(SimulationPool& pool, int level, int gunID,
                         const std::function<void(const char* stage, std::size_t done, std::size_t total)>& progress,
                         const volatile std::sig_atomic_t* stop) {
  const SearchTarget target{level, gunID};
  return SearchLevels(pool, std::span(&target, 1), progress, stop).front();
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
