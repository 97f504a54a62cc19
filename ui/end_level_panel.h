#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "shooting/player/player_views.h"
#include "ui/popup_base.h"

#include <string>

namespace game {

class Button;
class CanvasGroup;
class GunButtonManager;
class SceneObject;
class Text;

/// The popup that closes every level: after a win, the completed level and
/// its coins with continue; after a loss, try again. The continue choice
/// appears only 3 s after the panel opened, so that a player still tapping at
/// the game does not skip the summary. The double-reward and skip choices
/// (rewarded videos) and the interstitials after a choice
/// arrive with the ads.
class EndLevelPanel : public PopupBase, public LevelCoinsPanel {
 public:
  GAME_COMPONENT(EndLevelPanel)

  /// The coin total starts at the stored total.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Sets up the content for a win or a loss, shows the panel and hides the continue choice for 3 s.
  void ShowPopupEndLevel(bool isWin);
  void SetUpSummaryWinLevel(int coins) override { coinsGetInLevel = coins; }
  /// Hides the panel and builds the level now in progress by the stored level number.
  void ContinueButtonOnClick();
  /// Hides the panel and plays the same level again.
  void TryAgainButtonOnClick();
  /// The container, and when switching off both contents, so that neither shows at the next opening.
  void EnableChildObjects(bool enable) override;

  bool isWin() const { return isWin_; }
  /// "LEVEL n" of the completed level, set by a win; a loss keeps it.
  const std::string& levelText() const { return levelText_; }
  /// "+n " with the coins of the last win; a loss keeps it.
  const std::string& coinsText() const { return coinsText_; }

  /// Coins earned in the level; set by the coin reward.
  int coinsGetInLevel = 0;

  // The look, set by BuildEndLevelPanel; the panel also works without it (its state alone).
  Ref<SceneObject> winObject;
  Ref<SceneObject> loseObject;
  Ref<Button> continueButton;
  Ref<Button> tryAgainButton;
  Ref<Text> coinsTextInLevel;
  Ref<Text> levelTextLabel;
  /// The player's coin total, following the count-up of a reward.
  Ref<Text> coinsTextUI;
  /// The group of the continue choice, revealed late.
  Ref<CanvasGroup> continueCanvasGroup;
  /// Fills the panel's row of gun buttons, locked guns first, each time the panel opens; may be unset.
  Ref<GunButtonManager> gunButtonManager;

 private:
  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventIncreaseCoins(const EventParam& param);

  bool isWin_ = false;
  std::string levelText_;
  std::string coinsText_;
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
