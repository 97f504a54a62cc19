#pragma once

#include "platform/scene/component.h"
#include "platform/tween/tween.h"
#include "util/vector.h"

namespace game {

/// An endless attention pulse on its object while enabled: a swell to
/// scaleTarget1 and back (scaleDelay1 seconds each way), a smaller swell to
/// scaleTarget2 and back (scaleDelay2 each way), a 0.8 s rest, and again.
/// Every cycle starts from the scale the object had when it was created.
class ScalingSometimes : public Component {
 public:
  GAME_COMPONENT(ScalingSometimes)

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  float scaleTarget1 = 1.3f;
  float scaleTarget2 = 1.2f;
  /// Seconds.
  float scaleDelay1 = 0.4f;
  float scaleDelay2 = 0.25f;
  Sequence scaleSequence;
  Sequence cachedSequence;
  Vector3 startLocalScale = Vector3::one();
};

}  // namespace game
