#include "ui/common_functions.h"

#include "core/const.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/ui_tweens.h"

namespace game {

namespace {

constexpr float NO_THANKS_DELAY_SECONDS = static_cast<float>(Const::DELAY_SHOW_NO_THANKS) / 1000.0f;
constexpr float PULSE_SCALE = 1.3f;
constexpr float PULSE_SECONDS = 0.2f;
// Out and back three times.
constexpr int PULSE_PLAYS = 6;

}  // namespace

void CommonFunctions::DelayShowNoThanks(CanvasGroup& group) {
  // The pending reveal and any fade of the group are tweens targeting it: one kill drops both.
  Tweens::Kill(&group);
  group.alpha = 0.0f;
  group.blocksRaycasts = false;
  Ref<CanvasGroup> target(&group);
  Tweens::DelayedCall(NO_THANKS_DELAY_SECONDS,
                      [target] {
                        if (!target) return;
                        UiTweens::DOFade(*target, 1.0f, Const::PANEL_SLIDE_SPEED);
                        target->blocksRaycasts = true;
                      })
      .SetTarget(&group)
      .SetLink(target);
}

void CommonFunctions::ScalingSometimes(Transform& transform) {
  Tweens::DOScale(transform, PULSE_SCALE, PULSE_SECONDS).SetLoops(PULSE_PLAYS, LoopType::Yoyo);
}

}  // namespace game
