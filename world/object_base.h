#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/scene/component.h"

namespace game {

/// Every map object. While enabled it listens to ResetDataLevel and puts itself
/// back as it was initialised, then hides, so pooled objects serve every level.
class ObjectBase : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  /// Reset() then Enable(false).
  virtual void HandleEventResetDataLevel(const EventParam& param);
  /// Shows or hides the object; a hidden object is free for the pools.
  virtual void Enable(bool enable);
  virtual void Reset() = 0;

  /// The object takes part in the current level.
  bool isActive = false;

 protected:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
