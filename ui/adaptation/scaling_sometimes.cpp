/*
 * Builds a looping scale sequence at each enable and kills it at disable. Both swells multiply the
 * scale stored by Awake, which therefore has to run first.
 */
#include "ui/adaptation/scaling_sometimes.h"

#include "platform/scene/transform.h"

namespace game {

GAME_COMPONENT_IMPL(ScalingSometimes)

namespace {

constexpr float REST_SECONDS = 0.8f;

}  // namespace

void ScalingSometimes::Awake() { startLocalScale = transform().localScale(); }

void ScalingSometimes::OnEnable() {
  // OnDisable can stop a swell halfway, so the scale is put back before the new sequence starts.
  transform().SetLocalScale(startLocalScale);
  Transform& self = transform();
  scaleSequence = Tweens::NewSequence();
  // Two Yoyo plays make one swell out and back; with the default delays a cycle lasts 0.8 + 0.5 +
  // 0.8 = 2.1 seconds.
  scaleSequence.Append(Tweens::DOScale(self, startLocalScale * scaleTarget1, scaleDelay1).SetLoops(2, LoopType::Yoyo))
      .Append(Tweens::DOScale(self, startLocalScale * scaleTarget2, scaleDelay2).SetLoops(2, LoopType::Yoyo))
      .AppendInterval(REST_SECONDS)
      .SetLoops(-1, LoopType::Restart)
      .SetLink(Ref<Object>(this));
  cachedSequence = scaleSequence;
}

void ScalingSometimes::OnDisable() {
  scaleSequence.Kill();
  scaleSequence = {};
}

}  // namespace game
