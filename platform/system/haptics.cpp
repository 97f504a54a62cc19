/*
 * Passes each requested pulse first to the registered listeners and then to the first SDL haptic
 * device that can rumble. All state sits in one function-local static without a lock. The device
 * search runs once, on the first pulse or availability query, and its outcome holds for the rest
 * of the run.
 */
#include "platform/system/haptics.h"

#include "platform/base/log.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace game {
namespace {

struct HapticState {
  bool looked = false;
  SDL_Haptic* device = nullptr;
  std::vector<std::pair<int, Haptics::Listener>> listeners;
  int nextId = 1;
};

HapticState& State() {
  static HapticState state;
  return state;
}

void LookUp(HapticState& s) {
  if (s.looked) return;
  // Set before the attempt, so a failure is neither retried nor logged again.
  s.looked = true;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info(std::string("no haptic device, vibration does nothing: ") + SDL_GetError());
    return;
  }
  int found = -1;
  for (int i = 0; i < SDL_NumHaptics() && !s.device; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      s.device = haptic;
      found = i;
    } else {
      SDL_HapticClose(haptic);
    }
  }
  if (s.device) {
    Log::Info(std::string("vibration on the haptic device ") + SDL_HapticName(found));
  } else {
    Log::Info("no haptic device, vibration does nothing");
    // Balances the successful init above, as nothing will use the subsystem.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
}

}  // namespace

bool Haptics::available() {
  HapticState& s = State();
  LookUp(s);
  return s.device != nullptr;
}

void Haptics::Vibrate(std::int64_t milliseconds) {
  if (milliseconds <= 0) return;
  HapticState& s = State();
  // Iterates over a copy, so a listener may add or remove listeners during the call.
  const auto listeners = s.listeners;
  for (const auto& [id, listener] : listeners) listener(milliseconds);
  LookUp(s);
  if (s.device) {
    // Capping before the cast keeps large values from wrapping in 32 bits: 60000 plays as 10000,
    // though listeners heard 60000.
    const auto length = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 10000));
    if (SDL_HapticRumblePlay(s.device, 0.75f, length) != 0) {
      Log::Warning(std::string("vibration failed: ") + SDL_GetError());
    }
  }
}

int Haptics::AddListener(Listener listener) {
  HapticState& s = State();
  s.listeners.emplace_back(s.nextId, std::move(listener));
  // Ids only count up, so a removed id is not handed out again.
  return s.nextId++;
}

void Haptics::RemoveListener(int id) {
  auto& listeners = State().listeners;
  listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [id](const auto& e) { return e.first == id; }),
                  listeners.end());
}

}  // namespace game
