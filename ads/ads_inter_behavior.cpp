/*
 * Puts an interstitial request between a button's click and the button's own actions. Start
 * replaces the button's listeners with one that calls OnClick, and OnDestroy takes that one off
 * again.
 */
#include "ads/ads_inter_behavior.h"

#include "ads/ads_controller.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"

namespace game {

GAME_COMPONENT_IMPL(AdsInterBehavior)

AdsInterBehavior::AdsInterBehavior(const AdsInterBehavior& other)
    : Component(other), positionType(other.positionType), closeEvent(other.closeEvent), button(other.button) {}

void AdsInterBehavior::Start() {
  if (!button) button = GetComponent<Button>();
  if (!button) return;
  button->onClick.RemoveAllListeners();
  listener_ = button->onClick.AddListener([this] { OnClick(); });
}

void AdsInterBehavior::OnDestroy() {
  // listener_ is still -1 if Start found no button, so there is nothing to remove.
  if (Button* owned = button.Get(); owned && listener_ >= 0) owned->onClick.RemoveListener(listener_);
  listener_ = -1;
}

void AdsInterBehavior::OnClick() {
  // Copied because the callback may run after this component is destroyed.
  const std::vector<std::function<void()>> actions = closeEvent;
  auto fire = [actions] {
    for (const auto& action : actions) {
      if (action) action();
    }
  };
  // Without ads the button still does its own work.
  if (AdsController* ads = AdsController::Instances.load()) {
    ads->ShowInterstitial(fire, fire, positionType);
  } else {
    fire();
  }
}

}  // namespace game
