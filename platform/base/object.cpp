/*
 * Gives objects their ids and life tokens, and keeps a per-thread stack of clone contexts, linked
 * through previous_, whose scopes must nest.
 */
#include "platform/base/object.h"

namespace game {
namespace detail {
namespace {
thread_local CloneContext* currentCloneContext = nullptr;
int nextInstanceId = 1;
}  // namespace

CloneContext* CloneContext::Current() { return currentCloneContext; }

CloneContext::CloneContext() : previous_(currentCloneContext) { currentCloneContext = this; }

CloneContext::~CloneContext() { currentCloneContext = previous_; }

void CloneContext::RemapAll() {
  // Handles copied while remapping must not register again.
  currentCloneContext = previous_;
  // Registrations hold raw addresses, so every registered handle must still exist, unmoved, at
  // this point.
  for (const Registration& r : handles_) r.remap(r.handle, *this);
  handles_.clear();
  currentCloneContext = this;
}

std::shared_ptr<LifeToken> TokenOf(const Object& object) { return object.life_; }

int NextInstanceId() { return nextInstanceId++; }

}  // namespace detail

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : instanceId_(detail::NextInstanceId()), name_(std::move(name)), life_(std::make_shared<detail::LifeToken>()) {
  life_->object = this;
}

// Sharing the token instead would make destroying the copy null the original's handles.
Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() { ReleaseLife(); }

void Object::ReleaseLife() {
  // Repeating this is harmless: the token stays allocated while handles hold it.
  if (life_) life_->object = nullptr;
}

}  // namespace game
