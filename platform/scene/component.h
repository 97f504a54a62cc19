#pragma once

#include "platform/base/object.h"
#include "platform/scene/routine.h"

#include <functional>
#include <memory>

namespace game {

class SceneObject;
class Transform;
struct Collision2D;
class Collider2D;

/// Declares the copy used by Instantiate: every concrete component class puts
/// GAME_COMPONENT(ClassName) in its body and GAME_COMPONENT_IMPL(ClassName) in
/// its .cpp. Copying a Ref needs the complete type of its target, so keeping
/// the definition out of the header lets a Ref<T> field need only a forward
/// declaration of T. The class must be copy-constructible.
#define GAME_COMPONENT(Type) std::unique_ptr<::game::Component> Clone() const override;
#define GAME_COMPONENT_IMPL(Type) \
  std::unique_ptr<::game::Component> Type::Clone() const { return std::make_unique<Type>(*this); }
/// Both at once, for a class defined whole in one file (engine components
/// whose fields hold no Ref to a forward-declared type, test fixtures).
#define GAME_COMPONENT_INLINE(Type) \
  std::unique_ptr<::game::Component> Clone() const override { return std::make_unique<Type>(*this); }

/// A behaviour attached to a scene object. The engine calls the steps below;
/// Enabled/Disabled follow both `enabled` and the owner's activity in its hierarchy.
///
/// Order for one component: Awake (when its object is first active), OnEnable,
/// Start (before its first FixedUpdate or Update), then each frame FixedUpdate
/// per physics step, Update, LateUpdate; OnDisable when disabled or deactivated;
/// OnDestroy when destroyed (after OnDisable).
class Component : public Object {
 public:
  Component() = default;
  /// Copies the fields; the copy has no owner and has not run any step yet.
  Component(const Component& other);
  ~Component() override;

  virtual std::unique_ptr<Component> Clone() const = 0;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Contact begin with a solid collider; dispatched after the physics step.
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  /// Trigger begin; dispatched after the physics step.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  /// The app went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool /*paused*/) {}

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  /// Switches the component; OnEnable/OnDisable run at once when the owner is active.
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy: the state in which it gets per-frame steps.
  bool isActiveAndEnabled() const { return live_; }

  /// Whether the per-frame and per-step calls reach this component; kinds
  /// with no steps of their own (Transform) answer false to keep the loop short.
  virtual bool runsFrameSteps() const { return true; }

  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;

  /// Starts a timed routine owned by this component. It runs at once up to its
  /// first wait. Refused (logged) when the component is not active and enabled.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

 private:
  friend class SceneObject;
  friend class Engine;
  friend class InstantiateAccess;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;
  bool destroyed_ = false;
  int liveSlot_ = -1;
};

}  // namespace game
