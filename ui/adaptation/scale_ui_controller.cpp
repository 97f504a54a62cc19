/*
 * Runs slide and scale tweens over groups of transforms and over single ones. InitUI stores one
 * rest coordinate per sliding group and the UnMove calls tween back to it, so InitUI has to run
 * while the groups are still in place. Group slides pass through MoveGroup and, like ScaleUI,
 * report through a single timer from CallAfter. Moves of one element attach the action to their
 * own tween instead.
 */
#include "ui/adaptation/scale_ui_controller.h"

#include "platform/scene/transform.h"
#include "platform/tween/tween.h"

#include <utility>

namespace game {

GAME_COMPONENT_IMPL(ScaleUIController)

namespace {

// Added to the place an element has when its move starts, so two finished MoveUpUI calls with no
// UnMoveUpUI between them end 600 up.
constexpr float SLIDE_DISTANCE = 300.0f;
// Far enough below any screen that the bottom group is out of sight.
constexpr float BOTTOM_HIDDEN_Y = -1200.0f;
constexpr Ease MOVE_EASE = Ease::InOutSine;

// From x = 500, a VALUE of 300 ends at 800 when RELATIVE is set and at 300 when it is not.
Tween MoveAlong(Transform& transform, bool alongX, float value, bool relative, float duration) {
  Tween tween = alongX ? Tweens::DOMoveX(transform, value, duration) : Tweens::DOMoveY(transform, value, duration);
  tween.SetEase(MOVE_EASE);
  if (relative) tween.SetRelative();
  return tween;
}

// An empty action is not attached, because calling an empty std::function throws.
Tween OnCompleteIfAny(Tween tween, std::function<void()> action) {
  if (action) tween.OnComplete(std::move(action));
  return tween;
}

}  // namespace

// Only the first element of a group is measured, and the UnMove calls send the whole group to that
// coordinate, so its elements should share it on the axis they slide along. A group that is empty
// or starts with a null Ref keeps its former value, 0 at first.
void ScaleUIController::InitUI() {
  if (!bottomContainer.empty() && bottomContainer.front()) yBottomPosDefault = bottomContainer.front()->position().y;
  if (!topContainer.empty() && topContainer.front()) yTopPosDefault = topContainer.front()->position().y;
  if (!rightContainer.empty() && rightContainer.front()) xRightPosDefault = rightContainer.front()->position().x;
  if (!leftContainer.empty() && leftContainer.front()) xLeftPosDefault = leftContainer.front()->position().x;
  for (const Ref<Transform>& element : scaleContainer) {
    // The elements stay active at zero size until a scale call with a target above 0 makes them
    // grow.
    if (element) element->SetLocalScale(Vector3::zero());
  }
}

void ScaleUIController::MoveUpUI(float duration, Action action) {
  MoveGroup(topContainer, Axis::Y, SLIDE_DISTANCE, true, duration, std::move(action));
}

void ScaleUIController::UnMoveUpUI(float duration, Action action) {
  MoveGroup(topContainer, Axis::Y, yTopPosDefault, false, duration, std::move(action));
}

void ScaleUIController::MoveDownUI(float duration, Action action) {
  // An absolute target, unlike the other three outward slides: repeated calls end at the same
  // place.
  MoveGroup(bottomContainer, Axis::Y, BOTTOM_HIDDEN_Y, false, duration, std::move(action));
}

void ScaleUIController::UnMoveDownUI(float duration, Action action) {
  MoveGroup(bottomContainer, Axis::Y, yBottomPosDefault, false, duration, std::move(action));
}

void ScaleUIController::MoveRightUI(float duration, Action action) {
  MoveGroup(rightContainer, Axis::X, SLIDE_DISTANCE, true, duration, std::move(action));
}

void ScaleUIController::UnMoveRightUI(float duration, Action action) {
  MoveGroup(rightContainer, Axis::X, xRightPosDefault, false, duration, std::move(action));
}

void ScaleUIController::MoveLeftUI(float duration, Action action) {
  MoveGroup(leftContainer, Axis::X, -SLIDE_DISTANCE, true, duration, std::move(action));
}

void ScaleUIController::UnMoveLeftUI(float duration, Action action) {
  MoveGroup(leftContainer, Axis::X, xLeftPosDefault, false, duration, std::move(action));
}

void ScaleUIController::ScaleUI(float target, float duration, Action action) {
  for (const Ref<Transform>& element : scaleContainer) {
    if (element) Tweens::DOScale(*element, target, duration).SetEase(MOVE_EASE);
  }
  // A timer rather than a tween callback makes the action run once for the whole group, and also
  // when the group is empty or holds only null Refs.
  CallAfter(duration, std::move(action));
}

void ScaleUIController::ScaleUIElement(Transform& element, float target, float duration, float delay, Action action) {
  // The delay counts before the action too: a delay of 0.5 and a duration of 0.3 call it after
  // about 0.8 seconds.
  OnCompleteIfAny(Tweens::DOScale(element, target, duration).SetEase(MOVE_EASE).SetDelay(delay), std::move(action));
}

void ScaleUIController::MoveXUI(Transform& element, float target, float duration, Action action) {
  OnCompleteIfAny(MoveAlong(element, true, target, true, duration), std::move(action));
}

void ScaleUIController::MoveResetXUI(Transform& element, float target, float duration, Action action) {
  OnCompleteIfAny(MoveAlong(element, true, target, false, duration), std::move(action));
}

void ScaleUIController::MoveYUI(Transform& element, float target, float duration, Action action) {
  OnCompleteIfAny(MoveAlong(element, false, target, true, duration), std::move(action));
}

void ScaleUIController::MoveResetYUI(Transform& element, float target, float duration, Action action) {
  OnCompleteIfAny(MoveAlong(element, false, target, false, duration), std::move(action));
}

void ScaleUIController::MoveGroup(const std::vector<Ref<Transform>>& group, Axis axis, float value, bool relative,
                                  float duration, Action action) {
  for (const Ref<Transform>& element : group) {
    if (element) MoveAlong(*element, axis == Axis::X, value, relative, duration);
  }
  CallAfter(duration, std::move(action));
}

void ScaleUIController::CallAfter(float duration, Action action) {
  if (!action) return;
  // Real time keeps a paused or slowed game clock from holding the action back, and the link ties
  // the pending call to this component's lifetime.
  Tweens::DelayedCall(duration, std::move(action)).SetRealTime().SetLink(Ref<Object>(this));
}

}  // namespace game
