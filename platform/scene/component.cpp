/*
 * Forwards a component's queries to its owning object, and its lifecycle and coroutine requests to
 * the engine.
 */
#include "platform/scene/component.h"

#include "platform/base/log.h"
#include "platform/scene/detail/engine_lifecycle.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace game {

// Of Component's own members only the enabled flag is taken from the source, not its owner or live
// state.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

// Needs an owner: owner_ is used unchecked here, as in the two accessors below.
Transform& Component::transform() const { return owner_->transform(); }

const std::string& Component::tag() const { return owner_->tag(); }

bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag above is stored even when the component cannot change its live state now.
  if (!owner_ || destroyed_ || !awoken_ || !owner_->activeInHierarchy()) return;
  if (enabled != live_) detail::CurrentLifecycle().SetComponentLive(*this, enabled);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!live_) {
    Log::Warning("routine not started: " + name() + " is not active and enabled");
    return {};
  }
  // Registered under this component, the key by which StopAllCoroutines stops its routines.
  return Engine::Current().routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  if (handle) Engine::Current().routines().Stop(handle);
}

void Component::StopAllCoroutines() { Engine::Current().routines().StopAll(this); }

}  // namespace game
