#include "core/level_picker.h"

#include "platform/base/random.h"

#include <algorithm>
#include <vector>

namespace game {

int LevelPicker::PickRandomIndex(int levelAmount, std::optional<int> currentLevelID, std::deque<int>& recentPicks) {
  std::vector<int> candidates;
  // Excluded recent picks are recentPicks[released..]; each round frees the oldest.
  for (std::size_t released = 0; candidates.empty() && released <= recentPicks.size(); ++released) {
    for (int index = 0; index < levelAmount; ++index) {
      const bool recent = std::find(recentPicks.begin() + static_cast<std::ptrdiff_t>(released), recentPicks.end(),
                                    index) != recentPicks.end();
      if (!recent && index != currentLevelID) candidates.push_back(index);
    }
  }
  // Only a one-level catalogue gets here: its level is the current one.
  if (candidates.empty()) candidates.push_back(0);

  // One draw over the eligible indices has the same odds as drawing from
  // all of them until an eligible one comes up, and always ends.
  const int picked = candidates[static_cast<std::size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
  recentPicks.push_back(picked);
  while (recentPicks.size() > RECENT_PICKS) recentPicks.pop_front();
  return picked;
}

}  // namespace game
