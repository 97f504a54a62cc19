/*
 * Turns pulse requests into listener calls and SDL rumble. LookUp scans the devices once and
 * publishes the chosen handle through an atomic, which available and Vibrate read without waiting
 * for the scan. The listener list and its id counter share the same static state but have no lock.
 */
#include "platform/system/haptics.h"

#include "platform/base/log.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace game {
namespace {

struct HapticState {
  std::once_flag looked;
  /// Published by the looking thread once the rumble is ready.
  std::atomic<SDL_Haptic*> device{nullptr};
  std::vector<std::pair<int, Haptics::Listener>> listeners;
  int nextId = 1;
};

HapticState& State() {
  static HapticState state;
  return state;
}

void Find(HapticState& s) {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info(std::string("no haptic device, vibration does nothing: ") + SDL_GetError());
    return;
  }
  SDL_Haptic* found = nullptr;
  int index = -1;
  // Stops at the first device whose rumble also initialises; rejected ones are closed, the chosen
  // one stays open.
  for (int i = 0; i < SDL_NumHaptics() && !found; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      found = haptic;
      index = i;
    } else {
      SDL_HapticClose(haptic);
    }
  }
  if (found) {
    Log::Info(std::string("vibration on the haptic device ") + SDL_HapticName(index));
    // Pairs with the acquire loads, so a thread that sees the handle also sees its finished rumble
    // set-up.
    s.device.store(found, std::memory_order_release);
  } else {
    Log::Info("no haptic device, vibration does nothing");
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
}

}  // namespace

bool Haptics::LookUp() {
  HapticState& s = State();
  std::call_once(s.looked, [&s] { Find(s); });
  // Called from the start-up's own thread: SDL frees what it keeps per thread only for threads it made.
  SDL_TLSCleanup();
  return available();
}

bool Haptics::available() { return State().device.load(std::memory_order_acquire) != nullptr; }

void Haptics::Vibrate(std::int64_t milliseconds) {
  if (milliseconds <= 0) return;
  HapticState& s = State();
  // Iterates over a copy, so a listener may add or remove listeners during the call.
  const auto listeners = s.listeners;
  for (const auto& [id, listener] : listeners) listener(milliseconds);
  if (SDL_Haptic* device = s.device.load(std::memory_order_acquire)) {
    // Clamps before narrowing: 4294967297 would wrap to 1 ms, but plays as 10000. Listeners still
    // get the full length.
    const auto length = static_cast<Uint32>(std::min<std::int64_t>(milliseconds, 10000));
    if (SDL_HapticRumblePlay(device, 0.75f, length) != 0) {
      Log::Warning(std::string("vibration failed: ") + SDL_GetError());
    }
  }
}

int Haptics::AddListener(Listener listener) {
  HapticState& s = State();
  s.listeners.emplace_back(s.nextId, std::move(listener));
  // Ids start at 1 and are not reused after removal.
  return s.nextId++;
}

void Haptics::RemoveListener(int id) {
  auto& listeners = State().listeners;
  listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [id](const auto& e) { return e.first == id; }),
                  listeners.end());
}

}  // namespace game
