/*
 * Builds, copies and wakes the object tree. Ownership runs downward through the component and
 * child lists, while owner, parent and scene are plain back pointers. Create and Instantiate first
 * link an object under its parent or among a scene's roots, then refresh its active flag, which
 * walks the subtree and runs the steps of components whose state changed. Destruction and moves of
 * roots go through the engine's lifecycle interface.
 */
#include "platform/scene/scene_object.h"

#include "platform/base/log.h"
#include "platform/scene/detail/engine_lifecycle.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace game {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {
  auto transform = std::make_unique<Transform>();
  transform->SetName(this->name());
  transform->owner_ = this;
  transform_ = transform.get();
  // The transform takes slot 0 of the component list; ReplaceTransform and Clone both rely on that
  // position.
  components_.push_back(std::move(transform));
}

// Copies the object's own values; Instantiate copies components and children.
SceneObject::SceneObject(const SceneObject& other)
    : Object(other), tag_(other.tag_), layer_(other.layer_), activeSelf_(other.activeSelf_) {}

SceneObject::~SceneObject() {
  // Children first, so that every handle into the subtree is gone before ours.
  children_.clear();
  components_.clear();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
  std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
  SceneObject* raw = object.get();
  Engine& engine = Engine::Current();
  if (parent) {
    SceneObject& p = parent->gameObject();
    raw->parent_ = &p;
    p.children_.push_back(std::move(object));
    raw->SetSceneRecursive(p.scene_);
  } else {
    detail::CurrentLifecycle().AttachRoot(engine.creationScene(), std::move(object));
  }
  // Must follow the linking: with neither parent nor scene set, ComputeActive answers false and
  // nothing would wake.
  raw->RefreshActive();
  return raw;
}

SceneObject* SceneObject::CreateTemplate(std::string name) {
  std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
  SceneObject* raw = object.get();
  detail::CurrentLifecycle().AttachRoot(Engine::Current().templateStore(), std::move(object));
  return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  if (component->name().empty()) component->SetName(name());
  // Taken before the move empties the pointer. It stays valid if the list grows during the attach
  // step, because the list holds pointers, not components.
  Component& ref = *component;
  components_.push_back(std::move(component));
  detail::CurrentLifecycle().OnComponentAttached(ref);
}

void SceneObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  transform->SetLocalPosition(transform_->localPosition());
  transform->SetLocalEulerAngles(transform_->localEulerAngles());
  transform->SetLocalScale(transform_->localScale());
  transform->owner_ = this;
  transform->SetName(name());
  transform_->ReleaseLife();
  transform_ = transform.get();
  // This assignment destroys the old transform, so its local values have been copied out and
  // transform_ already points at the new one.
  components_[0] = std::move(transform);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Under an inactive parent only activeSelf_ changes: ComputeActive still answers false, and the
  // new value counts once the parent wakes.
  RefreshActive();
}

void SceneObject::SetLayer(int layer) {
  // Both ends are valid: 0 and 31 pass, while -1 and 32 are logged and leave the layer as it was.
  if (layer < 0 || layer > 31) {
    Log::Error("layer " + std::to_string(layer) + " out of range 0..31 for " + name());
    return;
  }
  layer_ = layer;
}

bool SceneObject::ComputeActive() const {
  if (!activeSelf_ || destroying_) return false;
  // Reads the parent's stored flag instead of climbing the ancestors, so a parent must be updated
  // before its children are refreshed.
  if (parent_) return parent_->activeInHierarchy_;
  return scene_ && scene_->isLoaded();
}

void SceneObject::RefreshActive() {
  const bool now = ComputeActive();
  // Children depend on this object only through this flag, so when it is unchanged the whole
  // subtree can be skipped.
  if (now == activeInHierarchy_) return;
  // Stored before any step runs, so nested calls see the new state. If an Awake calls
  // SetActive(false), the nested refresh clears the flag, and this loop, which rereads it for each
  // component, wakes no more of them.
  activeInHierarchy_ = now;
  detail::EngineLifecycle& engine = detail::CurrentLifecycle();
  // Index loops: a step may add components or children while we walk.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (activeInHierarchy_) {
      if (!c.awoken_) {
        // Set before the call so that a nested refresh cannot run Awake twice. It is not reset on
        // deactivation, so later activations go straight to the live step.
        c.awoken_ = true;
        c.Awake();
      }
      // Everything is tested again because Awake may have disabled or destroyed the component,
      // deactivated the object, or already made it live through a nested refresh.
      if (c.enabled_ && !c.live_ && !c.destroyed_ && activeInHierarchy_) engine.SetComponentLive(c, true);
    } else if (c.live_) {
      engine.SetComponentLive(c, false);
    }
  }
  // Children come last, so a parent's components wake before those of its descendants.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

// Instantiate lives here for access to the private copy constructor.
class InstantiateAccess {
 public:
  static std::unique_ptr<SceneObject> Clone(const SceneObject& source, detail::CloneContext& context) {
    // The copy keeps activeSelf_ but starts with activeInHierarchy_ false, so the later refresh
    // sees a change and wakes it.
    std::unique_ptr<SceneObject> copy(new SceneObject(source));
    context.Map(&source, copy.get());
    for (const auto& component : source.components_) {
      if (component->destroyed_) continue;
      std::unique_ptr<Component> c = component->Clone();
      c->owner_ = copy.get();
      // Each original is paired with its copy here; redirecting waits until the whole tree is
      // cloned, since a handle may point to an object copied later.
      context.Map(component.get(), c.get());
      // The cast is unchecked and relies on the first component copied being the transform from
      // slot 0.
      if (copy->components_.empty()) copy->transform_ = static_cast<Transform*>(c.get());
      copy->components_.push_back(std::move(c));
    }
    for (const auto& child : source.children_) {
      if (child->destroying_) continue;
      std::unique_ptr<SceneObject> childCopy = Clone(*child, context);
      childCopy->parent_ = copy.get();
      copy->children_.push_back(std::move(childCopy));
    }
    return copy;
  }

  // Links the copy without refreshing it, which leaves the caller room to set its position before
  // Activate.
  static SceneObject* Place(std::unique_ptr<SceneObject> copy, Transform* parent) {
    SceneObject* raw = copy.get();
    if (parent) {
      SceneObject& p = parent->gameObject();
      raw->parent_ = &p;
      p.children_.push_back(std::move(copy));
      raw->SetSceneRecursive(p.scene_);
    } else {
      detail::CurrentLifecycle().AttachRoot(Engine::Current().creationScene(), std::move(copy));
    }
    return raw;
  }

  static void Activate(SceneObject& object) { object.RefreshActive(); }
};

namespace {
// Copies the tree and places the copy, without running any of its steps yet.
SceneObject* CopyTree(const SceneObject& original, Transform* parent) {
  std::unique_ptr<SceneObject> copy;
  {
    detail::CloneContext context;
    copy = InstantiateAccess::Clone(original, context);
    // Handles that pointed inside the original now point at the copies.
    context.RemapAll();
  }
  // Only the top object gets the suffix, and copying a copy adds another: Crate(Clone) becomes
  // Crate(Clone)(Clone).
  copy->SetName(original.name() + "(Clone)");
  return InstantiateAccess::Place(std::move(copy), parent);
}
}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
  SceneObject* copy = CopyTree(original, parent);
  InstantiateAccess::Activate(*copy);
  return copy;
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  SceneObject* copy = CopyTree(original, parent);
  // Placed before it wakes, so its Awake already sees where it stands.
  copy->transform().SetPosition(position);
  copy->transform().SetRotation(rotation);
  InstantiateAccess::Activate(*copy);
  return copy;
}

void Destroy(SceneObject* object, float delay) {
  if (object) detail::CurrentLifecycle().QueueDestroy(object, delay);
}

void Destroy(Component* component, float delay) {
  if (component) detail::CurrentLifecycle().QueueDestroy(component, delay);
}

void DestroyImmediate(SceneObject* object) {
  if (object) detail::CurrentLifecycle().DestroyObjectNow(*object);
}

void DestroyImmediate(Component* component) {
  if (component) detail::CurrentLifecycle().DestroyComponentNow(*component);
}

void DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  if (object->parentObject()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: " + object->name());
    return;
  }
  Engine& engine = Engine::Current();
  // An object already kept stays where it is, so repeated calls do nothing.
  if (object->scene() == &engine.dontDestroyScene()) return;
  detail::EngineLifecycle& lifecycle = engine;
  auto holder = lifecycle.DetachRoot(*object);
  // The holder owns the object between the two calls; leaving before AttachRoot would delete it
  // with its subtree.
  if (holder) lifecycle.AttachRoot(engine.dontDestroyScene(), std::move(holder));
}

}  // namespace game
