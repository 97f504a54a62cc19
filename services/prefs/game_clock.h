#pragma once

#include "platform/system/unbiased_clock.h"

namespace game {

/// The unbiased clock the game's dates come from: Services::Current<UnbiasedClock>(), which tests replace with a
/// ScopedService<UnbiasedClock>. Main thread only.
class GameClock {
 public:
  static UnbiasedClock& Get();
};

}  // namespace game
