#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace game {

/// A list of handlers a UI element calls, as in `button->onClick.AddListener(...)`.
/// Handlers usually capture their owner, so a copied element (Instantiate)
/// starts with none and its new owner wires its own.
template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent& /*other*/) {}
  UiEvent& operator=(const UiEvent& /*other*/) { return *this; }

  /// Answers an id for RemoveListener.
  int AddListener(Handler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [id](const Entry& e) { return e.id == id; }),
                    handlers_.end());
  }
  void RemoveAllListeners() { handlers_.clear(); }
  std::size_t listenerCount() const { return handlers_.size(); }

  /// Calls every handler in the order added. Handlers may add or remove
  /// handlers; the call goes to the ones present when it started.
  void Invoke(Args... args) {
    const std::vector<Entry> snapshot = handlers_;
    for (const Entry& e : snapshot) {
      if (e.handler) e.handler(args...);
    }
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

}  // namespace game
