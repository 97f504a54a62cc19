#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <optional>

namespace game {

class RectTransform;

/// The first-level hint of the gameplay screen: a pointing hand that slides down onto the point where the player
/// should drag to aim. It acts on each level load, but only while the stored level number is 0 or below; the number
/// starts at 1 and only grows, so in normal play the hand stays where the scene put it and nothing moves.
class Tutorial : public Component {
 public:
  GAME_COMPONENT(Tutorial)

  /// Vertical pixels the hand starts above its end point, and the seconds of its slide.
  static constexpr float HAND_DROP_PIXELS = 300.0f;
  static constexpr float HAND_SLIDE_SECONDS = 1.0f;

  /// Listens to LoadLevel while enabled.
  void OnEnable() override;
  void OnDisable() override;

  /// Runs ShowTut.
  void HandleEventLoadLevel(const EventParam& param);
  /// While the stored level number is 0 or below: the hand HAND_DROP_PIXELS above the aim end point, sliding down
  /// onto it in HAND_SLIDE_SECONDS.
  void ShowTut();
  /// Walks down from the aiming anchor's height in steps of 5 pixels, 335 pixels to its left, and takes the first
  /// point whose direction lies strictly between 9.5 and 13.5 degrees from the anchor's (both taken from the screen's
  /// origin). Answers the point found, or the one found last when none qualifies. Anchored (screen) pixels.
  Vector2 GetAimEndPosOnScreen();

  /// The on-screen aiming anchor the hint refers to; set with the scene.
  Ref<RectTransform> aimRoot;
  Vector2 cachedVector2;
  /// The chosen end point of the hand; (0, 0) until one is found.
  Vector2 cachedEndPos;
  /// The hand picture; set with the scene.
  Ref<RectTransform> handRect;
  /// The last angle measured, degrees.
  float cachedFloat = 0.0f;

 private:
  SubscriptionList subscriptions_;
};

/// The end point GetAimEndPosOnScreen finds for an aiming anchor at AIMANCHOR (screen pixels), if any: where a scene
/// puts the hand in the first place.
std::optional<Vector2> FindAimEndPoint(Vector2 aimAnchor);

}  // namespace game
