#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

namespace game {

class GamePlayUI;
class NewLimitedOfferPanel;
class RatePopup;
class TryOutPanel;

/// Initialises the game's screens and the popups that open on their own:
/// the gameplay screen, the try-out offer, the rating popup and the day's gun offer.
class UIManager : public Component {
 public:
  GAME_COMPONENT(UIManager)

  // Set with the scene; each may be missing, and is then skipped.
  Ref<NewLimitedOfferPanel> newLimitedOfferPanel;
  Ref<TryOutPanel> tryOutPanel;
  Ref<RatePopup> ratePopup;
  Ref<GamePlayUI> gamePlayUI;

  /// Last step of the gameplay scene's initialisation: the gameplay screen's home positions, then the
  /// try-out offer's declines and the rating popup's closings for this run, and last the day's gun offer
  /// (after the game manager's new-day check).
  void InitUI();
};

}  // namespace game
