#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "shooting/player/player_views.h"
#include "ui/interstitial_request.h"
#include "ui/popup_base.h"
#include "ui/rewarded_video_request.h"

#include <string>
#include <vector>

namespace game {

class Button;
class CanvasGroup;
class GunButtonManager;
class SceneObject;
class Text;

/// The popup that closes every level. After a win: the completed level and its
/// coins, a rewarded video that pays the same coins once more, and continue.
/// After a loss: a rewarded video that skips the level, and try again. Both
/// show the row of guns under the board. The continue choice appears only 3 s
/// after the panel opened, so that a player still tapping at the game does not
/// skip the summary. Continue and try again are followed by an interstitial
/// when the ads' pacing allows one; the level is built before it is asked for,
/// so the ad never holds the choice up. A rewarded choice that yields nothing
/// leaves the panel open with the toast "Video not available".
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
  /// A rewarded video at "X2Claim"; watched to its end, it pays coinsGetInLevel once more (one save with the
  /// next level's build), hides the panel and builds the next level, with no interstitial.
  void GetX2ButtonOnClick();
  /// Hides the panel, builds the level now in progress by the stored level number, then asks for an
  /// interstitial at "Continue".
  void ContinueButtonOnClick();
  /// Hides the panel, plays the same level again, then asks for an interstitial at "TryAgain".
  void TryAgainButtonOnClick();
  /// A rewarded video at "SkipLevel"; watched to its end, it hides the panel and skips to the next level.
  void SkipLevelButtonOnClick();
  /// The settings button: opens settingPopup when the scene has one.
  void SettingButtonOnClick();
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
  Ref<Button> getX2Button;
  Ref<Button> continueButton;
  Ref<Button> tryAgainButton;
  Ref<Button> skipLevelButton;
  Ref<Button> settingButton;
  Ref<Text> coinsTextInLevel;
  Ref<Text> levelTextLabel;
  /// The player's coin total, following the count-up of a reward.
  Ref<Text> coinsTextUI;
  /// The group of the continue choice, revealed late.
  Ref<CanvasGroup> continueCanvasGroup;
  /// Fills the panel's row of gun buttons, locked guns first, each time the panel opens; may be unset.
  Ref<GunButtonManager> gunButtonManager;
  /// The popup the settings button opens; set by the scene once it has one, unset until then.
  Ref<PopupBase> settingPopup;
  /// The way to rewarded videos; without it the double reward and the skip only show the toast.
  RewardedVideoRequest rewardedVideos;
  /// The way to interstitials; without it continue and try again show none.
  InterstitialRequest interstitials;

 private:
  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventIncreaseCoins(const EventParam& param);

  bool isWin_ = false;
  std::string levelText_;
  std::string coinsText_;
  void AttachButtons(bool attach);
  void AskInterstitial(const char* position) const;

  std::vector<int> buttonListeners_;

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

/// Builds the panel's screen: its own canvas over the game with a dimmed
/// backdrop and a settings button, the win content (level ribbon, stars, coins
/// earned, the double reward, continue) and the loss content (the skip, try
/// again), on a board that leaves the room below it to the row of guns; hidden.
EndLevelPanel* BuildEndLevelPanel();

}  // namespace game
