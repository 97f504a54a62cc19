#pragma once

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <vector>

namespace game {

/// The first component of type T on an object of the loaded scenes, in
/// hierarchy order; inactive objects only when asked. A walk of every object:
/// for set-up code, not for every frame.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  Engine::Current().ForEachObject(
      [&](SceneObject& object) {
        if (!found) found = object.GetComponent<T>();
      },
      includeInactive);
  return found;
}

/// Every component of type T on the objects of the loaded scenes.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> found;
  Engine::Current().ForEachObject([&](SceneObject& object) { object.GetComponents(found); }, includeInactive);
  return found;
}

}  // namespace game
