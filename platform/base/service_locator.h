#pragma once

#include <atomic>

namespace game {

/// The one way to reach the instance of a service the game uses now (the settings store, the clock, the random
/// source, the device's URL opener...): one slot per type, set by whoever owns the instance (the app at start, a
/// test for its scope) and read from anywhere. Reads and writes are atomic, so worker threads may read a slot
/// while the main thread sets it; keeping the provided instance alive while it can be read is the provider's part.
class Services {
 public:
  /// The instance provided last, or nullptr when none is.
  template <typename T>
  static T* Find() {
    return Slot<T>().load(std::memory_order_acquire);
  }

  /// The instance provided last, else T::BuiltIn(): what the type answers when nobody chose (the real clock, a
  /// freshly seeded random source, an in-memory store).
  template <typename T>
  static T& Current() {
    T* provided = Find<T>();
    return provided ? *provided : T::BuiltIn();
  }

  /// Makes SERVICE (not owned; nullptr clears the slot) the current instance of T and answers the one it replaces.
  template <typename T>
  static T* Provide(T* service) {
    return Slot<T>().exchange(service, std::memory_order_acq_rel);
  }

 private:
  template <typename T>
  static std::atomic<T*>& Slot() {
    static std::atomic<T*> slot{nullptr};
    return slot;
  }
};

/// Provides a service for as long as it lives and then puts back the one it replaced: tests set their clock, store
/// or random source with one of these so that nothing leaks into the next test, even when an assertion returns early.
template <typename T>
class ScopedService {
 public:
  explicit ScopedService(T* service) : previous_(Services::Provide<T>(service)) {}
  ~ScopedService() { Services::Provide<T>(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  T* previous_;
};

}  // namespace game
