/*
 * Looks the clock service up on each call, keeping no reference.
 */
#include "services/prefs/game_clock.h"

#include "platform/base/service_locator.h"

namespace game {

UnbiasedClock& GameClock::Get() { return Services::Current<UnbiasedClock>(); }

}  // namespace game
