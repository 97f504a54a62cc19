/*
 * Runs the solver as a child process on one level and turns its outcome into a verdict. Start
 * writes the catalogue into the work directory and spawns the solver with its standard output on a
 * pipe; Poll drains that pipe through ReadLines, and at its end collects the exit status for
 * Finish, which reads the solutions file. A positive pid_ marks a running proof, and there is one
 * at most, since Start cancels the previous one.
 */
#include "app/level_prover.h"

#include "core/level_info_so.h"
#include "platform/base/log.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; it hands the solver the game's own environment.
extern char** environ;

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr const char* WORK_CATALOGUE = "levels.json";
constexpr const char* WORK_SOLUTIONS = "solutions.json";
constexpr const char* WORK_LOG = "solver.log";

}  // namespace

LevelProver::~LevelProver() { Cancel(); }

// For /opt/game/bin/game this gives /opt/game/bin/solver. The fallback is a bare name, which
// posix_spawn takes relative to the current directory, without searching PATH.
std::string LevelProver::SolverBesideExecutable() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "solver";
  return (self.parent_path() / "solver").string();
}

// pid_ is set only after a successful spawn, so after a false return Poll reports at once that
// nothing is running.
bool LevelProver::Start(const LevelInfoSO& catalogue, int level, const std::string& solverPath,
                        const std::string& workDir, int jobs, std::string& error) {
  Cancel();
  verdict_ = {};
  stage_.clear();
  stageProgress_ = 0.0f;
  pending_.clear();
  notSolved_ = false;
  std::error_code ec;
  fs::create_directories(workDir, ec);
  // A fresh file: the search keeps what it finds there, and only this level's answer is wanted.
  fs::remove(fs::path(workDir) / WORK_SOLUTIONS, ec);
  {
    // The block closes the stream, so the catalogue is on file before the solver starts. A
    // directory that could not be created also shows up here, as a failed write.
    std::ofstream out(fs::path(workDir) / WORK_CATALOGUE, std::ios::binary | std::ios::trunc);
    out << catalogue.ToJson();
    if (!out) {
      error = "cannot write the catalogue to prove into " + workDir;
      return false;
    }
  }
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    error = "cannot open a pipe to the solver";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy onto standard output has to precede the closing of the original ends.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  const std::string logPath = (fs::path(workDir) / WORK_LOG).string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const std::string range = std::to_string(level) + "-" + std::to_string(level);
  const std::string catalogueFile = (fs::path(workDir) / WORK_CATALOGUE).string();
  const std::string solutionsFile = (fs::path(workDir) / WORK_SOLUTIONS).string();
  const std::string jobText = std::to_string(jobs);
  std::vector<std::string> args{solverPath,    "--search",    "--levels", range,   "--levels-file", catalogueFile,
                                "--solutions", solutionsFile, "--jobs",   jobText, "--progress"};
  // These pointers lead into the strings of args, which must stay unchanged until the spawn. The
  // list has to end in null.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, solverPath.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the game held this write end open, read would never report the end of the output, and
  // Poll could not finish.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    error = "cannot start the solver " + solverPath;
    return false;
  }
  // Without O_NONBLOCK, a Poll that is not meant to wait would stall the frame on an empty pipe.
  fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
  pid_ = pid;
  output_ = pipeEnds[0];
  level_ = level;
  workDir_ = workDir;
  Log::Info("level editor: proving catalogue record " + std::to_string(level) + " with " + solverPath);
  return true;
}

// A read may end in mid-line, so the unfinished rest stays in pending_ until its newline arrives.
void LevelProver::ReadLines(const std::string& text) {
  pending_ += text;
  for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
    const std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    // The search's table names a level it could not win; it then writes no solutions at all.
    if (line.find("NOT SOLVED") != std::string::npos) notSolved_ = true;
    if (line.rfind("progress ", 0) != 0) continue;
    // "progress STAGE DONE TOTAL", the stage possibly holding spaces.
    const std::size_t totalAt = line.rfind(' ');
    // Splitting from the right keeps spaces in the stage: "progress first pass 3 12" gives "first
    // pass" and 0.25. The prefix is 9 characters long, so "progress 3 12", with no stage, has its
    // space at 8 and is skipped.
    const std::size_t doneAt = totalAt == std::string::npos ? std::string::npos : line.rfind(' ', totalAt - 1);
    if (doneAt == std::string::npos || doneAt < 9) continue;
    const double done = std::atof(line.substr(doneAt + 1, totalAt - doneAt - 1).c_str());
    const double total = std::atof(line.substr(totalAt + 1).c_str());
    stage_ = line.substr(9, doneAt - 9);
    // A total of zero counts as complete, which avoids the division.
    stageProgress_ = total > 0.0 ? static_cast<float>(done / total) : 1.0f;
  }
}

// True means no proof is running any more. Without WAIT it returns false once the pipe is empty;
// with WAIT it stays until the solver closes its output.
bool LevelProver::Poll(bool wait) {
  if (pid_ <= 0) return true;
  char buffer[4096];
  for (;;) {
    if (wait) {
      pollfd fd{output_, POLLIN, 0};
      poll(&fd, 1, 100);
    }
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got > 0) {
      ReadLines(std::string(buffer, static_cast<std::size_t>(got)));
      continue;
    }
    if (got == 0) break;  // the solver closed its output: it is ending
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    if (!wait) return false;
  }
  int status = 0;
  // Collects the child so that no zombie remains; a failed wait becomes -1, which Finish treats as
  // an abnormal end.
  if (waitpid(pid_, &status, 0) < 0) status = -1;
  Finish(status);
  return true;
}

// The handles are reset first, so every return below leaves the prover idle. A verdict with
// neither failure nor solution means that no plan wins.
void LevelProver::Finish(int status) {
  close(output_);
  output_ = -1;
  pid_ = -1;
  // Exit 0: solved; 1: searched without a winning plan (or failed, which the log tells); anything else failed.
  const bool exited = status >= 0 && WIFEXITED(status);
  const int code = exited ? WEXITSTATUS(status) : -1;
  if (!exited || (code != 0 && code != 1)) {
    verdict_.failure = "the solver ended abnormally (see " + (fs::path(workDir_) / WORK_LOG).string() + ")";
    Log::Error("level editor: " + verdict_.failure);
    return;
  }
  // Exit 1 without that line falls through to loading, which finds no old answer because Start
  // removed the file.
  if (code == 1 && notSolved_) return;  // searched to the end: no plan wins the level
  LevelSolutions found;
  std::string error;
  if (!LevelSolutions::Load((fs::path(workDir_) / WORK_SOLUTIONS).string(), found, error)) {
    verdict_.failure = "the solver wrote no answer: " + error;
    Log::Error("level editor: " + verdict_.failure);
    return;
  }
  for (const LevelSolution& solution : found.solutions) {
    if (solution.level == level_ && solution.gunID == 0) verdict_.solution = solution;
  }
}

// Waits for the solver to exit after SIGTERM, so the call lasts as long as that takes. With
// nothing running it does nothing, which lets Start and the destructor call it unconditionally.
void LevelProver::Cancel() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (output_ >= 0) close(output_);
  pid_ = -1;
  output_ = -1;
}

}  // namespace game
