#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

namespace game {

/// Gives a scene component class T (deriving from SingletonComponent<T>) one
/// registered instance. The first copy to wake registers; a copy that wakes
/// while a registered one still exists deactivates and destroys its whole
/// scene object, so it never runs. An instance whose object is gone (its
/// scene was unloaded) counts as absent and the next copy takes over.
/// Nothing is created on demand. Main thread only.
template <class T>
class SingletonComponent : public Component {
 public:
  /// The registered instance, or null.
  static T* instance() { return instance_.Get(); }

  /// Registers or removes a duplicate; subclasses put their own waking in OnAwake.
  void Awake() final {
    if (instance_ && instance_.Get() != this) {
      duplicate_ = true;
      // Inactive at once so the copy receives no events before the end-of-frame destroy.
      gameObject().SetActive(false);
      Destroy(&gameObject());
      return;
    }
    instance_ = static_cast<T*>(this);
    OnAwake();
  }

 protected:
  SingletonComponent() = default;
  SingletonComponent(const SingletonComponent& other) : Component(other) {}

  /// T's own Awake, run only by the registered instance.
  virtual void OnAwake() {}
  /// True for a copy that found another instance registered and destroys itself.
  bool isDuplicate() const { return duplicate_; }

 private:
  static inline Ref<T> instance_;
  bool duplicate_ = false;
};

}  // namespace game
