/*
 * Ties a map object's subscription to its enabled time; on a level reset the object is restored
 * first, then marked free.
 */
#include "world/object_base.h"

#include "core/event_dispatcher.h"

namespace game {

void ObjectBase::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &ObjectBase::HandleEventResetDataLevel);
}

void ObjectBase::OnDisable() { subscriptions_.RemoveAll(); }

void ObjectBase::HandleEventResetDataLevel(const EventParam& /*param*/) {
  Reset();
  Enable(false);
}

void ObjectBase::Enable(bool enable) { isActive = enable; }

}  // namespace game
