#pragma once

#include "platform/scene/routine.h"
#include "ui/popup_base.h"

#include <functional>

namespace game {

/// Checks every 5 seconds of game time whether the device reaches the internet (the ConnectivityProbe
/// provided with Services). From level number 5 on, a failed check covers the game with this popup and
/// the next successful one removes it; the first four levels can be played offline. The checks run from
/// the scene's first frame to its end, on every screen.
class InternetConnectionChecking : public PopupBase {
 public:
  GAME_COMPONENT(InternetConnectionChecking)
  /// Game seconds between the starts of two checks.
  static constexpr float CHECK_INTERVAL_SECONDS = 5.0f;
  /// The popup shows from the level number after this one.
  static constexpr int LAST_OFFLINE_LEVEL = 4;

  void Start() override;

  /// Shows the popup when the level number is above LAST_OFFLINE_LEVEL.
  void ShowPopupWithValidate();
  /// Starts one check; ACTION gets the answer. False when no check could be started.
  bool SendRequest2(std::function<void(bool)> action);
  /// What the last check to answer said.
  bool connected() const { return _connected; }

 private:
  static Routine CheckLoop(Ref<InternetConnectionChecking> self);
  void HandleAnswer(bool answer);

  bool _connected = false;
};

}  // namespace game
