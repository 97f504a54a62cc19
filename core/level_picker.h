#pragma once

#include <deque>
#include <optional>

namespace game {

/// The choice of a random level once the player has gone past the authored ones.
class LevelPicker {
 public:
  /// How many recent random picks are kept out of the next draw.
  static constexpr std::size_t RECENT_PICKS = 4;

  /// A uniformly random index in [0, LEVELAMOUNT) that is neither CURRENTLEVELID
  /// (the level loaded before, if any) nor in RECENTPICKS (oldest first); it
  /// is appended to RECENTPICKS, which keeps the last RECENT_PICKS.
  /// When a small catalogue leaves no such index, the oldest recent picks
  /// become eligible again one by one, and with a single level that level is
  /// chosen: the draw always ends. LEVELAMOUNT must be at least 1.
  /// Draws from the game's Random source.
  static int PickRandomIndex(int levelAmount, std::optional<int> currentLevelID, std::deque<int>& recentPicks);
};

}  // namespace game
