#pragma once

#include "app/level_solutions.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace game {

class LevelInfoSO;

/// What a proof of one level found.
struct ProofVerdict {
  /// A plan that wins for enough seeds and forgives enough; unset when the level cannot be won so.
  std::optional<LevelSolution> solution;
  /// Set when the solver could not run or ended abnormally: what went wrong, for the editor to show.
  std::string failure;
};

/// Proves a level in the background: the solver program searches it in a process of its own, on a copy of the
/// catalogue written to a work folder, so the editor's frames go on while it runs. Main thread only; the solver is
/// ended when the prover is.
class LevelProver {
 public:
  LevelProver() = default;
  ~LevelProver();
  LevelProver(const LevelProver&) = delete;
  LevelProver& operator=(const LevelProver&) = delete;

  /// Starts proving record LEVEL of CATALOGUE with the solver at SOLVERPATH and JOBS workers, in WORKDIR (created
  /// if missing). A running proof is ended first. False with ERROR when nothing could be started.
  bool Start(const LevelInfoSO& catalogue, int level, const std::string& solverPath, const std::string& workDir,
             int jobs, std::string& error);
  /// Takes what the solver printed so far; answers true once it has ended (then verdict() holds its answer).
  /// WAIT blocks until it ends.
  bool Poll(bool wait = false);
  /// Ends a running proof, keeping no verdict.
  void Cancel();

  bool running() const { return pid_ > 0; }
  int level() const { return level_; }
  /// The stage the search is in ("shot 1", "forgive", ...) and how far it is through it, 0 to 1.
  const std::string& stage() const { return stage_; }
  float stageProgress() const { return stageProgress_; }
  const ProofVerdict& verdict() const { return verdict_; }

  /// The solver program beside the running executable, where the build puts both.
  static std::string SolverBesideExecutable();

 private:
  void ReadLines(const std::string& text);
  void Finish(int status);

  pid_t pid_ = -1;
  int output_ = -1;
  int level_ = -1;
  std::string workDir_;
  std::string pending_;
  bool notSolved_ = false;
  std::string stage_;
  float stageProgress_ = 0.0f;
  ProofVerdict verdict_;
};

}  // namespace game
