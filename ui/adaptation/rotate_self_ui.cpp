#include "ui/adaptation/rotate_self_ui.h"

#include "platform/scene/time.h"
#include "platform/scene/transform.h"

#include <cmath>

namespace game {

GAME_COMPONENT_IMPL(RotateSelfUI)

void RotateSelfUI::Awake() { restAngles_ = transform().localEulerAngles(); }

void RotateSelfUI::Update() {
  // A turn of no time would spin infinitely fast: the object stands still instead.
  if (durationOneRound <= 0.0f) return;
  turnedSeconds_ = std::fmod(turnedSeconds_ + Time::deltaTime(), durationOneRound);
  transform().SetLocalEulerAngles(
      {restAngles_.x, restAngles_.y, restAngles_.z - 360.0f * turnedSeconds_ / durationOneRound});
}

void RotateSelfUI::OnDisable() {
  turnedSeconds_ = 0.0f;
  transform().SetLocalEulerAngles(restAngles_);
}

}  // namespace game
