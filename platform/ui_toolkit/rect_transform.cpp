/*
 * Computes a UI rectangle from its anchors, pivot and size delta, and keeps the Transform's local
 * position in step with those values. Sizes come down from the parent through ParentRect and rect;
 * positions are written by RefreshLayout. The synced fields remember the last position and parent
 * the layout saw, which is how AbsorbMoves notices a move made from outside. World-space queries
 * refresh the whole chain of ancestors first.
 */
#include "platform/ui_toolkit/rect_transform.h"

#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas.h"

#include <vector>

namespace game {

// The remembered parent is not copied. The adopt flag makes the first AbsorbMoves accept whatever
// parent the copy has by then, instead of taking it for a re-parenting and recomputing the
// anchored position.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      anchoredPosition_(other.anchoredPosition_),
      sizeDelta_(other.sizeDelta_),
      syncedLocal_(other.syncedLocal_),
      synced_(other.synced_),
      adoptParent_(true) {}

Vector2 RectTransform::anchoredPosition() const {
  AbsorbMoves();
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vector2 anchor) { SetAnchors(anchor, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 anchor) { SetAnchors(anchorMin_, anchor); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  // Pending moves are folded in while the old anchors still hold, because after a re-parenting the
  // anchored position is measured from their reference point.
  AbsorbMoves();
  anchorMin_ = min;
  anchorMax_ = max;
  RefreshLayout();
}

void RectTransform::SetPivot(Vector2 pivot) {
  AbsorbMoves();
  pivot_ = pivot;
  RefreshLayout();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
  // Without this, RefreshLayout would find the pending move later and add it on top of the new
  // position.
  AbsorbMoves();
  anchoredPosition_ = position;
  RefreshLayout();
}

void RectTransform::SetSizeDelta(Vector2 size) {
  AbsorbMoves();
  sizeDelta_ = size;
  RefreshLayout();
}

Rect RectTransform::ParentRect() const {
  const Rect screen{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const Transform* p = parent();
  if (!p) return screen;
  if (const auto* rp = dynamic_cast<const RectTransform*>(p)) return rp->rect();
  // A canvas kept under a plain object (a root holding the UI) still spans the screen.
  return gameObject().GetComponent<Canvas>() ? screen : Rect{};
}

Rect RectTransform::rect() const {
  const Rect parentRect = ParentRect();
  // With a parent 800 wide, anchors at 0.25 and 0.75 and a size delta of 20, the width is 400 + 20
  // = 420; a pivot of 0.5 puts the left edge at -210.
  const float width = parentRect.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
  const float height = parentRect.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
  return {-pivot_.x * width, -pivot_.y * height, width, height};
}

Vector2 RectTransform::ReferencePoint(const Rect& parentRect) const {
  return {parentRect.x + parentRect.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
          parentRect.y + parentRect.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

void RectTransform::AbsorbMoves() const {
  // Until the first refresh the local position was not derived from the layout, so a difference
  // would mean nothing.
  if (!synced_) return;
  if (adoptParent_) {
    syncedParent_ = parent();
    adoptParent_ = false;
  }
  const Vector2 local = localPosition();
  if (parent() != syncedParent_) {
    // Re-parented: the local position was rewritten for the new parent, so it is the truth now.
    anchoredPosition_ = local - ReferencePoint(ParentRect());
    syncedParent_ = parent();
    syncedLocal_ = local;
    return;
  }
  if (local == syncedLocal_) return;
  // A move from x 10 to x 25 adds 15 to the anchored position.
  anchoredPosition_ += local - syncedLocal_;
  syncedLocal_ = local;
}

void RectTransform::RefreshLayout() const {
  // Absorbing first keeps an outside move from being overwritten by the position computed below.
  AbsorbMoves();
  const Vector2 local = ReferencePoint(ParentRect()) + anchoredPosition_;
  const Vector3 current = localPosition();
  // Layout is read from const queries; the local position is a cache of it.
  if (current.x != local.x || current.y != local.y) {
    const_cast<RectTransform*>(this)->SetLocalPosition({local.x, local.y, current.z});
  }
  syncedLocal_ = local;
  syncedParent_ = parent();
  synced_ = true;
}

void RectTransform::RefreshLayoutChain() const {
  std::vector<const RectTransform*> chain;
  for (const Transform* t = this; t; t = t->parent()) {
    if (const auto* r = dynamic_cast<const RectTransform*>(t)) chain.push_back(r);
  }
  // The chain was gathered from child to root, so walking it backwards refreshes each parent
  // before its children.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->RefreshLayout();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  RefreshLayoutChain();
  const Rect r = rect();
  return {TransformPoint({r.x, r.y, 0.0f}), TransformPoint({r.x, r.y + r.height, 0.0f}),
          TransformPoint({r.x + r.width, r.y + r.height, 0.0f}), TransformPoint({r.x + r.width, r.y, 0.0f})};
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  const auto corners = GetWorldCorners();
  const Rect r = rect();
  // An empty rectangle would give cross products of zero, which the test below counts as inside.
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  // Inside a convex quad: on the same side of all four edges.
  int positive = 0;
  int negative = 0;
  for (int i = 0; i < 4; ++i) {
    const Vector2 a = corners[i];
    const Vector2 b = corners[(i + 1) % 4];
    const float cross = (b.x - a.x) * (screen.y - a.y) - (b.y - a.y) * (screen.x - a.x);
    if (cross > 0.0f) ++positive;
    if (cross < 0.0f) ++negative;
  }
  // Accepting either sign makes the test independent of winding, so mirrored elements work; a
  // point exactly on an edge counts as inside.
  return positive == 0 || negative == 0;
}

}  // namespace game
