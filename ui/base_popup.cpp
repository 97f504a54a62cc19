/*
 * Opens and closes a window by tweening the backdrop's alpha and the window's scale. Both calls
 * first kill the tweens on those targets, so a call made halfway through takes over from the
 * other. The close action waits in onPopupCloseAction until the shrink completes.
 */
#include "ui/base_popup.h"

#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/ui_tweens.h"

#include <algorithm>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(BasePopup)

namespace {

constexpr float OPEN_CLOSE_SECONDS = 0.5f;

}  // namespace

void BasePopup::OpenPopup(std::function<void()> closeAction) {
  gameObject().SetActive(true);
  if (dimpPanel) {
    Tweens::Kill(dimpPanel.Get());
    dimpPanel->color.a = 0.0f;
    UiTweens::DOFade(*dimpPanel, targetAlPha_, OPEN_CLOSE_SECONDS);
  }
  if (mainPanel) {
    // Stops a shrink still running from ClosePopup, whose completion would deactivate the popup
    // just opened.
    Tweens::Kill(static_cast<Transform*>(mainPanel.Get()));
    mainPanel->SetLocalScale(Vector3::zero());
    Tweens::DOScale(*mainPanel, 1.0f, OPEN_CLOSE_SECONDS);
  }
  // Replaces an action still waiting from an earlier opening, which then does not run.
  onPopupCloseAction = std::move(closeAction);
}

void BasePopup::ClosePopup() {
  if (dimpPanel) {
    Tweens::Kill(dimpPanel.Get());
    UiTweens::DOFade(*dimpPanel, 0.0f, OPEN_CLOSE_SECONDS);
  }
  if (!mainPanel) return;
  Tweens::Kill(static_cast<Transform*>(mainPanel.Get()));
  Ref<BasePopup> self(this);
  Tweens::DOScale(*mainPanel, 0.0f, OPEN_CLOSE_SECONDS).OnComplete([self] {
    if (!self) return;
    self->gameObject().SetActive(false);
    // Taken out first: the action may open the popup again with a new one.
    std::function<void()> action = std::move(self->onPopupCloseAction);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    self->onPopupCloseAction = {};
    if (action) action();
  });
}

// Read at the next OpenPopup; a backdrop already on screen keeps its alpha.
void BasePopup::SetTargetAlpha(float alpha) { targetAlPha_ = std::clamp(alpha, 0.0f, 1.0f); }

}  // namespace game
