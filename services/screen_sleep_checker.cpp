/*
 * Runs an idle countdown during play and shows a popup when it reaches zero. A level start or the
 * closing of the popup starts the Countdown routine, a held touch refills the count in Update, and
 * both sides share cachedIntervalShow.
 */
#include "services/screen_sleep_checker.h"

#include "core/game_manager.h"
#include "platform/scene/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"

namespace game {

GAME_COMPONENT_IMPL(ScreenSleepChecker)

void ScreenSleepChecker::OnEnable() {
  PopupBase::OnEnable();
  subscriptions_.Register(this, EventID::StartLevel, &ScreenSleepChecker::HandleEventStartLevel);
}

void ScreenSleepChecker::OnDisable() {
  PopupBase::OnDisable();
  subscriptions_.RemoveAll();
}

// Runs each frame, so a finger held down refills the count faster than the routine's one-second
// steps can lower it.
void ScreenSleepChecker::Update() {
  if (Input::GetMouseButton(0)) cachedIntervalShow = intervalShow;
}

void ScreenSleepChecker::ShowPopup() {
  const GameManager* gameManager = GameManager::instance();
  if (!gameManager || !gameManager->isPlaying() || gameManager->hasPopupShowing()) return;
  PopupBase::ShowPopup();
}

void ScreenSleepChecker::HidePopup(std::function<void()> callbackFadeDone) {
  PopupBase::HidePopup(std::move(callbackFadeDone));
  CheckUserInteractWithScreen();
  if (GameManager* gameManager = GameManager::instance()) gameManager->StopPlayingForAWhile(CLOSE_HOLD_MILLISECONDS);
}

void ScreenSleepChecker::CheckUserInteractWithScreen() {
  cachedIntervalShow = intervalShow;
  // The old routine is stopped first; two running at once would each subtract from the same count
  // and halve the time.
  StopCoroutine(showCheckerCO);
  showCheckerCO = StartCoroutine(Countdown(Ref<ScreenSleepChecker>(this)));
}

// Refills a running count without restarting the routine; once the routine has ended, this alone
// does not start another.
void ScreenSleepChecker::ResetCachedIntervalTime() { cachedIntervalShow = intervalShow; }

void ScreenSleepChecker::HandleEventStartLevel(const EventParam&) { CheckUserInteractWithScreen(); }

// Holds a Ref and looks the component up after each wait, since it may be destroyed meanwhile.
// From 60 it takes 60 untouched waits; from 2.5 it takes three (1.5, 0.5, -0.5).
Routine ScreenSleepChecker::Countdown(Ref<ScreenSleepChecker> self) {
  for (;;) {
    ScreenSleepChecker* checker = self.Get();
    if (!checker) co_return;
    if (checker->cachedIntervalShow <= 0.0f) break;
    co_await WaitForSeconds(1.0f);
    if (ScreenSleepChecker* live = self.Get()) live->cachedIntervalShow -= 1.0f;
  }
  // Not shown now (play stopped, another popup open): no new count until play starts again or the popup closes.
  if (ScreenSleepChecker* checker = self.Get()) checker->ShowPopup();
}

}  // namespace game
