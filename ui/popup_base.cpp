/*
 * Shows and hides a popup by fading its canvas group and switching its element container, and
 * posts ShowPopup with each change. _isShowing turns away a repeated show or hide, while shows_
 * goes up on shows and hides alike, so that a delayed fade can tell whether it is still wanted.
 * QueueShowPopup leads through a wait and a last question to ShowWithDelayedFade, which counts the
 * popup as open first and fades it in later.
 */
#include "ui/popup_base.h"

#include "core/const.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "feedback/audio_manager.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/ui_tweens.h"

#include <utility>

namespace game {

GAME_COMPONENT_IMPL(PopupBase)

namespace {

// Fades are found by the group they run on, so this drops one in either direction before a new one
// starts.
void KillFades(CanvasGroup& group) {
  if (TweenSystem* tweens = TweenSystem::Current()) tweens->Kill(&group);
}

}  // namespace

void PopupBase::OnEnable() {
  if (!xButton) return;
  Ref<PopupBase> self(this);
  xButtonListener_ = xButton->onClick.AddListener([self] {
    if (self) self->CloseButtonOnClick();
  });
}

void PopupBase::OnDisable() {
  if (xButton) xButton->onClick.RemoveListener(xButtonListener_);
  xButtonListener_ = 0;
}

void PopupBase::ShowPopup() {
  if (_isShowing) return;
  ++shows_;
  EnableChildObjects(true);
  if (canvasGroup) {
    KillFades(*canvasGroup);
    UiTweens::DOFade(*canvasGroup, 1.0f, Const::PANEL_SLIDE_SPEED);
    canvasGroup->blocksRaycasts = true;
  }
  EventDispatcherExtension::PostEvent(this, EventID::ShowPopup, true);
  _isShowing = true;
}

void PopupBase::CloseButtonOnClick() {
  HidePopup();
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::ButtonClick, false, false);
}

void PopupBase::HidePopup(std::function<void()> callbackFadeDone) {
  if (!_isShowing) return;
  ++shows_;
  if (canvasGroup) {
    KillFades(*canvasGroup);
    // The popup is tested only after the callback has run, because the callback may itself have
    // destroyed it. A show that comes during the fade drops the fade and the callback with it.
    Ref<PopupBase> self(this);
    UiTweens::DOFade(*canvasGroup, 0.0f, Const::PANEL_SLIDE_SPEED)
        .OnComplete([self, callback = std::move(callbackFadeDone)] {
          if (callback) callback();
          if (self) self->EnableChildObjects(false);
        });
    canvasGroup->blocksRaycasts = false;
  } else {
    // Nothing to fade: the hide is over at once.
    if (callbackFadeDone) callbackFadeDone();
    EnableChildObjects(false);
  }
  EventDispatcherExtension::PostEvent(this, EventID::ShowPopup, false);
  _isShowing = false;
}

void PopupBase::EnableChildObjects(bool enable) {
  if (allElementContainer) allElementContainer->SetActive(enable);
}

void PopupBase::QueueShowPopup(float fadeDelaySeconds, std::function<bool()> shouldShow) {
  if (!opensOnItsOwn) return;
  if (queuedShow_) StopCoroutine(queuedShow_);
  queuedShow_ = StartCoroutine(QueuedShowSteps(this, fadeDelaySeconds, std::move(shouldShow)));
}

// Without a game manager the wait ends at once, and an empty SHOULDSHOW counts as agreement.
Routine PopupBase::QueuedShowSteps(Ref<PopupBase> self, float fadeDelaySeconds, std::function<bool()> shouldShow) {
  // Never over another popup: the decision is taken only once the screen is free.
  co_await WaitUntil([] {
    const GameManager* gameManager = GameManager::instance();
    return !gameManager || !gameManager->hasPopupShowing();
  });
  if (!self) co_return;
  self->queuedShow_ = {};
  if (shouldShow && !shouldShow()) co_return;
  self->ShowWithDelayedFade(fadeDelaySeconds);
}

void PopupBase::ShowWithDelayedFade(float fadeDelaySeconds) {
  if (_isShowing) return;
  ++shows_;
  EventDispatcherExtension::PostEvent(this, EventID::ShowPopup, true);
  _isShowing = true;
  EnableChildObjects(true);
  if (!canvasGroup) return;
  // Counted as open and drawn from its current alpha, but not yet catching taps.
  KillFades(*canvasGroup);
  // The count goes along as a token: if this show makes it 5, a hide makes it 6, and the routine,
  // still holding 5, ends without fading anything in.
  StartCoroutine(DelayedFadeSteps(this, fadeDelaySeconds, shows_));
}

Routine PopupBase::DelayedFadeSteps(Ref<PopupBase> self, float fadeDelaySeconds, std::uint64_t show) {
  co_await WaitForSecondsRealtime(fadeDelaySeconds);
  if (!self || self->shows_ != show || !self->canvasGroup) co_return;
  UiTweens::DOFade(*self->canvasGroup, 1.0f, Const::PANEL_SLIDE_SPEED);
  self->canvasGroup->blocksRaycasts = true;
}

}  // namespace game
