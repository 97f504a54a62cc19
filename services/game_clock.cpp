/*
 * Hands out the clock set last, or the real one while the pointer is null.
 */
#include "services/game_clock.h"

namespace game {
namespace {

UnbiasedClock* replacement = nullptr;

}  // namespace

UnbiasedClock& GameClock::Get() { return replacement ? *replacement : UnbiasedClock::Instance(); }

void GameClock::Set(UnbiasedClock* clock) { replacement = clock; }

}  // namespace game
