#pragma once

#include "core/event_param.h"
#include "core/singleton_component.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/routine.h"
#include "shooting/player/player_views.h"
#include "ui/rewarded_video_request.h"
#include "util/rect.h"
#include "util/vector.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class Button;
class CanvasGroup;
class EndLevelPanel;
class Image;
class PopupBase;
class RectTransform;
class SceneObject;
struct Sprite;
class Text;
class Transform;

/// The gameplay screen; exists once in the gameplay scene. It has two faces.
/// Home, after every level load: side panels slide in (settings, unlimited
/// ammunition, the coin total, the gun shop, free coins) around a tap-to-play
/// area. Play, once the first tap starts the level: the panels slide off and
/// only the level title, the ammunition icons and (after the first shot) the
/// reload button stay. It also shows the game's toasts, keeps the coin count
/// and the ammunition icons current, and tells the player whether the finger
/// is on one of its controls, so that a press on a button never aims or fires.
class GamePlayUI : public SingletonComponent<GamePlayUI>, public PlayerScreen {
 public:
  GAME_COMPONENT(GamePlayUI)

  /// Registers as the player's screen.
  void OnAwake() override;
  /// The coin label starts at the stored total.
  void Start() override;
  /// Attaches the four button handlers and the event handlers.
  void OnEnable() override;
  void OnDisable() override;

  /// Records the home positions of the side panels and parks the reload button off screen; called once by
  /// UIManager::InitUI.
  void Init();
  /// The home face: panels in, tap-to-play hint shown, reload button out.
  void BackToMainScreen();
  /// The play face: panels out to the sides, hint hidden.
  void EnterGamePlayScreen();
  /// True unless the pointer lies on one of UIElementToCheckNotShoot (edges included).
  bool IsMouseNotOnUIElements() const override;
  /// As above for LISTGOTOCHECK; a missing list, and elements that no longer exist, hold no pointer.
  static bool IsMouseNotOnUIElements(const std::vector<Ref<RectTransform>>* listGOToCheck);
  /// Whether the pointer lies inside the tap-to-play area, edges included.
  bool MouseOnEnterLevelRange() const override;
  /// The gun-shop button's object: off from a level's first shot until the next level load.
  void EnableSelectGunButton(bool enable) override;
  void EnableUnlimitedAmmoButton(bool enable);
  /// Unlimited ammunition for the rest of the level: SetUnlimitedAmmo, its display, the button gone.
  void SetUnlimitedAmmoState();
  /// Shows MESSAGE for DURATION seconds of game time; a new toast replaces the text and restarts the time.
  void ShowToast(float duration, const std::string& message);
  void UpdateCoinText(int coinsToShow);
  /// With a count (the shots left before a reload) the refill animation from there; without, every icon
  /// from the player's shots left.
  void UpdateBulletUI(std::optional<int> param);
  /// "LEVEL n" with the stored level number.
  void UpdateLevelText();
  void EnableUnlimitedAmmoStateUI(bool enable);
  /// Slides RECTTRANSFORM to anchored x -1300 (ISLEFT) or +1300 over 0.3 s, then switches it off.
  void MoveOut(RectTransform& rectTransform, bool isLeft);
  /// Switches RECTTRANSFORM on and slides it to STARTPOS over 0.3 s.
  void MoveIn(RectTransform& rectTransform, Vector2 startPos);
  /// Fades CANVASGROUP in (switched on first) or out (switched off at the end) over 0.3 s.
  void EnableByFade(CanvasGroup& canvasGroup, bool isVisible);

  void SettingsButtonOnClick();
  void UnlimitedAmmoButtonOnClick();
  void SelectGunButtonOnClick();
  void FreeCoinsButtonOnClick();

  /// True on the home face.
  bool isShowing() const override { return isShowing_; }
  void SetIsShowing(bool showing) { isShowing_ = showing; }
  /// The text of the title, also when there is no label to show it.
  const std::string& levelTitle() const { return levelTitle_; }
  /// Whether the gun-shop button is on.
  bool selectGunButtonEnabled() const { return selectGunButtonEnabled_; }

  // Set with the scene; every control may be missing, and is then skipped.
  /// One icon per shot of a full magazine, in order.
  std::vector<Ref<Image>> _bulletImages;
  std::shared_ptr<Sprite> normalBulletSprite;
  std::shared_ptr<Sprite> disableBulletSprite;
  Ref<Text> _levelText;
  /// The gun shop the gun-shop button opens.
  Ref<PopupBase> _gunButtonManager;
  /// The settings popup the settings button opens.
  Ref<PopupBase> settingPopup;
  Ref<EndLevelPanel> _endLevelPanel;
  Ref<PopupBase> _outOfBulletPopup;
  /// Controls over which a press must not aim or fire.
  std::vector<Ref<RectTransform>> UIElementToCheckNotShoot;
  /// Seconds a toast stays.
  float _toastDuration = 2.0f;
  Ref<SceneObject> toastGO;
  Ref<Text> toastText;
  RoutineHandle showToastCO;
  Ref<Text> coinsTextUI;
  Ref<RectTransform> settingsRect;
  Ref<Button> settingsButton;
  Ref<RectTransform> unlimitedAmmoRect;
  Ref<Button> unlimitedAmmoButton;
  Ref<RectTransform> selectGunRect;
  Ref<Button> selectGunButton;
  Ref<RectTransform> coinsPanelRect;
  Ref<RectTransform> freeCoinsRect;
  /// The in-level reload button; what it does belongs to the out-of-ammunition popup.
  Ref<RectTransform> reloadButtonIngameRect;
  Ref<Transform> reloadButtonIngameTransform;
  Ref<Button> freeCoinsButton;
  Ref<CanvasGroup> tutTextCanvasGroup;
  /// The tap-to-play area; only its rectangle matters.
  Ref<Button> tutTextButton;
  Ref<CanvasGroup> limitedAmmoCanvasGroup;
  Ref<CanvasGroup> unlimitedAmmoCanvasGroup;
  Vector2 settingsStartAnchorPos;
  Vector2 unlimitedAmmoStartAnchorPos;
  Vector2 coinsPanelStartAnchorPos;
  Vector2 selectGunStartAnchorPos;
  Vector2 freeCoinsStartAnchorPos;
  Vector2 reloadButtonStartAnchorPos;
  /// The video badge on the reload button: from level 2 the reload costs a video.
  Ref<Image> videoIconReloadButton;
  /// The tap-to-play area in screen pixels, for a screen built without its tap-to-play button.
  Rect enterLevelArea;
  /// The way to rewarded videos; without it the two video buttons only say that no video is available.
  RewardedVideoRequest rewardedVideos;

 private:
  void HandleEventPlayerReloadBullet(const EventParam& param);
  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventLoadLevel(const EventParam& param);
  void HandleEventShowToast(const EventParam& param);
  void HandleEventIncreaseCoins(const EventParam& param);
  void HandleEventPlayerShot(const EventParam& param);
  void HandleEventOutOfBullet(const EventParam& param);
  void HandleEventAllEnemiesDie(const EventParam& param);
  void ListenToEvents(bool listen);
  void AttachButtons(bool attach);
  static Routine ToastSteps(Ref<GamePlayUI> self, float duration, std::string message);
  static Routine RefillSteps(Ref<GamePlayUI> self, int currentBulletAmount);

  bool isShowing_ = false;
  bool selectGunButtonEnabled_ = true;
  std::string levelTitle_;
  std::vector<int> buttonListeners_;
  SubscriptionList subscriptions_;
};

/// Builds the gameplay screen on a canvas of its own under the popups: the
/// side panels of the home face, the level title and the ammunition icons at
/// the top, the reload button (parked), the tap-to-play area over
/// ENTERLEVELAREA (screen pixels) with its hint, and the toast on a canvas
/// over every popup. Built active, in the home face's layout; Init records it.
GamePlayUI* BuildGamePlayUI(Rect enterLevelArea, int magazineSize);

}  // namespace game
