#include "ui/adaptation/rotate_self_ui.h"

#include "platform/tween/tween.h"

namespace game {

GAME_COMPONENT_IMPL(RotateSelfUI)

void RotateSelfUI::Start() {
  // A turn of no time would spin infinitely fast: the object stands still instead.
  if (durationOneRound <= 0.0f) return;
  Tweens::DOLocalRotateZ(transform(), -360.0f, durationOneRound)
      .SetRelative()
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);
}

}  // namespace game
