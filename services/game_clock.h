#pragma once

#include "platform/system/unbiased_clock.h"

namespace game {

/// The unbiased clock the game's dates come from. Main thread only.
class GameClock {
 public:
  /// UnbiasedClock::Instance() unless another was set.
  static UnbiasedClock& Get();
  /// Replaces the clock (tests; not owned, it must outlive its use); null restores the real one.
  static void Set(UnbiasedClock* clock);
};

}  // namespace game
