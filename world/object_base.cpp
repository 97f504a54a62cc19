/*
 * Couples a map object to the level's reset event: enabling subscribes it, disabling unsubscribes
 * it. The event handler calls virtual methods, so each kind restores its own state before its own
 * hiding runs.
 */
#include "world/object_base.h"

#include "core/event_dispatcher.h"

namespace game {

void ObjectBase::OnEnable() {
  EventDispatcherExtension::RegisterListener(
      this, EventID::ResetDataLevel, EventCallback::Bind<ObjectBase>(this, &ObjectBase::HandleEventResetDataLevel));
}

void ObjectBase::OnDisable() {
  EventDispatcherExtension::RemoveListener(
      this, EventID::ResetDataLevel, EventCallback::Bind<ObjectBase>(this, &ObjectBase::HandleEventResetDataLevel));
}

void ObjectBase::HandleEventResetDataLevel(const EventParam& /*param*/) {
  Reset();
  Enable(false);
}

void ObjectBase::Enable(bool enable) { isActive = enable; }

}  // namespace game
