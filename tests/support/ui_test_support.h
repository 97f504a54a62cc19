#pragma once

#include "platform/scene/engine_hooks.h"
#include "platform/scene/input.h"

#include <deque>
#include <vector>

namespace game::testing {

/// Pointer events handed to the engine one frame at a time, as a play script would.
class ScriptedPointer final : public InputSource {
 public:
  void Poll(PlatformEvents& events) override {
    if (frames_.empty()) return;
    for (const PointerEvent& e : frames_.front()) events.pointer.push_back(e);
    frames_.pop_front();
  }
  /// Queues the events of the next frame not yet given any.
  void Frame(std::vector<PointerEvent> events) { frames_.push_back(std::move(events)); }
  void Press(Vector2 p) { Frame({{PointerEvent::Type::Press, p}}); }
  void Release(Vector2 p) { Frame({{PointerEvent::Type::Release, p}}); }
  void Move(Vector2 p) { Frame({{PointerEvent::Type::Move, p}}); }

 private:
  std::deque<std::vector<PointerEvent>> frames_;
};

}  // namespace game::testing
