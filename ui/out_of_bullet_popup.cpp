/*
 * Offers a way on when the last shot is gone and the level is still undecided. The OutOfBullet
 * event starts a timed wait; when it runs out, CheckSteps looks at the game as it then stands and
 * opens the popup only if the player is still stuck. The buttons then either refill, by posting
 * PlayerReloadBullet, or hide the popup and ask the game manager for the next level or a replay.
 * The play face's reload button uses the same refill without the popup being open.
 */
#include "ui/out_of_bullet_popup.h"

#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/art/art_kit.h"
#include "platform/base/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "platform/ui_toolkit/ui_elements.h"
#include "shooting/player/player.h"
#include "ui/button_bindings.h"
#include "ui/common_functions.h"
#include "ui/game_play_ui.h"
#include "ui/ui_look.h"

#include <string>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(OutOfBulletPopup)

namespace {

// Over the play face (10) and the end panel (20), under the offers that open after a level load (24 and up)
// and the toasts (45), so that "Video not available" shows over it.
constexpr int POPUP_SORTING_ORDER = 22;
// The refill pauses play this long, so that the tap on the button cannot also fire.
constexpr int TAP_PAUSE_MILLISECONDS = 100;
// Shared by both refills, so the video request does not tell them apart; the two different
// tracking events posted after the reward do.
constexpr const char* RELOAD_POSITION = "ReloadAmmo";

void PlaySound(SoundName sound) {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(sound, false, false);
}

// Both refill handlers call this first, even before the full-load test, because a tap that refills
// nothing could fire a shot just as well.
void PauseForTheTap() {
  if (GameManager* gameManager = GameManager::instance()) gameManager->StopPlayingForAWhile(TAP_PAUSE_MILLISECONDS);
}

}  // namespace

void OutOfBulletPopup::OnEnable() {
  PopupBase::OnEnable();
  AttachButtons(true);
  subscriptions_.Register(this, EventID::OutOfBullet, &OutOfBulletPopup::HandleEventOutOfBullet);
  subscriptions_.Register(this, EventID::ResetDataLevel, &OutOfBulletPopup::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::EndLevel, &OutOfBulletPopup::HandleEventEndLevel);
  subscriptions_.Register(this, EventID::LoadLevel, &OutOfBulletPopup::HandleEventLoadLevel);
}

void OutOfBulletPopup::OnDisable() {
  PopupBase::OnDisable();
  AttachButtons(false);
  subscriptions_.RemoveAll();
}

// One table serves both directions, so a button listed here is attached in OnEnable and detached
// in OnDisable. The table is read at that moment, so the buttons must be set before the component
// is enabled.
void OutOfBulletPopup::AttachButtons(bool attach) {
  const ButtonBinding<OutOfBulletPopup> bindings[] = {
      {&_reloadBulletButton, &OutOfBulletPopup::ReloadBulletButtonPanelOnClick},
      {&_reloadBulletInLevelButton, &OutOfBulletPopup::ReloadBulletButtonInGameOnClick},
      {&_skipLevelButton, &OutOfBulletPopup::SkipLevelButtonOnClick},
      {&_noThanksButton, &OutOfBulletPopup::NoThanksButtonOnClick},
  };
  AttachButtonBindings(*this, bindings, attach, buttonListeners_);
}

void OutOfBulletPopup::ShowPopup() {
  PopupBase::ShowPopup();
  if (noThanksCanvasGroup) CommonFunctions::DelayShowNoThanks(*noThanksCanvasGroup);
}

// With no player the answer is a full load rather than 0, so both refill handlers return early
// instead of asking for a video that would refill nobody.
int OutOfBulletPopup::ShotsLeft() {
  const GameManager* gameManager = GameManager::instance();
  const Player* player = gameManager ? gameManager->_player.Get() : nullptr;
  return player ? player->currentBulletAmount : FULL_LOAD;
}

void OutOfBulletPopup::ReloadBulletButtonPanelOnClick() {
  PauseForTheTap();
  PlaySound(SoundName::ButtonClick);
  const int shotsLeft = ShotsLeft();
  if (shotsLeft == FULL_LOAD) return;
  // The reward can arrive long after the tap, when the popup may be gone, so the callback holds a
  // Ref and tests it. The shot count is the one at the tap: with 1 shot left then, 1 is reported
  // even if the player's count has changed since.
  Ref<OutOfBulletPopup> self(this);
  AskRewardedVideo(rewardedVideos, this, RELOAD_POSITION, [self, shotsLeft] {
    if (!self) return;
    self->ReloadBulletActionCallback(shotsLeft);
    EventDispatcherExtension::PostEvent(self.Get(), EventID::TrackingPlayerReloadOutOfShot);
  });
}

void OutOfBulletPopup::ReloadBulletButtonInGameOnClick() {
  PauseForTheTap();
  PlaySound(SoundName::ButtonClick);
  // Ends the pulse that asked for attention.
  if (_reloadBulletInLevelButtonTransform) _reloadBulletInLevelButtonTransform->SetLocalScale(Vector3::one());
  const int shotsLeft = ShotsLeft();
  // The scale is reset before this test, so a tap with a full load also brings the button back to
  // its normal size.
  if (shotsLeft == FULL_LOAD) return;
  // The first level teaches the button: its refill is free.
  if (UserData::LevelNumber() < 2) {
    // Level 1 passes the test and level 2 already needs the video. A free refill posts no tracking
    // event.
    ReloadBulletActionCallback(shotsLeft);
    return;
  }
  Ref<OutOfBulletPopup> self(this);
  AskRewardedVideo(rewardedVideos, this, RELOAD_POSITION, [self, shotsLeft] {
    if (!self) return;
    self->ReloadBulletActionCallback(shotsLeft);
    EventDispatcherExtension::PostEvent(self.Get(), EventID::TrackingPlayerReloadIngame);
  });
}

// HidePopup posts ShowPopup(false) at once and lets the fade run on, so the popup no longer counts
// as open when the next level is asked for.
void OutOfBulletPopup::SkipLevelButtonOnClick() {
  PlaySound(SoundName::ButtonClick);
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) gameManager->LoadNextLevel();
}

void OutOfBulletPopup::NoThanksButtonOnClick() {
  PlaySound(SoundName::ButtonClick);
  HidePopup();
  if (GameManager* gameManager = GameManager::instance()) gameManager->ReplayLevel();
}

// Does not change the player itself: the refill is left to the listeners of PlayerReloadBullet,
// which carries the count from before it. After a refill from the play face with the popup closed,
// HidePopup does nothing.
void OutOfBulletPopup::ReloadBulletActionCallback(int currentBulletAmount) {
  Log::Info("out of ammunition: refilled from " + std::to_string(currentBulletAmount) + " shots");
  EventDispatcherExtension::PostEvent(this, EventID::PlayerReloadBullet, currentBulletAmount);
  HidePopup();
}

void OutOfBulletPopup::EnableReloadInLevelButton(bool enable) {
  if (_reloadBulletInLevelButton) _reloadBulletInLevelButton->interactable = enable;
}

// A wait already running is replaced, not joined by a second one: an event 4 s into a 6 s wait
// moves the check to 10 s after the first event.
void OutOfBulletPopup::WaitThenCheckAfterOutOfBullet(float delayWait) {
  StopCheck();
  waitBulletAffectCO = StartCoroutine(CheckSteps(this, delayWait));
}

// Static with a Ref parameter, because the routine outlives the call that starts it; the Ref lives
// in the routine's own frame and is tested after the wait. The conditions are read only then,
// since kills, a refill, a death or the level's end may have changed them meanwhile.
Routine OutOfBulletPopup::CheckSteps(Ref<OutOfBulletPopup> self, float delayWait) {
  co_await WaitForSeconds(delayWait);
  if (!self) co_return;
  // Cleared as soon as the wait is over, so that a later StopCheck does not try to stop a routine
  // that has moved on or finished.
  self->waitBulletAffectCO = {};
  const GameManager* gameManager = GameManager::instance();
  if (!gameManager || !gameManager->isPlaying()) co_return;
  const EnemyManager* enemies = self->_enemyManager.Get();
  // A missing enemy manager is treated like a level without enemies: the popup stays closed.
  // BuildOutOfBulletPopup does not set it, so it has to be assigned separately.
  if (!enemies || enemies->enemyAmount <= 0) co_return;
  const Player* player = gameManager->_player.Get();
  if (!player || player->isDie || player->currentBulletAmount > 0) co_return;
  PlaySound(SoundName::LoseSound);
  self->ShowPopup();
}

void OutOfBulletPopup::StopCheck() {
  if (waitBulletAffectCO) StopCoroutine(waitBulletAffectCO);
  waitBulletAffectCO = {};
}

void OutOfBulletPopup::HandleEventOutOfBullet(const EventParam&) { WaitThenCheckAfterOutOfBullet(CHECK_DELAY_SECONDS); }

// Without this, a wait begun before the reset could run out afterwards and judge the level's new
// state.
void OutOfBulletPopup::HandleEventResetDataLevel(const EventParam&) { StopCheck(); }

// The wait is not cancelled here; isPlaying() in CheckSteps turns it down if the level is still
// over when it runs out. The reload button stays off until the next LoadLevel.
void OutOfBulletPopup::HandleEventEndLevel(const EventParam&) {
  HidePopup();
  EnableReloadInLevelButton(false);
}

void OutOfBulletPopup::HandleEventLoadLevel(const EventParam&) { EnableReloadInLevelButton(true); }

// The look ------------------------------------------------------------------

OutOfBulletPopup* BuildOutOfBulletPopup(GamePlayUI& hud) {
  using namespace ui_look;
  SceneObject* root = SceneObject::Create("OutOfBulletPopup");
  // Built inactive: the popup wires its buttons when enabled, so it must be enabled with its references set.
  root->SetActive(false);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = POPUP_SORTING_ORDER;
  auto* rootGroup = root->AddComponent<CanvasGroup>();
  rootGroup->alpha = 0.0f;
  rootGroup->blocksRaycasts = false;
  auto* popup = root->AddComponent<OutOfBulletPopup>();
  popup->canvasGroup = rootGroup;

  // The dimmed level behind the board, and what catches taps meant for the popup.
  RectTransform* elements = Stretched("Elements", &root->transform());
  AddImage(*elements, nullptr, Color(0.04f, 0.06f, 0.16f, 0.6f));
  popup->allElementContainer = &elements->gameObject();

  RectTransform* board = Element("Board", elements, {0.5f, 0.5f}, {0, 60}, {900, 1000});
  art::AddSliced(*board, art::Panel(200, 200, 48, Color::FromBytes(255, 246, 226), Color::FromBytes(247, 216, 160),
                                    Color::FromBytes(120, 70, 36)));
  AddRibbon(board, Color::FromBytes(250, 140, 40), "OUT OF AMMO!");
  // The empty magazine: three spent shots.
  for (int i = 0; i < OutOfBulletPopup::FULL_LOAD; ++i) {
    // For i = 0, 1 and 2 the offsets are -150, 0 and 150, a row centred on the board; the i - 1
    // centres it only for a load of three.
    AddIcon(board, "SpentShot", art::IconKind::Bullet, {0.5f, 1.0f}, {static_cast<float>(i - 1) * 150.0f, -270}, 150,
            Color::FromBytes(150, 150, 165));
  }
  AddText(board, "Enemies are still standing!", {0.5f, 0.5f}, {0, 90}, {780, 90}, 56, Color::FromBytes(236, 86, 72));

  Button* reload = AddBigButton("ReloadButton", board, {0, 390}, {680, 180}, Color::FromBytes(96, 200, 70),
                                art::IconKind::Bullet, "REFILL");
  AddVideoBadge(&reload->transform(), 180);
  popup->_reloadBulletButton = reload;
  popup->_skipLevelButton = AddBigButton("SkipLevelButton", board, {0, 200}, {680, 150}, Color::FromBytes(70, 150, 240),
                                         art::IconKind::Skip, "SKIP LEVEL");

  RectTransform* noThanks = Element("NoThanksGroup", board, {0.5f, 0.0f}, {0, 60}, {420, 90});
  popup->noThanksCanvasGroup = noThanks->gameObject().AddComponent<CanvasGroup>();
  Text* noThanksText =
      AddText(noThanks, "No, thanks", {0.5f, 0.5f}, {0, 0}, {420, 90}, 52, Color::FromBytes(120, 90, 70));
  // A plain word, so the label itself takes the press.
  noThanksText->raycastTarget = true;
  auto* noThanksButton = noThanks->gameObject().AddComponent<Button>();
  noThanksButton->targetGraphic = noThanksText;
  popup->_noThanksButton = noThanksButton;

  // The play face's reload button is this popup's too.
  if (RectTransform* reloadInLevel = hud.reloadButtonIngameRect.Get()) {
    popup->_reloadBulletInLevelButton = reloadInLevel->gameObject().GetComponent<Button>();
    popup->_reloadBulletInLevelButtonTransform = static_cast<Transform*>(reloadInLevel);
  }
  hud._outOfBulletPopup = popup;

  // Only the container is off while the popup is hidden. The root stays active, because the
  // component must go on hearing OutOfBullet, running its wait and serving the play face's button.
  elements->gameObject().SetActive(false);
  root->SetActive(true);
  return popup;
}

}  // namespace game
