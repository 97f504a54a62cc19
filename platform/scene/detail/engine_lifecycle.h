#pragma once

#include <memory>

namespace game {

class Component;
class Object;
class Scene;
class SceneObject;

namespace detail {

/// The engine's side of the scene model: what SceneObject, Component and Transform tell the
/// engine when objects and components come, change and go. Game code has no business here; it
/// creates, enables and destroys through those classes, which keep their own state in step.
class EngineLifecycle {
 public:
  /// A component was added to an object; it wakes and goes live if the object is active.
  virtual void OnComponentAttached(Component& component) = 0;
  /// Adds the component to, or takes it out of, the per-frame steps, with its enable/disable calls.
  virtual void SetComponentLive(Component& component, bool live) = 0;
  /// Destroys OBJECT (a SceneObject or Component) DELAY seconds of game time from now, at a frame's end.
  virtual void QueueDestroy(Object* object, float delay) = 0;
  virtual void DestroyObjectNow(SceneObject& object) = 0;
  virtual void DestroyComponentNow(Component& component) = 0;
  /// Makes OBJECT a root of SCENE.
  virtual void AttachRoot(Scene& scene, std::unique_ptr<SceneObject> object) = 0;
  /// Takes a root out of its scene; the caller owns it then (null when it was not a root).
  virtual std::unique_ptr<SceneObject> DetachRoot(SceneObject& object) = 0;

 protected:
  ~EngineLifecycle() = default;
};

/// The current engine's lifecycle calls; asserts there is an engine.
EngineLifecycle& CurrentLifecycle();

}  // namespace detail
}  // namespace game
