#pragma once

#include "core/event_param.h"
#include "core/singleton_component.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "shooting/player/player_views.h"
#include "util/rect.h"

#include <string>
#include <vector>

namespace game {

class RectTransform;

/// The gameplay screen; exists once in the gameplay scene. It has two faces:
/// home (after every level load, waiting for the tap on its tap-to-play
/// area) and play. Today it keeps the face, the level title and the
/// tap-to-play area; the panels, their slides and the toasts arrive with the UI work.
class GamePlayUI : public SingletonComponent<GamePlayUI>, public PlayerScreen {
 public:
  GAME_COMPONENT(GamePlayUI)

  /// The tap-to-play area in screen pixels (origin bottom-left); set with the scene.
  Rect enterLevelArea;

  /// Called by UIManager::InitUI.
  void Init();
  /// Switches to the home face.
  void BackToMainScreen();
  /// Switches to the play face.
  void EnterGamePlayScreen();
  /// Whether the pointer lies inside the tap-to-play area, edges included.
  bool MouseOnEnterLevelRange() const override;
  /// True unless the pointer lies on one of UIElementToCheckNotShoot (edges included), so a press on a control
  /// neither aims nor fires.
  bool IsMouseNotOnUIElements() const override;
  /// As above for LISTGOTOCHECK; a missing list, and elements that no longer exist, hold no pointer.
  static bool IsMouseNotOnUIElements(const std::vector<Ref<RectTransform>>* listGOToCheck);
  /// The gun-shop button's state: off from a level's first shot until the next level load.
  void EnableSelectGunButton(bool enable) override;
  bool selectGunButtonEnabled() const { return selectGunButtonEnabled_; }

  /// Controls over which a press must not aim or fire; set by the screen that shows them.
  std::vector<Ref<RectTransform>> UIElementToCheckNotShoot;

  /// True on the home face.
  bool isShowing() const override { return isShowing_; }
  /// "LEVEL n" with the stored level number, brought up to date on every level load.
  const std::string& levelTitle() const { return levelTitle_; }

  /// Registers as the player's screen.
  void OnAwake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleEventLoadLevel(const EventParam& param);
  void UpdateLevelText();

  bool isShowing_ = false;
  bool selectGunButtonEnabled_ = true;
  std::string levelTitle_;

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
