#pragma once

#include <cstdint>

#include "platform/harness/harness.h"

namespace game {

/// How a run of the game ended.
struct GameRunResult {
  int exitCode = 0;
  std::int64_t frames = 0;
  /// HashGameState at the end of the run.
  std::uint64_t stateHash = 0;
  /// Seconds from the start of the run to the end of its first frame.
  double firstFrameSeconds = 0.0;
};

/// Runs the game until it quits, its frame budget ends or its script quits.
GameRunResult RunGameSession(const HarnessOptions& options);

/// Runs the game with the desktop harness options in ARGV; answers the process exit code.
int RunGame(int argc, char** argv);

}  // namespace game
