#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <memory>
#include <vector>

namespace game {

struct Sprite;
class SpriteRenderer;

/// Gives every newly loaded level a backdrop picture chosen at random.
class BackGroundManager : public Component {
 public:
  GAME_COMPONENT(BackGroundManager)

  /// The candidate backdrops; set with the scene.
  std::vector<std::shared_ptr<Sprite>> bgSprites;
  /// Shows the chosen backdrop; set with the scene.
  Ref<SpriteRenderer> backgroundImage;

  void OnEnable() override;
  void OnDisable() override;

  /// Shows a uniformly random picture of bgSprites; the same one may come twice in a row.
  void ChangeBackgroundRandom();
  void HandleEventLoadLevel(const EventParam& param);

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
