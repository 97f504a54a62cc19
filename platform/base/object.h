#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace game {

class Object;

namespace detail {

/// Shared by an object and every handle to it; cleared when the object is destroyed.
struct LifeToken {
  Object* object = nullptr;
};

/// While Instantiate copies a tree, every handle copy-constructed registers
/// here so that handles pointing into the original tree can be redirected to
/// the copies once the whole tree exists.
class CloneContext {
 public:
  using RemapFn = void (*)(void* handle, const CloneContext& context);

  static CloneContext* Current();
  explicit CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  void Map(const Object* original, Object* copy) { map_[original] = copy; }
  Object* Lookup(const Object* original) const {
    const auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  void RegisterHandle(void* handle, RemapFn remap) { handles_.push_back({handle, remap}); }
  /// Redirects every registered handle whose target was copied.
  void RemapAll();

 private:
  struct Registration {
    void* handle;
    RemapFn remap;
  };
  std::unordered_map<const Object*, Object*> map_;
  std::vector<Registration> handles_;
  CloneContext* previous_;
};

std::shared_ptr<LifeToken> TokenOf(const Object& object);

}  // namespace detail

/// Base of scene objects and components: a run-unique identity, a name and the
/// life token that weak handles watch.
class Object {
 public:
  Object();
  explicit Object(std::string name);
  /// A copy is a new object: new identity, new life token, same name.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  /// Unique for the run, never reused.
  int GetInstanceID() const { return instanceId_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 protected:
  /// Marks the object as gone for every handle. Called once by the engine when
  /// the object is destroyed, before its memory is released.
  void ReleaseLife();

 private:
  friend class Engine;
  friend class SceneObject;
  friend std::shared_ptr<detail::LifeToken> detail::TokenOf(const Object& object);
  int instanceId_;
  std::string name_;
  std::shared_ptr<detail::LifeToken> life_;
};

/// A weak handle to an object: answers "gone" (null) once the object is
/// destroyed, instead of dangling. References between components are held as
/// Ref so that Instantiate can redirect those that point inside the copied tree.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}              // NOLINT: implicit, like a pointer
  Ref(T* object) { Reset(object); }   // NOLINT: implicit, like a pointer
  Ref(T& object) { Reset(&object); }  // NOLINT: implicit, like a pointer
  Ref(const Ref& other) : token_(other.token_), ptr_(other.ptr_) { RegisterForClone(); }
  Ref(Ref&& other) noexcept = default;
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT: implicit upcast
    Reset(other.Get());
    RegisterForClone();
  }
  Ref& operator=(const Ref& other) = default;
  Ref& operator=(Ref&& other) noexcept = default;
  Ref& operator=(T* object) {
    Reset(object);
    return *this;
  }

  /// The object, or null when it was never set or has been destroyed.
  T* Get() const { return token_ && token_->object ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferenced a destroyed or empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  template <class U>
  friend class Ref;

  void Reset(T* object) {
    ptr_ = object;
    token_ = object ? detail::TokenOf(*object) : nullptr;
  }
  void RegisterForClone() {
    if (auto* context = detail::CloneContext::Current(); context && ptr_) {
      context->RegisterHandle(this, &Ref::Remap);
    }
  }
  static void Remap(void* handle, const detail::CloneContext& context) {
    auto* self = static_cast<Ref*>(handle);
    if (!self->ptr_) return;
    if (Object* copy = context.Lookup(self->ptr_)) {
      if (T* typed = dynamic_cast<T*>(copy)) self->Reset(typed);
    }
  }

  std::shared_ptr<detail::LifeToken> token_;
  T* ptr_ = nullptr;
};

}  // namespace game
