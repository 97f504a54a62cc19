#pragma once

#include "core/subscription_list.h"
#include "platform/scene/routine.h"
#include "ui/popup_base.h"

#include <functional>

namespace game {

/// Counts the seconds of play in which the screen is not touched; after intervalShow of them it shows this
/// popup, which holds play until the player closes it. Holding a finger down keeps the count full. The count
/// starts when play starts and again when the popup closes.
class ScreenSleepChecker : public PopupBase {
 public:
  GAME_COMPONENT(ScreenSleepChecker)
  /// Milliseconds play is held after the popup closes, so the closing touch fires no shot.
  static constexpr int CLOSE_HOLD_MILLISECONDS = 100;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Shows only while the game is playing and no other popup is open.
  void ShowPopup() override;
  /// Hides, starts a new count and holds play for CLOSE_HOLD_MILLISECONDS.
  void HidePopup(std::function<void()> callbackFadeDone = {}) override;
  /// Starts a new count from intervalShow.
  void CheckUserInteractWithScreen();
  void ResetCachedIntervalTime();

  void HandleEventStartLevel(const EventParam& param);

  /// Seconds without a touch before the popup shows; set with the scene.
  float intervalShow = 60.0f;
  /// Seconds left in the running count.
  float cachedIntervalShow = 0.0f;

 private:
  static Routine Countdown(Ref<ScreenSleepChecker> self);

  RoutineHandle showCheckerCO;
  SubscriptionList subscriptions_;
};

}  // namespace game
