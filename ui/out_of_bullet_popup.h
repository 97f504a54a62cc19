#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/routine.h"
#include "ui/popup_base.h"
#include "ui/rewarded_video_request.h"

#include <vector>

namespace game {

class Button;
class CanvasGroup;
class EnemyManager;
class GamePlayUI;
class Transform;

/// Running out of shots does not lose a level by itself: 6 s after the last
/// shot, when enemies still stand, the player lives and no shot is left, this
/// popup offers a refill by rewarded video, a skip to the next level, or (after
/// 3 s) no thanks, which plays the level again. Without it a level whose shots
/// ran out could never end. It also owns the play face's reload button, which
/// refills at any time during play: free on level 1, by rewarded video from
/// level 2 on. A refill is never granted to a player who holds a full load.
class OutOfBulletPopup : public PopupBase {
 public:
  GAME_COMPONENT(OutOfBulletPopup)
  /// A full load; both refills do nothing while the player holds it.
  static constexpr int FULL_LOAD = 3;
  /// Game seconds from the last shot to the check.
  static constexpr float CHECK_DELAY_SECONDS = 6.0f;

  /// Attaches the four buttons and listens to OutOfBullet, ResetDataLevel, EndLevel and LoadLevel.
  void OnEnable() override;
  void OnDisable() override;

  /// The base show, then hides the no-thanks choice for 3 s.
  void ShowPopup() override;
  /// The popup's refill: a rewarded video at "ReloadAmmo"; its reward refills and closes the popup.
  void ReloadBulletButtonPanelOnClick();
  /// The reload button of the play face: free below level 2, else a rewarded video at "ReloadAmmo".
  void ReloadBulletButtonInGameOnClick();
  /// Hides the popup and skips to the next level; no video.
  void SkipLevelButtonOnClick();
  /// Hides the popup and plays the level again.
  void NoThanksButtonOnClick();
  /// Refills the player from CURRENTBULLETAMOUNT (the shots left before the refill) and hides the popup.
  void ReloadBulletActionCallback(int currentBulletAmount);
  /// Whether the reload button of the play face can be pressed.
  void EnableReloadInLevelButton(bool enable);
  /// Waits DELAYWAIT game seconds, then opens the popup if the level is still being played, enemies stand,
  /// the player lives and has no shot left.
  void WaitThenCheckAfterOutOfBullet(float delayWait);

  // Set with the scene; every control may be missing, and is then skipped.
  Ref<Button> _reloadBulletButton;
  Ref<Button> _skipLevelButton;
  Ref<Button> _noThanksButton;
  Ref<EnemyManager> _enemyManager;
  Ref<Button> _reloadBulletInLevelButton;
  Ref<Transform> _reloadBulletInLevelButtonTransform;
  RoutineHandle waitBulletAffectCO;
  /// The no-thanks choice, revealed late.
  Ref<CanvasGroup> noThanksCanvasGroup;
  /// The way to rewarded videos; without it every refill that needs one shows the toast.
  RewardedVideoRequest rewardedVideos;

 private:
  void HandleEventOutOfBullet(const EventParam& param);
  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventEndLevel(const EventParam& param);
  void HandleEventLoadLevel(const EventParam& param);
  void AttachButtons(bool attach);
  void StopCheck();
  /// The shots the player holds; a full load when there is no player.
  static int ShotsLeft();
  static Routine CheckSteps(Ref<OutOfBulletPopup> self, float delayWait);

  std::vector<int> buttonListeners_;
  SubscriptionList subscriptions_;
};

/// Builds the popup on a canvas of its own over the play face: a board with
/// the refill (video), skip and no-thanks choices, hidden; and hands it the
/// play face's reload button from HUD.
OutOfBulletPopup* BuildOutOfBulletPopup(GamePlayUI& hud);

}  // namespace game
