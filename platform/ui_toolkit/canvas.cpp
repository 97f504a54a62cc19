/*
 * Turns the UI tree under a canvas into draw geometry and a list of pointer targets. Both come
 * from one depth-first walk, parents before children, so the target list follows drawing order
 * with later entries drawn on top. Each frame's Update hands the canvas to EventSystem. The static
 * lookup gathers the outermost active canvases, lowest sortingOrder first.
 */
#include "platform/ui_toolkit/canvas.h"

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/event_system.h"
#include "platform/ui_toolkit/graphic.h"
#include "platform/ui_toolkit/rect_transform.h"

#include <algorithm>

namespace game {
namespace {

/// Walks a UI subtree in drawing order, carrying the canvas groups' alpha and
/// whether the pointer may reach the graphics.
template <class Visit>
void Walk(const SceneObject& object, float alpha, bool blocks, Visit& visit) {
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    // Groups get their own pass, so one listed after a graphic on the same object still affects
    // it. Both values are passed by copy: nested groups of 0.5 and 0.5 give 0.25 below, while
    // siblings keep theirs.
    if (auto* group = dynamic_cast<CanvasGroup*>(component.get()); group && group->enabled()) {
      alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
      blocks = blocks && group->blocksRaycasts;
    }
  }
  // Must precede the visit and the descent, so that a parent's layout is refreshed before its
  // children's.
  if (auto* rect = dynamic_cast<RectTransform*>(&object.transform())) rect->RefreshLayout();
  for (const auto& component : object.components()) {
    if (auto* graphic = dynamic_cast<Graphic*>(component.get()); graphic && graphic->isActiveAndEnabled()) {
      visit(*graphic, alpha, blocks);
    }
  }
  for (const auto& child : object.children()) Walk(*child, alpha, blocks, visit);
}

}  // namespace

void Canvas::Awake() {
  if (auto* rect = dynamic_cast<RectTransform*>(&transform())) {
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
  }
}

void Canvas::Update() { EventSystem::Process(*this); }

void Canvas::BuildGeometry(GeometrySink& sink) const {
  auto draw = [&sink](const Graphic& graphic, float alpha, bool /*blocks*/) {
    if (alpha <= 0.0f) return;
    Color tint = graphic.stateTint;
    tint.a *= alpha;
    graphic.BuildGeometry(sink, tint);
  };
  Walk(gameObject(), 1.0f, true, draw);
}

void Canvas::CollectRaycastTargets(std::vector<Graphic*>& out) const {
  auto collect = [&out](Graphic& graphic, float /*alpha*/, bool blocks) {
    // Alpha is ignored here, so a fully faded graphic still takes the pointer unless its group
    // clears blocksRaycasts.
    if (blocks && graphic.raycastTarget) out.push_back(&graphic);
  };
  Walk(gameObject(), 1.0f, true, collect);
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> canvases;
  ActiveCanvases(canvases);
  return canvases;
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& canvases) {
  // Clearing keeps the capacity, so a reused vector need not allocate; without an engine the
  // result is empty.
  canvases.clear();
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  engine->ForEachObject([&](SceneObject& object) {
    auto* canvas = object.GetComponent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    // A canvas inside another canvas is part of the outer one's tree.
    const SceneObject* parent = object.parentObject();
    if (parent && parent->GetComponentInParent<Canvas>()) return;
    canvases.push_back(canvas);
  });
  // A stable insertion sort of the few canvases: std::stable_sort would allocate every frame.
  for (std::size_t i = 1; i < canvases.size(); ++i) {
    Canvas* canvas = canvases[i];
    std::size_t j = i;
    // The strict comparison keeps ties in visiting order: 2, 1a, 1b becomes 1a, 2, 1b, then 1a,
    // 1b, 2.
    for (; j > 0 && canvases[j - 1]->sortingOrder > canvas->sortingOrder; --j) canvases[j] = canvases[j - 1];
    canvases[j] = canvas;
  }
}

}  // namespace game
