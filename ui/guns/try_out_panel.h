#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/base/random.h"
#include "platform/scene/routine.h"
#include "shooting/guns/gun_info.h"
#include "ui/interstitial_request.h"
#include "ui/popup_base.h"
#include "ui/rewarded_video_request.h"
#include "ui/screen_reports.h"

#include <memory>
#include <vector>

namespace game {

class Button;
class CanvasGroup;
class GunManager;
class TryOutButton;
struct Sprite;

/// The try-out offer: on the load of every odd level from level 3 on, two
/// locked guns (picked at random, never the same) to play the level with, lent
/// for that level only, each for a rewarded video; the first offer, on level
/// 3, is free. With one gun left locked it offers that one; with every gun
/// owned, unlimited ammunition for the level. It opens on its own, never over
/// another popup, and its no-thanks choice appears only after 3 s. Declines are
/// counted per run of the app: once appearAmountInSession are spent, the
/// offer stops for the run; taking an offer spends none.
class TryOutPanel : public PopupBase {
 public:
  GAME_COMPONENT(TryOutPanel)
  /// Real seconds between the offer counting as shown and its fade-in.
  static constexpr float FADE_IN_DELAY_SECONDS = 0.7f;

  /// After the base step: listens to LoadLevel and attaches the no-thanks button.
  void OnEnable() override;
  void OnDisable() override;

  /// The declines left for this run start at appearAmountInSession.
  void Init();
  /// Starts ShowPopupWithValidate.
  void HandleEventLoadLevel(const EventParam& param);
  /// Counts as shown at once; fades in (and catches the pointer) only FADE_IN_DELAY_SECONDS of real time later.
  void ShowPopup() override;
  /// Puts the locked guns (or unlimited ammunition) on the two buttons.
  void SetupInfoToShow();
  /// Hides the offer, spends a decline, and asks for the NoThank_TryOut interstitial.
  void NoThanksButtonOnClick();
  /// What a taken offer does to the panel: hides it with the click.
  void CallbackEventButtonOnClick();

  Ref<GunManager> gunManager;
  /// The two offer buttons, in order; set with the scene.
  std::vector<Ref<TryOutButton>> tryOutButtonList;
  /// The locked guns still to place on buttons.
  std::vector<GunInfo> gunInfoListToShow;
  std::shared_ptr<Sprite> unlimitedAmmoSprite;
  /// Declines allowed per run of the app; set with the scene.
  int appearAmountInSession = 3;
  /// Declines left in this run.
  int cachedAppearAmount = 0;
  Ref<Button> noThanksText;
  GunInfo cachedGunInfo;
  /// The no-thanks button's group, revealed late.
  Ref<CanvasGroup> nothanksCanvasGroup;
  /// How the offers ask for their videos; handed to the buttons.
  RewardedVideoRequest rewardedVideos;
  /// Where the offers report what is taken, handed to each offer; without one nothing is reported. Not owned.
  ScreenReports* reports = nullptr;
  /// How the decline asks for its interstitial; without it none is asked for.
  InterstitialRequest interstitials;

 private:
  static Routine ShowPopupWithValidate(Ref<TryOutPanel> self);
  void Offer(TryOutButton& button, const GunInfo& gun);

  /// The picks draw here, apart from the level's own random stream, so that an offer never changes how the
  /// level below it plays.
  RandomSource choices_;
  RoutineHandle validating_;
  int noThanksListener_ = 0;
  SubscriptionList subscriptions_;
};

}  // namespace game

namespace game {

/// Builds the offer's screen: its own canvas over the gameplay screen and the end panel, a dimmed backdrop, a
/// board with its ribbon, two offer cards side by side, and the no-thanks choice under them. Hidden; the
/// offers get their icons when the panel fills them.
TryOutPanel* BuildTryOutPanel();

}  // namespace game
