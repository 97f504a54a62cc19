/*
 * Measures steady-clock seconds from the reading taken at construction, so wall-clock changes do
 * not affect frame times.
 */
#include "platform/scene/engine_hooks.h"

#include <chrono>

namespace game {

SystemFrameClock::SystemFrameClock()
    : start_(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count()) {}

double SystemFrameClock::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() - start_;
}

}  // namespace game
