#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace game {

/// Actions posted from any thread, run on the main thread once per frame at
/// the end of the frame loop. The queue's mutex is one of the game's only locks.
class MainThreadQueue {
 public:
  /// Thread-safe; the action runs on the next RunPending() call.
  void Post(std::function<void()> action);
  /// Main thread only. Runs the actions posted before the call, in posting
  /// order; actions posted while running wait for the next call.
  void RunPending();
  /// Thread-safe number of actions waiting.
  std::size_t PendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

}  // namespace game
