#pragma once

#include <mutex>

namespace game {

/// Gives a plain class T (deriving from SingletonObject<T>) one process-wide
/// instance, made with T's parameterless constructor on the first use of
/// Instance(), from any thread, and kept until the process ends.
template <class T>
class SingletonObject {
 public:
  /// The instance, created on first use; OnCreated() runs once, right after.
  static T& Instance() {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!instance_) {
      // Never deleted: code running while statics are torn down at exit may still post.
      T* created = new T();
      static_cast<SingletonObject*>(created)->OnCreated();
      instance_ = created;
    }
    return *instance_;
  }

 protected:
  SingletonObject() = default;
  SingletonObject(const SingletonObject&) = default;
  virtual ~SingletonObject() = default;

  virtual void OnCreated() {}

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static inline T* instance_ = nullptr;
};

}  // namespace game
