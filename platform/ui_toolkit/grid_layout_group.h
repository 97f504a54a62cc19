#pragma once

#include "platform/scene/component.h"
#include "platform/ui_toolkit/ui_types.h"
#include "util/vector.h"

namespace game {

/// Places the active children of its RectTransform in a grid of equal cells,
/// row by row from the top-left, every LateUpdate (and at once with SetLayout).
/// Each child's anchors go to the parent's top-left and its size to the cell.
class GridLayoutGroup : public Component {
 public:
  GAME_COMPONENT_INLINE(GridLayoutGroup)

  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  void LateUpdate() override { SetLayout(); }
  void SetLayout();

  /// Pixels.
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing{0.0f, 0.0f};
  Padding padding;
  /// Where the block of cells sits inside the padded rectangle.
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  /// Flexible fits as many columns as the width allows.
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
};

}  // namespace game
