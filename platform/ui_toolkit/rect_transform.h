#pragma once

#include "platform/scene/transform.h"
#include "util/rect.h"
#include "util/vector.h"

#include <array>

namespace game {

/// The transform of a UI element: a rectangle placed inside its parent's
/// rectangle by anchors (fractions of the parent), a pivot (fraction of its
/// own rectangle), an anchored position (pixels from the anchor reference
/// point to the pivot) and a size delta (pixels added to the anchored span).
/// Under a canvas, world space is reference-screen pixels, so position() is
/// the pivot's screen position.
///
/// The layout values decide where the element sits; its local position follows
/// them. A move through the Transform operations (SetPosition, SetParent...)
/// is folded back into the anchored position the next time the layout is read.
class RectTransform : public Transform {
 public:
  GAME_COMPONENT_INLINE(RectTransform)
  RectTransform() = default;
  /// A copy keeps the original's layout values under whatever parent it is given.
  RectTransform(const RectTransform& other);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 anchor);
  void SetAnchorMax(Vector2 anchor);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 pivot);
  void SetAnchoredPosition(Vector2 position);
  void SetSizeDelta(Vector2 size);

  /// The rectangle in the element's own space, pixels, origin at the pivot.
  Rect rect() const;
  /// The corners in world space (screen pixels under a canvas): bottom-left,
  /// top-left, top-right, bottom-right, after rotation and scale.
  std::array<Vector3, 4> GetWorldCorners() const;
  /// Whether the screen point lies inside the element's (possibly rotated) rectangle.
  bool ContainsScreenPoint(Vector2 screen) const;

  /// Brings the local position of this element and its ancestors in step with
  /// their layout values; the canvas does this before drawing and hit testing.
  void RefreshLayoutChain() const;
  /// The same for this element alone, its parent assumed fresh.
  void RefreshLayout() const;

 private:
  /// The parent's rectangle in the parent's space: the reference screen for a
  /// root element, an empty point for a parent that is not a RectTransform.
  Rect ParentRect() const;
  void AbsorbMoves() const;
  Vector2 ReferencePoint(const Rect& parentRect) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.0f, 100.0f};
  /// The local position the layout last implied; a difference is a move made through Transform.
  mutable Vector2 syncedLocal_;
  /// The parent at that time: under another parent the local position means something else.
  mutable const Transform* syncedParent_ = nullptr;
  mutable bool synced_ = false;
  mutable bool adoptParent_ = false;
};

}  // namespace game
