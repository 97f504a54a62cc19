#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/routine.h"
#include "ui/interstitial_request.h"
#include "ui/popup_base.h"
#include "ui/screen_reports.h"

#include <array>
#include <memory>
#include <string>

namespace game {

class Button;
class CanvasGroup;
struct Sprite;

/// Asks for a rating of one to five stars. It offers itself after the load of
/// every fifth level from level 5, once per level number, until the player has
/// rated once; within one run it gives up after appearAmountInSession closings
/// without a rating, and after one rating. Five stars also open the game's page
/// in the device's app store. The settings popup opens it plainly, whatever
/// these rules say.
class RatePopup : public PopupBase {
 public:
  GAME_COMPONENT(RatePopup)

  /// Shows the content for the stored rating and starts the run unrated.
  void Start() override;
  /// Attaches the confirm and the five stars, and listens to LoadLevel.
  void OnEnable() override;
  void OnDisable() override;

  /// Start-up (UIManager::InitUI): the closings left in this run.
  void Init();
  /// On every level load: offers the popup when every rule agrees (never rated, a level number that is a
  /// multiple of 5 from 5 and not the one last offered, no rating and closings left in this run).
  void CheckShowRatePopup();
  /// The queued show: once no popup is open, counts as shown with its elements on and fades in after 0.7 s of
  /// real time.
  void ShowPopupWithValidate();
  /// Hides the popup after DELAYMILISECONDS of game time.
  void HidePopupAfter(int delayMiliseconds);
  /// Lights stars 0 to BUTTONINDEX and greys the rest; an index outside 0 to 4 only clicks.
  void StarButtonOnClick(int buttonIndex);
  /// The before-rating content while nothing is stored, the after-rating content once a rating is.
  void UpdateRateState();
  /// Stores the rating (the last star pressed, one star without any); five stars open the store page.
  void RateButtonOnClick();
  /// The base close (hide, click), one closing fewer left, then the interstitial at "X_Rate".
  void CloseButtonOnClick() override;

  /// "market://details?id=" and the game's application id.
  static std::string StorePageUrl();

  /// The stars, left to right; set with the scene.
  std::array<Ref<Button>, 5> starRateButton;
  std::shared_ptr<Sprite> _yellowStarImage;
  std::shared_ptr<Sprite> _greyStarImage;
  Ref<Button> rateButton;
  Ref<CanvasGroup> beforeRateCanvasGroup;
  Ref<CanvasGroup> afterRateCanvasGroup;
  /// Closings without a rating allowed per run; set with the scene.
  int appearAmountInSession = 3;
  int cachedAppearAmount = 0;
  /// Index (0 to 4) of the last star pressed.
  int starRated = 0;
  bool hasRateInSession = false;
  /// The level number the popup was last offered at.
  int previousLevelShown = 0;
  /// The way to interstitials; without it closing shows none.
  InterstitialRequest interstitials;
  /// Where the screen's reports go; without one it reports nothing. Not owned.
  ScreenReports* reports = nullptr;

 private:
  void HandleEventLoadLevel(const EventParam& param);
  static Routine HidePopupAfterSteps(Ref<RatePopup> self, int delayMiliseconds);
  static Routine UpdateRateStateAfter(Ref<RatePopup> self, float seconds);
  void SetStarSprite(int index, bool lit);

  int rateListener_ = 0;
  std::array<int, 5> starListeners_{};
  SubscriptionList subscriptions_;
};

/// Builds the rating popup's screen over the game, hidden: a dimmed backdrop,
/// a board titled RATE US with five stars and a rate button before a rating,
/// a thank-you after one, and a close button on the board's corner.
RatePopup* BuildRatePopup();

}  // namespace game
