#pragma once

namespace game {

/// What a human is doing: standing, celebrating or dead.
enum class HumanState { Idle = 0, Win = 1, Die = 2 };

}  // namespace game
