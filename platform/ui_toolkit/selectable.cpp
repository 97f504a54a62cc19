/*
 * Decides whether a control may react and shows its state as a tint on the target graphic. Pointer
 * calls only set the pressed flag; LateUpdate turns it into colour, with the disabled tint taking
 * precedence.
 */
#include "platform/ui_toolkit/selectable.h"

#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/graphic.h"

namespace game {

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Starts at the control's own object, so a CanvasGroup beside it counts too.
  for (const SceneObject* o = &gameObject(); o; o = o->parentObject()) {
    for (const auto& component : o->components()) {
      if (auto* group = dynamic_cast<CanvasGroup*>(component.get());
          group && group->enabled() && !group->interactable) {
        return false;
      }
    }
  }
  return true;
}

void Selectable::OnPointerDown(Vector2 /*screen*/) { pressed_ = true; }
void Selectable::OnPointerUp(Vector2 /*screen*/) { pressed_ = false; }

void Selectable::LateUpdate() {
  Graphic* graphic = targetGraphic.Get();
  if (!graphic) return;
  if (!IsInteractable()) {
    graphic->stateTint = disabledTint;
  } else {
    graphic->stateTint = pressed_ ? pressedTint : Color::white();
  }
}

}  // namespace game
