#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/routine.h"
#include "shooting/guns/gun_info.h"
#include "ui/interstitial_request.h"
#include "ui/popup_base.h"
#include "ui/rewarded_video_request.h"
#include "ui/screen_reports.h"

#include <vector>

namespace game {

class Button;
class CanvasGroup;
class GunManager;
class Image;
class Text;

/// The day's gun offer: in the first run of the app on a calendar day, after
/// a level load, one locked gun for a rewarded video. The gun is the highest
/// locked one whose half price the player's coins cover, never the first of
/// the catalogue. Offers come at least delayInterval seconds apart on the
/// clock's time of day (so the first one only that far past midnight), until
/// the player has declined appearCountInSession of them in the run; taking
/// one does not count. The get-it button asks for the video ("GetLimitedOffer"):
/// watched to its end, the gun is unlocked, equipped and stored as current in
/// one save; a video that fails or is closed early leaves the offer open with
/// a toast. The no-thanks button shows 3 s after the offer and asks for an
/// interstitial ("NoThank_Offer").
class NewLimitedOfferPanel : public PopupBase {
 public:
  GAME_COMPONENT(NewLimitedOfferPanel)

  /// Listens to LoadLevel and attaches the two buttons.
  void OnEnable() override;
  void OnDisable() override;

  /// Start-up (UIManager::InitUI, after the game manager's new-day check): off for the whole run unless it
  /// is the day's first; the declines allowed in this run.
  void Init();
  /// On every level load: starts the show of the gun to offer, when an offer is due.
  void ValidateShowPopup();
  /// Whether more than delayInterval seconds of the day have passed since the last offer (midnight when none
  /// was shown). Logs the times compared.
  bool CanShowPopup();
  /// The highest locked gun ID whose price halved (rounded down) the stored coins cover; -1 for none.
  int GetGunInfoIDToShow();
  /// 10 ms after the load, once no popup is open: shows GUNIDTOSHOW and notes the time of day.
  void ShowPopupWithValidate(int gunIDToShow);
  /// The gun's icon, kind and description on the popup.
  void SetupInfoToShow(const GunInfo& gun);
  /// Counts as shown at once and fades in after 0.8 s of real time; the no-thanks choice 3 s later.
  void ShowPopup() override;
  void GetItButtonOnClick();
  void NoThanksButtonOnClick();

  /// Seconds since the last local midnight on the game's clock.
  static double LocalSecondsOfDay();

  // Set with the scene; a missing control is skipped.
  Ref<Image> itemIconImage;
  Ref<Text> itemName;
  Ref<Text> itemDetails;
  Ref<Button> getItButton;
  Ref<Button> nothanksButton;
  Ref<GunManager> gunManager;
  /// The gun on offer.
  GunInfo currentGunInfoSuggest;
  /// Declines allowed in one run; set with the scene.
  int appearCountInSession = 2;
  int cachedAppearAmount = 0;
  /// Least seconds between two offers; set with the scene.
  float delayInterval = 180.0f;
  Ref<CanvasGroup> nothanksCanvasGroup;
  /// Time of day (seconds since local midnight) of the last offer shown.
  double previousShowSec = 0.0;
  /// A second, routine-based way to show the offer; nothing starts it.
  RoutineHandle checkShowPopupCo;
  /// The locked guns, as the gun manager last answered.
  std::vector<GunInfo> cachedGunInfoList;
  /// The way to videos and interstitials; without them the video counts as not available and no
  /// interstitial follows a decline.
  RewardedVideoRequest rewardedVideos;
  InterstitialRequest interstitials;
  /// Where the screen's reports go; without one it reports nothing. Not owned.
  ScreenReports* reports = nullptr;

 private:
  void HandleEventLoadLevel(const EventParam& param);
  static Routine ShowPopupWithValidateSteps(Ref<NewLimitedOfferPanel> self, int gunIDToShow);
  void Grant(int gunID);

  RoutineHandle validating_;
  int getItListener_ = 0;
  int noThanksListener_ = 0;
  SubscriptionList subscriptions_;
};

/// Builds the offer's screen over the game, hidden: a dimmed backdrop and a
/// board titled LIMITED OFFER with the gun's picture on a turning glow, its
/// kind and description, a get-it button with a video badge and the late
/// no-thanks choice.
NewLimitedOfferPanel* BuildNewLimitedOfferPanel();

}  // namespace game
