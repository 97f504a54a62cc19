#pragma once

#include "platform/scene/component.h"
#include "util/quaternion.h"
#include "util/vector.h"

#include <string_view>

namespace game {

/// Position, rotation (Euler degrees) and scale of a scene object relative to
/// its parent; world values are derived through the parent chain. Every scene
/// object has exactly one, its first component.
class Transform : public Component {
 public:
  GAME_COMPONENT_INLINE(Transform)
  bool runsFrameSteps() const override { return false; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  /// World position.
  Vector3 position() const;
  void SetPosition(Vector3 p);

  /// Local rotation in degrees, each angle reported in [0, 360) as the engine
  /// always reports rotations (a tween that reads its start angle sees 354, not -6).
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(Vector3 degrees);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  /// World rotation in degrees, each in [0, 360) once a parent rotation is involved.
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 degrees);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);

  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  /// Product of the scales up the chain (rotation skew ignored).
  Vector3 lossyScale() const;

  /// Local axes in world space.
  Vector3 right() const;
  Vector3 up() const;
  Vector3 forward() const;
  /// Turns the object about Z so that its X axis points along DIRECTION (X-Y plane).
  void SetRight(Vector3 direction);
  void SetUp(Vector3 direction);

  Transform* parent() const;
  /// Moves under PARENT (null: the scene root). With worldPositionStays the
  /// world position, rotation and scale are kept, otherwise the local ones.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const;
  Transform* GetChild(int index) const;
  /// Child by name; a path "a/b" walks down.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const;
  Vector3 InverseTransformDirection(Vector3 world) const;

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  /// Adds EULER degrees to the local rotation.
  void Rotate(Vector3 euler);

 private:
  Vector3 localPosition_;
  Vector3 localEuler_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace game
