#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <functional>
#include <vector>

namespace game {

class Transform;

/// Slides or scales groups of UI elements in and out: the top group up, the
/// bottom group down off the screen, the side groups outwards, and back to
/// the places InitUI recorded; plus the same moves for one element. Moves are
/// in world units (screen pixels under a canvas) with a sine ease in and out.
/// A group move calls its action DURATION seconds of real time after it
/// starts; a one-element move calls its action when its tween completes.
class ScaleUIController : public Component {
 public:
  GAME_COMPONENT(ScaleUIController)

  using Action = std::function<void()>;

  /// Records the rest places (world y of the first bottom and top element, world x of the first right and
  /// left element, each only when its group has one) and shrinks every element of scaleContainer to 0.
  void InitUI();

  void MoveUpUI(float duration, Action onMoveUpSuccessful = {});
  void UnMoveUpUI(float duration, Action onUnMoveUpSuccessful = {});
  void MoveDownUI(float duration, Action onMoveDownSuccessful = {});
  void UnMoveDownUI(float duration, Action onUnMoveDownSuccessful = {});
  void MoveRightUI(float duration, Action onMoveRightSuccessful = {});
  void UnMoveRightUI(float duration, Action onUnMoveRightSuccessful = {});
  void MoveLeftUI(float duration, Action onMoveLeftSuccessful = {});
  void UnMoveLeftUI(float duration, Action onUnMoveLeftSuccessful = {});
  void ScaleUI(float target, float duration, Action OnScaleUISuccessfull = {});
  /// Scales TRANSFORM to TARGET after DELAY seconds.
  void ScaleUIElement(Transform& transform, float target, float duration, float delay,
                      Action OnScaleUIElementSuccessfull = {});
  /// World x by TARGET.
  void MoveXUI(Transform& transform, float target, float duration, Action OnMoveXUIElementSuccessfull = {});
  /// World x to TARGET.
  void MoveResetXUI(Transform& transform, float target, float duration, Action OnMoveXUIElementSuccessfull = {});
  void MoveYUI(Transform& transform, float target, float duration, Action OnMoveYElementSuccessfull = {});
  void MoveResetYUI(Transform& transform, float target, float duration, Action OnMoveYElementSuccessfull = {});

  std::vector<Ref<Transform>> scaleContainer;
  std::vector<Ref<Transform>> leftContainer;
  std::vector<Ref<Transform>> rightContainer;
  std::vector<Ref<Transform>> bottomContainer;
  std::vector<Ref<Transform>> topContainer;
  float yBottomPosDefault = 0.0f;
  float yTopPosDefault = 0.0f;
  float xRightPosDefault = 0.0f;
  float xLeftPosDefault = 0.0f;

 private:
  enum class Axis { X, Y };
  /// Moves every element of GROUP along AXIS by OFFSET (RELATIVE) or to it, then ACTION after DURATION.
  void MoveGroup(const std::vector<Ref<Transform>>& group, Axis axis, float value, bool relative, float duration,
                 Action action);
  void CallAfter(float duration, Action action);
};

}  // namespace game
