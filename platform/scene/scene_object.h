#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

class Scene;

/// A node of a scene: name, tag, layer, active flag, a Transform and an
/// ordered list of components; owns its children.
class SceneObject final : public Object {
 public:
  /// Creates an active object under PARENT, or at the root of the scene being
  /// built (during a scene's build) or of the active scene.
  static SceneObject* Create(std::string name, Transform* parent = nullptr);
  /// Creates a template: an object in the engine's template store, which is
  /// never active in the hierarchy, so its components never run. Instantiate
  /// copies it into a scene.
  static SceneObject* CreateTemplate(std::string name);

  ~SceneObject() override;

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  /// Adds a component constructed from ARGS. Its Awake and OnEnable run at once
  /// when the object is active in the hierarchy. Adding a kind of Transform
  /// replaces the current one, keeping its values and place in the hierarchy.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
      ReplaceTransform(std::move(component));
    } else {
      Attach(std::move(component));
    }
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) return typed;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed_) out.push_back(typed);
    }
  }
  /// On this object or a descendant, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents(out);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  /// On this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool activeSelf() const { return activeSelf_; }
  /// Active itself, every ancestor active, and in a loaded scene.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates this object and its subtree; the components'
  /// Awake/OnEnable or OnDisable run at once.
  void SetActive(bool active);

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer index 0..31.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  SceneObject* parentObject() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  friend class InstantiateAccess;

  explicit SceneObject(std::string name);
  SceneObject(const SceneObject& other);

  void Attach(std::unique_ptr<Component> component);
  void ReplaceTransform(std::unique_ptr<Transform> transform);
  /// Recomputes activeInHierarchy for this subtree, running the steps of the
  /// components whose state changed.
  void RefreshActive();
  bool ComputeActive() const;
  void SetSceneRecursive(Scene* scene);

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
};

/// Copies ORIGINAL and its subtree: every component with its fields; handles
/// (Ref) that point inside the copied tree are redirected to the copies. The
/// copy goes under PARENT (or the active scene's root) with the original's
/// local values, named "<name>(Clone)", and runs Awake/OnEnable if active.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
/// As above, then places the copy at a world position and rotation.
SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
/// Copies the component's object and answers the copy's matching component.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
  SceneObject* copy = Instantiate(original.gameObject(), parent);
  const auto& originals = original.gameObject().components();
  for (std::size_t i = 0; i < originals.size(); ++i) {
    if (originals[i].get() == &original) return static_cast<T*>(copy->components()[i].get());
  }
  return nullptr;
}

/// Destroys the object (with its subtree) or the component at the end of the
/// frame; after DELAY seconds of game time when given.
void Destroy(SceneObject* object, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
/// Destroys at once: OnDisable, OnDestroy, then every handle answers gone.
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
/// Keeps a root object (its subtree with it) across scene changes.
void DontDestroyOnLoad(SceneObject* object);

}  // namespace game

namespace game {

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace game
