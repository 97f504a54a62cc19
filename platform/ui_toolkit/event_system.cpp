/*
 * Turns the engine's pointer state into calls on one control at a time. Canvases call Process from
 * their updates; the first in a frame does the work for all of them. A press is resolved by a
 * raycast and a climb to the nearest control, which is then remembered in the shared routing state
 * until release, so drags keep going to it wherever the pointer moves. The same raycast answers
 * whether the pointer is over the UI.
 */
#include "platform/ui_toolkit/event_system.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/graphic.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/selectable.h"

#include <vector>

namespace game {
namespace {

struct PointerRouting {
  Engine* engine = nullptr;
  /// The canvas that delivered the last frame, and that frame. Frame numbers
  /// alone cannot tell a new engine (a test's next one, perhaps at the same
  /// address) from the old one; the canvas is gone with the old engine.
  Ref<Canvas> driver;
  std::int64_t lastFrame = -1;
  Ref<Selectable> pressed;
};

PointerRouting& Routing() {
  static PointerRouting routing;
  Engine* engine = Engine::CurrentOrNull();
  // A different engine drops the remembered press and frame, so nothing carries over from the
  // previous one.
  if (routing.engine != engine) routing = PointerRouting{engine, {}, -1, {}};
  return routing;
}

Selectable* ControlOf(Graphic* graphic) {
  // Climbs from the graphic through its parents, so a press on a label inside a button finds the
  // button. Inactive or disabled controls are passed over; a null graphic gives null.
  for (SceneObject* o = graphic ? &graphic->gameObject() : nullptr; o; o = o->parentObject()) {
    for (const auto& component : o->components()) {
      if (auto* control = dynamic_cast<Selectable*>(component.get()); control && control->isActiveAndEnabled()) {
        return control;
      }
    }
  }
  return nullptr;
}

}  // namespace

Graphic* EventSystem::RaycastTopmost(Vector2 screen) {
  const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
  std::vector<Graphic*> targets;
  // Canvases and their targets both come in drawing order, so both are read backwards and the
  // first hit is the topmost.
  for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
    targets.clear();
    (*canvas)->CollectRaycastTargets(targets);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
      const RectTransform* rt = (*it)->rectTransform();
      if (rt && rt->ContainsScreenPoint(screen)) return *it;
    }
  }
  return nullptr;
}

bool EventSystem::IsPointOverUI(Vector2 screen) { return RaycastTopmost(screen) != nullptr; }

bool EventSystem::IsPointerOverUI() {
  Engine* engine = Engine::CurrentOrNull();
  return engine && IsPointOverUI(engine->pointer().position);
}

Selectable* EventSystem::pressedControl() { return Routing().pressed.Get(); }

void EventSystem::Process(const Canvas& caller) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  PointerRouting& routing = Routing();
  const std::int64_t frame = engine->time().frameCount;
  if (routing.driver && routing.lastFrame == frame) return;
  routing.driver = const_cast<Canvas*>(&caller);
  routing.lastFrame = frame;

  const PointerState& pointer = engine->pointer();
  if (pointer.pressedThisFrame) {
    Selectable* control = ControlOf(RaycastTopmost(pointer.position));
    // A control that is not interactable is not remembered, and the search does not go on to one
    // above it.
    routing.pressed = control && control->IsInteractable() ? control : nullptr;
    if (Selectable* pressed = routing.pressed.Get()) pressed->OnPointerDown(pointer.position);
  }
  if (pointer.held) {
    // Read again from the Ref, since the press handler may have run arbitrary code.
    if (Selectable* pressed = routing.pressed.Get()) pressed->OnDrag(pointer.position);
  }
  // The second condition ends a press whose release frame was never seen. Press and release in one
  // frame also work, as the steps run in that order.
  if (pointer.releasedThisFrame || (!pointer.held && routing.pressed)) {
    Selectable* pressed = routing.pressed.Get();
    // Cleared before the handlers run, so pressedControl() already answers null inside them.
    routing.pressed = nullptr;
    if (pressed) {
      pressed->OnPointerUp(pointer.position);
      if (pressed->IsInteractable() && ControlOf(RaycastTopmost(pointer.position)) == pressed) {
        pressed->OnPointerClick(pointer.position);
      }
    }
  }
}

}  // namespace game
