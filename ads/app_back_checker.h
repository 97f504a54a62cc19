#pragma once

#include "platform/scene/component.h"

#include <atomic>

namespace game {

/// Why the app last left the foreground.
enum class AppBackgroundState {
  None = 0,
  /// Reserved; nothing sets it.
  AdsShowing = 1,
  /// An ad was asked for, so the next trip to the background belongs to the ad.
  Ads = 3,
};

/// Shows an interstitial when the player comes back to the app after leaving it for a while (the window
/// minimised or losing the focus, and back), unless the trip to the background was an ad's own: an ad asked
/// for sets State to Ads, and the return that follows puts it back to None 5 seconds later without an ad.
class AppBackChecker : public Component {
 public:
  GAME_COMPONENT(AppBackChecker)
  /// Real seconds after an ad's return before State is None again.
  static constexpr float STATE_RESET_SECONDS = 5.0f;

  void OnApplicationPause(bool appPause) override;

  /// At a return: the interstitial at AppBack when the player was away at least the pacing's timeInterval.
  void CheckTime();

  /// The return-from-background interstitial is on; set with the scene. Off, pause and resume do nothing.
  bool hasInterAppBack = true;
  /// None at start. Written by the ads controller on the main thread and by the reset after a return,
  /// whose delay may end on another thread.
  static inline std::atomic<AppBackgroundState> State{AppBackgroundState::None};

 private:
  /// Real seconds since the app started: when it was last paused, and last resumed (0 while paused).
  float _timeCheckOut = 0.0f;
  float _timeCheckIn = 0.0f;
};

}  // namespace game
