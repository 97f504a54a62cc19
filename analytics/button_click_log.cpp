/*
 * Ties a button's click event to the analytics for as long as the component is enabled.
 */
#include "analytics/button_click_log.h"

#include "analytics/game_analytics.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"

namespace game {

GAME_COMPONENT_IMPL(ButtonClickLog)

void ButtonClickLog::OnEnable() {
  // A button found here is kept for later enables.
  if (!button.Get()) button = gameObject().GetComponent<Button>();
  if (Button* b = button.Get()) listener_ = b->onClick.AddListener([this] { LogEventButtonClick(); });
}

void ButtonClickLog::OnDisable() {
  if (Button* b = button.Get(); b && listener_ != 0) b->onClick.RemoveListener(listener_);
  // Zero marks "not listening", so a second OnDisable removes nothing.
  listener_ = 0;
}

void ButtonClickLog::LogEventButtonClick() { GameAnalytics::LogEventButton(nameScreen, nameButton); }

}  // namespace game
