/*
 * Runs a callback after a real-time wait by wrapping it in a routine that the given component
 * owns.
 */
#include "platform/scene/component_extension.h"

namespace game {
namespace {
// The action is taken by value so the coroutine frame still holds it after the wait.
Routine DelayedCall(float seconds, std::function<void()> action) {
  co_await WaitForSecondsRealtime(seconds);
  action();
}
}  // namespace

RoutineHandle ComponentExtension::CallWithDelay(Component& component, float seconds, std::function<void()> action) {
  return component.StartCoroutine(DelayedCall(seconds, std::move(action)));
}

}  // namespace game
