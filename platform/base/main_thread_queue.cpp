#include "platform/base/main_thread_queue.h"

namespace game {

void MainThreadQueue::Post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(action));
}

void MainThreadQueue::RunPending() {
  {
    std::lock_guard lock(mutex_);
    running_.swap(pending_);
  }
  // Run outside the lock so an action may post again without deadlocking.
  for (auto& action : running_) {
    action();
  }
  running_.clear();
}

std::size_t MainThreadQueue::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

}  // namespace game
