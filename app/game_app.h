#pragma once

namespace game {

/// Runs the game with the desktop harness options in ARGV; answers the process exit code.
int RunGame(int argc, char** argv);

}  // namespace game
