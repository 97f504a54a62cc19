#pragma once

#include "platform/harness/harness.h"

#include <cstdint>
#include <optional>
#include <string>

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

/// The desktop options of the game executable: the engine harness's and the game's own.
struct GameOptions {
  HarnessOptions harness;
  /// --level INDEX: the main scene starts on this catalogue record, as if the store held
  /// it as the level in progress. An index outside the catalogue ends the run with exit
  /// code 2 and a line giving the catalogue's size, before the store is opened.
  std::optional<std::int32_t> level;
  /// --gun ID: the player owns gun ID and has chosen it, as the solver's --gun plays a plan, so that a play script
  /// fires it. ID is a gun kind (0 to 8); the store keeps the choice. Development only.
  std::optional<std::int32_t> gun;
  /// --show-ad KIND: once the ads are set up and an ad of KIND ("interstitial" or "rewarded") is
  /// ready, ask for it, so that a script can look at the test ads. Development only.
  std::string showAd;
  /// --services ADDRESS: the service server to use instead of data/services.json's (scripts/play --server).
  std::string servicesAddress;
  /// The device reaches no internet: every connectivity check fails at once. Without it a fixed-step run
  /// checks nothing (answers from the network would come at other frames on each run), and other runs ask
  /// the probe page.
  bool offline = false;
  /// --no-offers: the popups that open on their own after a level load (the gun try-out offer) stay closed,
  /// so that a play script meets the level alone, as the solver plays it. Development only.
  bool noOffers = false;
  /// --levels-file PATH: the level catalogue to play, and the one the level editor opens and saves, in place of
  /// data/levels.json; the editor keeps its proven plans in solutions.json beside it.
  std::string levelsFile;
};

/// Parses the command line: the game's own options, every other one by the harness.
/// Answers false with a message for anything neither knows or a value it cannot read.
bool ParseGameOptions(int argc, const char* const* argv, GameOptions& out, std::string& error);
/// The usage text of the harness options and of the game's own.
std::string GameUsage();

/// Runs the game until it quits, its frame budget ends or its script quits.
GameRunResult RunGameSession(const GameOptions& options);
inline GameRunResult RunGameSession(const HarnessOptions& options) {
  GameOptions game;
  game.harness = options;
  return RunGameSession(game);
}

/// Runs the game with the desktop harness options in ARGV; answers the process exit code.
int RunGame(int argc, char** argv);

}  // namespace game
