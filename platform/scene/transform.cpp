/*
 * Derives the world placement of scene objects from their local values and edits the object tree.
 * Only local values are stored: world getters recurse up the parent chain on each call, and world
 * setters convert into the parent's space before storing. The parent link and child lists belong
 * to SceneObject, whose unique_ptr children make reparenting a transfer of ownership. Local
 * rotation is held both as a quaternion and as Euler degrees, so a change has to go through a
 * setter that updates both.
 */
#include "platform/scene/transform.h"

#include "platform/base/log.h"
#include "platform/scene/detail/engine_lifecycle.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "util/portable_math.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
// A divisor within 1e-12 of zero gives 0 instead of infinity or NaN, so an axis flattened by a
// zero scale maps back to 0.
float SafeDivide(float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; }
}  // namespace

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

Vector3 Transform::localEulerAngles() const {
  return {Quaternion::Wrap360(localEuler_.x), Quaternion::Wrap360(localEuler_.y), Quaternion::Wrap360(localEuler_.z)};
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
  // Kept as given and wrapped only on reading: 370 stays 370 here, while localEulerAngles()
  // reports 10.
  localEuler_ = degrees;
  localRotation_ = Quaternion::Euler(degrees);
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q;
  localEuler_ = q.eulerAngles();
}

Vector3 Transform::eulerAngles() const {
  const Transform* p = parent();
  return p ? rotation().eulerAngles() : localEulerAngles();
}

void Transform::SetEulerAngles(Vector3 degrees) {
  if (parent()) {
    SetRotation(Quaternion::Euler(degrees));
  } else {
    // Without a parent, world and local angles are the same, so the caller's angles are stored
    // directly; a round trip through a quaternion could return a different triple for the same
    // turn.
    SetLocalEulerAngles(degrees);
  }
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  const Transform* p = parent();
  // World rotation is parent * local, so the local part is the parent's inverse * q. The order
  // matters because quaternion products do not commute.
  SetLocalRotation(p ? p->rotation().Inverse() * q : q);
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  // Multiplies per axis: a parent scale of (2, 1, 1) over a local (3, 1, 1) gives (6, 1, 1).
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::right() const { return rotation() * Vector3{1, 0, 0}; }
Vector3 Transform::up() const { return rotation() * Vector3{0, 1, 0}; }
Vector3 Transform::forward() const { return rotation() * Vector3{0, 0, 1}; }

void Transform::SetRight(Vector3 direction) {
  // A direction with no X-Y part has no angle about Z, so the rotation is left unchanged.
  if (direction.x == 0.0f && direction.y == 0.0f) return;
  SetRotation(Quaternion::Euler(0.0f, 0.0f, math::Atan2(direction.y, direction.x) * RAD2DEG));
}

void Transform::SetUp(Vector3 direction) {
  if (direction.x == 0.0f && direction.y == 0.0f) return;
  // An unrotated Y axis already points at 90 degrees, hence the subtraction: direction (0, 1)
  // gives 90 - 90 = 0, and (1, 0) gives -90.
  SetRotation(Quaternion::Euler(0.0f, 0.0f, math::Atan2(direction.y, direction.x) * RAD2DEG - 90.0f));
}

Transform* Transform::parent() const {
  const SceneObject* owner = &gameObject();
  return owner->parentObject() ? &owner->parentObject()->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  SceneObject& self = gameObject();
  if (newParent == parent()) return;
  // A parent chain must end at a root. Attaching to itself or a descendant would close a loop, and
  // the walks up the chain would not end.
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
    Log::Error("cannot parent " + self.name() + " under its own descendant");
    return;
  }
  // Read before the object is detached, because these getters go through the current parent.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  // Take ownership away from the old parent or scene root.
  std::unique_ptr<SceneObject> holder;
  if (SceneObject* old = self.parent_) {
    auto it =
        std::find_if(old->children_.begin(), old->children_.end(), [&](const auto& c) { return c.get() == &self; });
    // The pointer is moved out before its slot is erased; erasing a slot that still owned the
    // object would destroy it, and this transform with it.
    holder = std::move(*it);
    old->children_.erase(it);
    self.parent_ = nullptr;
  } else {
    holder = detail::CurrentLifecycle().DetachRoot(self);
  }
  if (!holder) return;

  if (newParent) {
    SceneObject& p = newParent->gameObject();
    self.parent_ = &p;
    p.children_.push_back(std::move(holder));
    // The subtree takes over the new parent's scene, which may differ from the one it was in.
    self.SetSceneRecursive(p.scene_);
  } else {
    // A root stays in the scene it was in.
    Scene* scene = self.scene_ ? self.scene_ : &Engine::Current().creationScene();
    detail::CurrentLifecycle().AttachRoot(*scene, std::move(holder));
  }

  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // Dividing by the new parent's world scale keeps the product the same: world scale 6 under a
    // parent scale of 2 becomes local 3. Under a zero parent scale the axis becomes 0.
    const Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::one();
    localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                   SafeDivide(worldScale.z, parentScale.z)};
  }
  // Runs last, once the new parent link is in place.
  self.RefreshActive();
}

Transform* Transform::root() {
  Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return t;
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
  const auto& children = gameObject().children();
  if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
  return &children[static_cast<std::size_t>(index)]->transform();
}

// Splits off the first path part and recurses with the rest: "a/b" looks for "a" here, then "b"
// below it. When several children share a name, a failed search under one goes on to the next.
Transform* Transform::Find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& child : gameObject().children()) {
    if (child->name() != head) continue;
    if (slash == std::string_view::npos) return &child->transform();
    if (Transform* found = child->transform().Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// The walk starts at this transform, so a transform counts as a child of itself; SetParent relies
// on the walk to detect loops.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == &ancestor) return true;
  }
  return false;
}

int Transform::GetSiblingIndex() const {
  const SceneObject& self = gameObject();
  const auto& siblings = self.parentObject() ? self.parentObject()->children() : self.scene()->roots();
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == &self) return static_cast<int>(i);
  }
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  SceneObject& self = gameObject();
  auto& siblings = self.parent_ ? self.parent_->children_ : self.scene_->roots_;
  const int from = GetSiblingIndex();
  if (from < 0) return;
  const int last = static_cast<int>(siblings.size()) - 1;
  // Clamped to the last index, which is also the list's length after the erase, so the insert
  // position is valid. Moving A to 2 in [A, B, C] leaves [B, C], then gives [B, C, A].
  const int to = std::clamp(index, 0, last);
  auto holder = std::move(siblings[static_cast<std::size_t>(from)]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, std::move(holder));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then translate: with position (10, 0, 0), scale 2 and no rotation, the
  // point (1, 0, 0) becomes (12, 0, 0) in the parent's space.
  const Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  const Transform* p = parent();
  return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* p = parent();
  // Undoes TransformPoint from the outermost ancestor inwards, with the steps reversed: 12 less
  // position 10 is 2, divided by scale 2 is 1.
  const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
  const Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
  return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
          SafeDivide(unrotated.z, localScale_.z)};
}

Vector3 Transform::TransformDirection(Vector3 local) const { return rotation() * local; }

Vector3 Transform::InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

void Transform::Rotate(Vector3 euler) {
  // Saved first because SetLocalRotation overwrites localEuler_ with angles extracted from the
  // quaternion.
  const Vector3 before = localEuler_;
  SetLocalRotation(localRotation_ * Quaternion::Euler(euler));
  // For pure turns about Z, the common 2D case, keep the angle unwrapped.
  if (euler.x == 0.0f && euler.y == 0.0f && before.x == 0.0f && before.y == 0.0f) {
    // Adds the angles directly so that X and Y stay exactly 0: 350 turned by 20 is stored as 10.
    localEuler_ = {0.0f, 0.0f, Quaternion::Wrap360(before.z + euler.z)};
  }
}

}  // namespace game
