#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "shooting/player/player_views.h"

#include <cstdint>
#include <string>

namespace game {

class Button;
class CanvasGroup;
class Routine;
class SceneObject;
class Text;

/// The popup that closes every level: after a win, the completed level and
/// its coins with continue; after a loss, try again. It counts as an open
/// popup while shown. It fades in and out over its canvas group, and the
/// continue choice appears only 3 s after the panel opened, so that a player
/// still tapping at the game does not skip the summary. The double-reward and
/// skip choices (rewarded videos), the gun choice and the interstitials after a
/// choice arrive with the UI and ads work.
class EndLevelPanel : public Component, public LevelCoinsPanel {
 public:
  GAME_COMPONENT(EndLevelPanel)

  /// Coins earned in the level; set by the coin reward.
  int coinsGetInLevel = 0;
  void SetUpSummaryWinLevel(int coins) override { coinsGetInLevel = coins; }

  // The look, set by BuildEndLevelPanel; the panel also works without it (its state alone).
  /// The root group: faded, and blocking the pointer while shown.
  Ref<CanvasGroup> canvasGroup;
  /// Everything shown, switched on while the panel shows.
  Ref<SceneObject> allElementContainer;
  Ref<SceneObject> winObject;
  Ref<SceneObject> loseObject;
  Ref<Button> continueButton;
  Ref<Button> tryAgainButton;
  Ref<Text> coinsTextInLevel;
  Ref<Text> levelTextLabel;
  /// The group of the continue choice, revealed late.
  Ref<CanvasGroup> continueCanvasGroup;

  /// Sets up the content for a win or a loss and shows the panel.
  void ShowPopupEndLevel(bool isWin);
  /// Hides the panel; nothing when it is hidden.
  void HidePopup();
  /// Hides the panel and builds the level now in progress by the stored level number.
  void ContinueButtonOnClick();
  /// Hides the panel and plays the same level again.
  void TryAgainButtonOnClick();

  bool isShowing() const { return isShowing_; }
  bool isWin() const { return isWin_; }
  /// "LEVEL n" of the completed level, set by a win; a loss keeps it.
  const std::string& levelText() const { return levelText_; }
  /// "+n " with the coins of the last win; a loss keeps it.
  const std::string& coinsText() const { return coinsText_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleEventResetDataLevel(const EventParam& param);
  void EnableChildObjects(bool enable);
  /// Hides the continue choice and brings it back after the no-thanks delay.
  void DelayShowNoThanks();
  static Routine RevealSteps(Ref<EndLevelPanel> self, std::uint64_t opening);

  bool isShowing_ = false;
  bool isWin_ = false;
  std::string levelText_;
  std::string coinsText_;
  /// Counts openings, so that a reveal left over from an earlier one does nothing.
  std::uint64_t openings_ = 0;
  int continueListener_ = 0;
  int tryAgainListener_ = 0;

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

/// Builds the panel's screen: its own canvas over the game with a dimmed
/// backdrop, the win content (level ribbon, stars, coins earned, a big
/// continue button) and the loss content (a big try-again button), hidden.
EndLevelPanel* BuildEndLevelPanel();

}  // namespace game
