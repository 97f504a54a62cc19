#pragma once

#include "core/event_param.h"
#include "platform/scene/component.h"

#include <string>

namespace game {

/// The popup that closes every level: after a win, the completed level and
/// its coins with continue; after a loss, try again. It counts as an open
/// popup while shown. The layout, fades, the double-reward and skip choices
/// (rewarded videos) and the interstitials after a choice arrive with the UI
/// and ads work.
class EndLevelPanel : public Component {
 public:
  GAME_COMPONENT(EndLevelPanel)

  /// Coins earned in the level; written by the coin reward.
  int coinsGetInLevel = 0;

  /// Sets up the content for a win or a loss and shows the panel.
  void ShowPopupEndLevel(bool isWin);
  /// Hides the panel; nothing when it is hidden.
  void HidePopup();
  /// Hides the panel and builds the level now in progress by the stored level number.
  void ContinueButtonOnClick();
  /// Hides the panel and plays the same level again.
  void TryAgainButtonOnClick();

  bool isShowing() const { return isShowing_; }
  bool isWin() const { return isWin_; }
  /// "LEVEL n" of the completed level, set by a win; a loss keeps it.
  const std::string& levelText() const { return levelText_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleEventResetDataLevel(const EventParam& param);

  bool isShowing_ = false;
  bool isWin_ = false;
  std::string levelText_;
};

}  // namespace game
