/*
 * Swaps the backdrop's sprite for a random one whenever a LoadLevel event arrives, listening only
 * while the component is enabled.
 */
#include "presentation/back_ground_manager.h"

#include "core/event_dispatcher.h"
#include "platform/base/random.h"
#include "platform/render/sprite_renderer.h"

namespace game {

GAME_COMPONENT_IMPL(BackGroundManager)

void BackGroundManager::OnEnable() {
  subscriptions_.Register(this, EventID::LoadLevel, &BackGroundManager::HandleEventLoadLevel);
}

void BackGroundManager::OnDisable() { subscriptions_.RemoveAll(); }

void BackGroundManager::ChangeBackgroundRandom() {
  // An empty list offers no index to draw, so the current backdrop stays.
  if (!backgroundImage || bgSprites.empty()) return;
  backgroundImage->sprite = bgSprites[static_cast<std::size_t>(Random::Range(0, static_cast<int>(bgSprites.size())))];
}

void BackGroundManager::HandleEventLoadLevel(const EventParam&) { ChangeBackgroundRandom(); }

}  // namespace game
