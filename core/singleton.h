#pragma once

#include "platform/base/log.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <mutex>
#include <string>

namespace game {

/// Gives a component class T (deriving from Singleton<T>) one instance that
/// is found in the loaded scenes or, when there is none, made on its own
/// scene object kept across scene loads. T names itself with
/// `static constexpr const char* TYPE_NAME`, the name of the object it creates.
template <class T>
class Singleton : public Component {
 public:
  /// Set when the app shuts down: once an instance kept across scene loads is
  /// destroyed, or any instance after a quit was requested. A new instance made
  /// then would outlive the engine. A test that starts a new run clears it.
  static inline bool applicationIsQuitting = false;

  /// The instance: found, or made with OnCreated() run once on it; null while
  /// the application is quitting or no engine runs. Main thread for the scene work; the lock
  /// keeps a first use from two threads from making two.
  static T* Instance() {
    Engine* engine = Engine::CurrentOrNull();
    // Without an engine there is no scene to hold one: the app is shutting down.
    if (applicationIsQuitting || !engine) {
      Log::Warning("applicationIsQuitting");
      return nullptr;
    }
    std::lock_guard<std::mutex> lock(Mutex());
    if (instance_) return instance_.Get();
    T* found = nullptr;
    engine->ForEachObject([&found](SceneObject& object) {
      if (!found) found = object.GetComponent<T>();
    });
    if (found) {
      instance_ = found;
      return found;
    }
    SceneObject* object = SceneObject::Create(T::TYPE_NAME);
    T* created = object->template AddComponent<T>();
    instance_ = created;
    static_cast<Singleton*>(created)->OnCreated();
    DontDestroyOnLoad(object);
    return created;
  }

  /// A subclass that overrides OnDestroy calls this one. An instance found in
  /// a scene goes with that scene: the next Instance() finds or makes another.
  void OnDestroy() override {
    if (instance_.Get() != this) return;
    instance_ = nullptr;
    Engine* engine = Engine::CurrentOrNull();
    const SceneObject& object = gameObject();
    const bool keptAcrossLoads = engine && object.scene() == &engine->dontDestroyScene();
    if (!engine || keptAcrossLoads || engine->quitRequested()) applicationIsQuitting = true;
  }

 protected:
  Singleton() = default;
  Singleton(const Singleton& other) : Component(other) {}

  /// Runs once on an instance that Instance() had to make.
  virtual void OnCreated() {}

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static inline Ref<T> instance_;
};

}  // namespace game
