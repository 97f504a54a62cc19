#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <cstddef>
#include <type_traits>

namespace game {

/// A weak handle to a component that its holder knows only through an interface I of the holder's
/// own folder. The folders are layered and the component's class lives above the holder's, so the
/// holder may not include it; whoever sees both (the assembly, or the component itself) hands the
/// component over, and the holder calls it through I. Answers null once the component is gone.
template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  InterfaceRef(std::nullptr_t) {}  // NOLINT: implicit, like a pointer
  template <class C, class = std::enable_if_t<std::is_base_of_v<Component, C> && std::is_convertible_v<C*, I*>>>
  InterfaceRef(C* component) : component_(component) {}  // NOLINT: implicit, like a pointer
  template <class C, class = std::enable_if_t<std::is_base_of_v<Component, C> && std::is_convertible_v<C*, I*>>>
  InterfaceRef(const Ref<C>& component) : component_(component.Get()) {}  // NOLINT: implicit, like a Ref

  /// The component as I, or null when it was never set or has been destroyed.
  I* Get() const { return dynamic_cast<I*>(component_.Get()); }
  I* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  // A Ref, so a copy of a tree that holds both ends points at the copy.
  Ref<Component> component_;
};

}  // namespace game
