#pragma once

#include "platform/scene/component.h"

#include <vector>

namespace game {

class GeometrySink;
class Graphic;

/// A screen-space UI root at the reference size (1080 x 1920): its object's
/// RectTransform is stretched over the whole screen and its subtree is drawn
/// over the world, depth first in scene order. Canvases draw in ascending
/// sortingOrder. While any canvas runs, the UI receives the pointer (EventSystem).
class Canvas : public Component {
 public:
  GAME_COMPONENT_INLINE(Canvas)

  void Awake() override;
  void Update() override;

  /// Appends the triangles of every visible graphic under the canvas.
  void BuildGeometry(GeometrySink& sink) const;
  /// The graphics under the canvas that take the pointer, in drawing order (the last is on top).
  void CollectRaycastTargets(std::vector<Graphic*>& out) const;

  /// The active root canvases of the loaded scenes, in drawing order.
  static std::vector<Canvas*> ActiveCanvases();
  /// The same into OUT (cleared first), which keeps its room from frame to frame.
  static void ActiveCanvases(std::vector<Canvas*>& out);

  /// Higher orders draw later, on top, and take the pointer first.
  int sortingOrder = 0;
};

}  // namespace game
