/*
 * Runs the in-game screen by reacting to bus events and button clicks. Init records where the side
 * panels rest, and BackToMainScreen and EnterGamePlayScreen then slide them between those points
 * and the screen edges, so Init has to come first. Events posted elsewhere drive the ammunition
 * icons, coin label, level title, toast and reload button, while clicks open popups or ask for a
 * rewarded video. Slides, fades, toasts and refills outlive the call that starts them, so their
 * callbacks and routines hold a Ref and test it before touching the screen.
 */
#include "ui/game_play_ui.h"

#include "core/const.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/scene/component_extension.h"
#include "platform/scene/input.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_tweens.h"
#include "shooting/player/player.h"
#include "shooting/player/player_resources_controller.h"
#include "ui/button_bindings.h"
#include "ui/common_functions.h"
#include "ui/end_level_panel.h"
#include "ui/popup_base.h"

#include <string>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(GamePlayUI)

namespace {

// Anchored x of a panel slid off the screen, to either side.
constexpr float OFF_SCREEN_X = 1300.0f;
// Anchored x at which the reload button waits for the first shot.
constexpr float RELOAD_PARKED_X = 2000.0f;
// Positions closer than this count as the same.
constexpr float SAME_POSITION_SQR_DISTANCE = 1e-10f;
// The refill redraws one icon per step.
constexpr int REFILL_STEP_MILLISECONDS = 250;
// 250 ms / 1000 gives 0.25 s, so the wait between icons and the pause in shooting come from one
// number and cannot drift apart.
constexpr float REFILL_STEP_SECONDS = static_cast<float>(REFILL_STEP_MILLISECONDS) / 1000.0f;
constexpr float REFILL_ICON_SCALE = 2.0f;
// Real seconds after the last shot before the reload button asks for attention.
constexpr float OUT_OF_BULLET_PULSE_DELAY = 1.0f;

void PlaySound(SoundName sound) {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(sound, false, false);
}

// Compares against two opposite corners, which is exact only for a rectangle that is not rotated
// and whose world corners are in the same units as the pointer's pixels.
bool Contains(const RectTransform& rect, Vector2 pointer) {
  // Corners in world space: lower-left first, upper-right third; the bounds count as inside.
  const auto corners = rect.GetWorldCorners();
  return pointer.x >= corners[0].x && pointer.x <= corners[2].x && pointer.y >= corners[0].y &&
         pointer.y <= corners[2].y;
}

}  // namespace

void GamePlayUI::OnAwake() { PlayerScreen::Register(*this); }

void GamePlayUI::Start() { UpdateCoinText(static_cast<int>(UserData::CoinsNumber())); }

void GamePlayUI::OnEnable() {
  AttachButtons(true);
  ListenToEvents(true);
}

void GamePlayUI::OnDisable() {
  AttachButtons(false);
  ListenToEvents(false);
}

// Registration follows the enabled state: a disabled screen hears nothing, and events posted
// meanwhile are not replayed when it is enabled again.
void GamePlayUI::ListenToEvents(bool listen) {
  if (!listen) {
    subscriptions_.RemoveAll();
    return;
  }
  subscriptions_.Register(this, EventID::PlayerReloadBullet, &GamePlayUI::HandleEventPlayerReloadBullet);
  subscriptions_.Register(this, EventID::ResetDataLevel, &GamePlayUI::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::LoadLevel, &GamePlayUI::HandleEventLoadLevel);
  subscriptions_.Register(this, EventID::ShowToast, &GamePlayUI::HandleEventShowToast);
  subscriptions_.Register(this, EventID::IncreaseCoins, &GamePlayUI::HandleEventIncreaseCoins);
  subscriptions_.Register(this, EventID::PlayerShot, &GamePlayUI::HandleEventPlayerShot);
  subscriptions_.Register(this, EventID::OutOfBullet, &GamePlayUI::HandleEventOutOfBullet);
  subscriptions_.Register(this, EventID::AllEnemiesDie, &GamePlayUI::HandleEventAllEnemiesDie);
}

// One table serves both directions, so a button added here is detached as well as attached.
void GamePlayUI::AttachButtons(bool attach) {
  const ButtonBinding<GamePlayUI> bindings[] = {
      {&settingsButton, &GamePlayUI::SettingsButtonOnClick},
      {&unlimitedAmmoButton, &GamePlayUI::UnlimitedAmmoButtonOnClick},
      {&selectGunButton, &GamePlayUI::SelectGunButtonOnClick},
      {&freeCoinsButton, &GamePlayUI::FreeCoinsButtonOnClick},
  };
  AttachButtonBindings(*this, bindings, attach, buttonListeners_);
}

// Must run while the panels still stand in their home layout, before any slide. A second call
// would record the reload button's parked x of 2000 as its home, and the button would then never
// come into view.
void GamePlayUI::Init() {
  if (settingsRect) settingsStartAnchorPos = settingsRect->anchoredPosition();
  if (unlimitedAmmoRect) unlimitedAmmoStartAnchorPos = unlimitedAmmoRect->anchoredPosition();
  if (coinsPanelRect) coinsPanelStartAnchorPos = coinsPanelRect->anchoredPosition();
  if (selectGunRect) selectGunStartAnchorPos = selectGunRect->anchoredPosition();
  if (freeCoinsRect) freeCoinsStartAnchorPos = freeCoinsRect->anchoredPosition();
  if (reloadButtonIngameRect) {
    reloadButtonStartAnchorPos = reloadButtonIngameRect->anchoredPosition();
    // The parked button takes the height of the unlimited ammunition panel when there is one,
    // otherwise its own. Its recorded home is unaffected, so MoveIn corrects the height along with
    // x.
    const float height = unlimitedAmmoRect ? unlimitedAmmoRect->anchoredPosition().y : reloadButtonStartAnchorPos.y;
    reloadButtonIngameRect->SetAnchoredPosition({RELOAD_PARKED_X, height});
  }
}

void GamePlayUI::BackToMainScreen() {
  if (settingsRect) MoveIn(*settingsRect, settingsStartAnchorPos);
  if (unlimitedAmmoRect) MoveIn(*unlimitedAmmoRect, unlimitedAmmoStartAnchorPos);
  if (tutTextCanvasGroup) {
    // EnterGamePlayScreen shrinks the hint to zero, so the fade alone would bring back something
    // invisible.
    tutTextCanvasGroup->transform().SetLocalScale(Vector3::one());
    EnableByFade(*tutTextCanvasGroup, true);
  }
  if (coinsPanelRect) MoveIn(*coinsPanelRect, coinsPanelStartAnchorPos);
  if (selectGunRect) MoveIn(*selectGunRect, selectGunStartAnchorPos);
  if (freeCoinsRect) MoveIn(*freeCoinsRect, freeCoinsStartAnchorPos);
  if (reloadButtonIngameRect) MoveOut(*reloadButtonIngameRect, false);
  isShowing_ = true;
}

// The reload button is left alone here; the first PlayerShot event brings it in. isShowing_
// changes at once, while the panels are still sliding.
void GamePlayUI::EnterGamePlayScreen() {
  if (settingsRect) MoveOut(*settingsRect, true);
  if (unlimitedAmmoRect) MoveOut(*unlimitedAmmoRect, true);
  if (tutTextCanvasGroup) {
    tutTextCanvasGroup->transform().SetLocalScale(Vector3::zero());
    EnableByFade(*tutTextCanvasGroup, false);
  }
  if (coinsPanelRect) MoveOut(*coinsPanelRect, false);
  if (selectGunRect) MoveOut(*selectGunRect, false);
  if (freeCoinsRect) MoveOut(*freeCoinsRect, false);
  isShowing_ = false;
}

bool GamePlayUI::IsMouseNotOnUIElements() const { return IsMouseNotOnUIElements(&UIElementToCheckNotShoot); }

bool GamePlayUI::IsMouseNotOnUIElements(const std::vector<Ref<RectTransform>>* listGOToCheck) {
  if (!listGOToCheck) return true;
  const Vector2 pointer = Input::mousePosition();
  for (const Ref<RectTransform>& element : *listGOToCheck) {
    // Only the corners count, not whether the element is active: a panel stops blocking presses
    // because it has slid away, not because it was switched off.
    if (const RectTransform* rect = element.Get(); rect && Contains(*rect, pointer)) return false;
  }
  return true;
}

bool GamePlayUI::MouseOnEnterLevelRange() const {
  const Vector2 pointer = Input::mousePosition();
  if (const Button* area = tutTextButton.Get()) {
    // transform() yields the base type, and only a RectTransform has corners. Without the button,
    // or with a plain transform, the fixed area below decides.
    if (const auto* rect = dynamic_cast<const RectTransform*>(&area->transform())) return Contains(*rect, pointer);
  }
  return enterLevelArea.Contains(pointer);
}

void GamePlayUI::EnableSelectGunButton(bool enable) {
  // Recorded even when there is no button, so selectGunButtonEnabled() still answers correctly.
  selectGunButtonEnabled_ = enable;
  if (selectGunButton) selectGunButton->gameObject().SetActive(enable);
}

void GamePlayUI::EnableUnlimitedAmmoButton(bool enable) {
  if (unlimitedAmmoButton) unlimitedAmmoButton->gameObject().SetActive(enable);
}

// The display lasts until ResetDataLevel restores the limited one; the button returns with
// LoadLevel.
void GamePlayUI::SetUnlimitedAmmoState() {
  EventDispatcherExtension::PostEvent(this, EventID::SetUnlimitedAmmo);
  EnableUnlimitedAmmoStateUI(true);
  EnableUnlimitedAmmoButton(false);
}

void GamePlayUI::ShowToast(float duration, const std::string& message) {
  // The earlier routine would otherwise hide the new toast on its own schedule. With 2 s toasts at
  // 0 s and 1.5 s, the second would vanish at 2 s instead of 3.5 s.
  if (showToastCO) StopCoroutine(showToastCO);
  showToastCO = StartCoroutine(ToastSteps(this, duration, message));
}

// The message is taken by value because the routine can outlive the caller's string.
Routine GamePlayUI::ToastSteps(Ref<GamePlayUI> self, float duration, std::string message) {
  if (self->toastGO) self->toastGO->SetActive(true);
  if (self->toastText) self->toastText->text = message;
  co_await WaitForSeconds(duration);
  // The screen may have been destroyed during the wait.
  if (!self) co_return;
  if (self->toastGO) self->toastGO->SetActive(false);
  self->showToastCO = {};
}

void GamePlayUI::UpdateCoinText(int coinsToShow) {
  if (coinsTextUI) coinsTextUI->text = std::to_string(coinsToShow);
}

void GamePlayUI::UpdateBulletUI(std::optional<int> param) {
  if (param) {
    Async::Run(RefillSteps(this, *param));
    return;
  }
  const GameManager* gameManager = GameManager::instance();
  const Player* player = gameManager ? gameManager->_player.Get() : nullptr;
  // Without a player the magazine counts as full, so no icon is greyed. With 6 icons and 4 shots
  // left, icons 0 to 3 are normal and 4 and 5 disabled.
  const int shotsLeft = player ? player->currentBulletAmount : static_cast<int>(_bulletImages.size());
  for (std::size_t i = 0; i < _bulletImages.size(); ++i) {
    if (Image* icon = _bulletImages[i].Get()) {
      icon->sprite = static_cast<int>(i) < shotsLeft ? normalBulletSprite : disableBulletSprite;
    }
  }
}

Routine GamePlayUI::RefillSteps(Ref<GamePlayUI> self, int currentBulletAmount) {
  // No shot while the icons fill: the pause lasts as long as the whole animation.
  if (GameManager* gameManager = GameManager::instance()) {
    // Counted over all icons, whatever the starting point: with 6 icons the pause is 1500 ms, even
    // if 2 shots were left and only icons 2 to 5 refill, which takes 1000 ms.
    gameManager->StopPlayingForAWhile(static_cast<int>(self->_bulletImages.size()) * REFILL_STEP_MILLISECONDS);
  }
  // A negative count starts at icon 0 rather than indexing before the vector. The loop condition
  // tests self again after each wait, before the icons are read.
  for (int i = std::max(0, currentBulletAmount); self && i < static_cast<int>(self->_bulletImages.size()); ++i) {
    if (Image* icon = self->_bulletImages[static_cast<std::size_t>(i)].Get()) {
      icon->sprite = self->normalBulletSprite;
      icon->transform().SetLocalScale(Vector3::one() * REFILL_ICON_SCALE);
      // The icon pops to double size and shrinks back within its own step, so it has settled when
      // the next one starts.
      Tweens::DOScale(icon->transform(), 1.0f, REFILL_STEP_SECONDS);
    }
    PlaySound(SoundName::ChangeGunSound);
    co_await WaitForSeconds(REFILL_STEP_SECONDS);
  }
}

void GamePlayUI::UpdateLevelText() {
  levelTitle_ = "LEVEL " + std::to_string(UserData::LevelNumber());
  if (_levelText) _levelText->text = levelTitle_;
}

// Switches by alpha alone; both groups stay active.
void GamePlayUI::EnableUnlimitedAmmoStateUI(bool enable) {
  if (limitedAmmoCanvasGroup) limitedAmmoCanvasGroup->alpha = enable ? 0.0f : 1.0f;
  if (unlimitedAmmoCanvasGroup) unlimitedAmmoCanvasGroup->alpha = enable ? 1.0f : 0.0f;
}

void GamePlayUI::MoveOut(RectTransform& rectTransform, bool isLeft) {
  // A slide still running would end somewhere else, or switch the panel off after it came back.
  Tweens::Kill(&rectTransform);
  Ref<RectTransform> rect(rectTransform);
  // Only x is animated, so the panel keeps its height on the way out. The callback holds a Ref
  // because the panel may be gone before the slide ends.
  UiTweens::DOAnchorPosX(rectTransform, isLeft ? -OFF_SCREEN_X : OFF_SCREEN_X, Const::PANEL_SLIDE_SPEED)
      .SetEase(Ease::InQuad)
      .OnComplete([rect] {
        if (rect) rect->gameObject().SetActive(false);
      });
}

void GamePlayUI::MoveIn(RectTransform& rectTransform, Vector2 startPos) {
  Tweens::Kill(&rectTransform);
  // MoveOut left the object switched off, so it has to be active again for the slide to be seen.
  rectTransform.gameObject().SetActive(true);
  UiTweens::DOAnchorPos(rectTransform, startPos, Const::PANEL_SLIDE_SPEED).SetEase(Ease::OutQuad);
}

void GamePlayUI::EnableByFade(CanvasGroup& canvasGroup, bool isVisible) {
  Tweens::Kill(&canvasGroup);
  if (isVisible) canvasGroup.gameObject().SetActive(true);
  Ref<CanvasGroup> group(canvasGroup);
  Tween fade = UiTweens::DOFade(canvasGroup, isVisible ? 1.0f : 0.0f, Const::PANEL_SLIDE_SPEED);
  // Set at once rather than at the end of the fade, so a group on its way out no longer catches
  // presses.
  canvasGroup.blocksRaycasts = isVisible;
  if (!isVisible) {
    fade.OnComplete([group] {
      if (group) group->gameObject().SetActive(false);
    });
  }
}

void GamePlayUI::SettingsButtonOnClick() {
  if (settingPopup) settingPopup->ShowPopup();
  PlaySound(SoundName::ButtonClick);
}

void GamePlayUI::UnlimitedAmmoButtonOnClick() {
  PlaySound(SoundName::ButtonClick);
  // The video may end after this screen is gone, so the reward is applied through a Ref. Nothing
  // is granted before the callback runs.
  Ref<GamePlayUI> self(this);
  AskRewardedVideo(rewardedVideos, this, "UnlimitedAmmo", [self] {
    if (self) self->SetUnlimitedAmmoState();
  });
}

void GamePlayUI::SelectGunButtonOnClick() {
  if (_gunButtonManager) _gunButtonManager->ShowPopup();
  PlaySound(SoundName::ButtonClick);
}

void GamePlayUI::FreeCoinsButtonOnClick() {
  AskRewardedVideo(rewardedVideos, this, "FreeDollar", [] {
    if (PlayerResourcesController* resources = PlayerResourcesController::instance()) resources->PlayerGetFreeCoins();
  });
}

void GamePlayUI::HandleEventPlayerReloadBullet(const EventParam& param) {
  // The pointer form of any_cast gives null for another type, so an event without an int payload
  // is ignored rather than throwing.
  if (const int* shotsLeft = std::any_cast<int>(&param)) UpdateBulletUI(*shotsLeft);
}

void GamePlayUI::HandleEventResetDataLevel(const EventParam&) {
  for (const Ref<Image>& icon : _bulletImages) {
    if (icon) icon->sprite = normalBulletSprite;
  }
  EnableUnlimitedAmmoStateUI(false);
  if (reloadButtonIngameRect) {
    // Its pulse would go on scaling it.
    Tweens::Kill(static_cast<Transform*>(reloadButtonIngameRect.Get()));
    reloadButtonIngameRect->SetLocalScale(Vector3::one());
  }
}

void GamePlayUI::HandleEventLoadLevel(const EventParam&) {
  UpdateLevelText();
  EnableSelectGunButton(true);
  EnableUnlimitedAmmoButton(true);
  // At level 1 the badge is off; from level 2 it is on.
  if (videoIconReloadButton) videoIconReloadButton->gameObject().SetActive(UserData::LevelNumber() > 1);
}

void GamePlayUI::HandleEventShowToast(const EventParam& param) {
  // The payload must be a std::string; a plain character literal does not match and shows nothing.
  if (const std::string* text = std::any_cast<std::string>(&param)) ShowToast(_toastDuration, *text);
}

void GamePlayUI::HandleEventIncreaseCoins(const EventParam& param) {
  if (const int* total = std::any_cast<int>(&param)) UpdateCoinText(*total);
}

void GamePlayUI::HandleEventPlayerShot(const EventParam&) {
  if (RectTransform* reload = reloadButtonIngameRect.Get()) {
    // True while the button is parked, off screen or still sliding in, so a shot during the slide
    // restarts it from where it is. Once home the distance is 0 and later shots only redraw the
    // icons. The limit is squared: 1e-10 means 0.00001 units.
    if ((reload->anchoredPosition() - reloadButtonStartAnchorPos).SqrMagnitude() > SAME_POSITION_SQR_DISTANCE) {
      MoveIn(*reload, reloadButtonStartAnchorPos);
      CommonFunctions::ScalingSometimes(*reload);
    }
  }
  UpdateBulletUI(std::nullopt);
}

void GamePlayUI::HandleEventOutOfBullet(const EventParam&) {
  Ref<GamePlayUI> self(this);
  ComponentExtension::CallWithDelay(*this, OUT_OF_BULLET_PULSE_DELAY, [self] {
    if (self && self->reloadButtonIngameRect) CommonFunctions::ScalingSometimes(*self->reloadButtonIngameRect);
  });
}

void GamePlayUI::HandleEventAllEnemiesDie(const EventParam&) {
  // The slide ends by switching the button off; MoveIn switches it on again at the first shot of
  // the next level.
  if (reloadButtonIngameRect) MoveOut(*reloadButtonIngameRect, false);
}

}  // namespace game
