#pragma once

#include "ads/ads_types.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <functional>
#include <vector>

namespace game {

class Button;

/// Makes a button show an interstitial at positionType before its own work: when
/// first started it takes over the button's clicks, and a click asks the ads
/// controller for the interstitial with one callback for both outcomes that
/// fires closeEvent, so closeEvent runs after the ad or instead of it.
class AdsInterBehavior : public Component {
 public:
  GAME_COMPONENT(AdsInterBehavior)
  AdsInterBehavior() = default;
  /// A copy has not taken over any button yet.
  AdsInterBehavior(const AdsInterBehavior& other);

  void Start() override;
  void OnDestroy() override;

  /// Set with the scene.
  InterstitialPositionType positionType = InterstitialPositionType::None;
  /// What the button does once the ad is over; set with the scene.
  std::vector<std::function<void()>> closeEvent;
  /// The button; the one on the same object when not set.
  Ref<Button> button;

 private:
  void OnClick();

  int listener_ = -1;
};

}  // namespace game
