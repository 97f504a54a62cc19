/*
 * Arranges the active children that have a RectTransform in equal cells, row by row. SetLayout
 * counts them, derives columns and rows from the constraint, places the whole block by
 * childAlignment, then overwrites each child's anchors, size and position. Skipped children leave
 * no gap.
 */
#include "platform/ui_toolkit/grid_layout_group.h"

#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace game {

void GridLayoutGroup::SetLayout() {
  auto* self = dynamic_cast<RectTransform*>(&transform());
  if (!self) return;
  // Runs every frame: the cells are walked twice (counted, then placed) rather than gathered into a list.
  const auto cellOf = [](const auto& child) -> RectTransform* {
    return child->activeSelf() ? dynamic_cast<RectTransform*>(&child->transform()) : nullptr;
  };
  int count = 0;
  for (const auto& child : gameObject().children()) count += cellOf(child) != nullptr;
  if (count == 0) return;
  const Rect r = self->rect();
  const float innerWidth = r.width - padding.left - padding.right;
  const float innerHeight = r.height - padding.top - padding.bottom;
  int columns = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      columns = std::max(1, constraintCount);
      break;
    case Constraint::FixedRowCount:
      // Rounds up: 7 cells in 3 rows give (7 + 2) / 3 = 3 columns.
      columns = std::max(1, (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
      break;
    case Constraint::Flexible:
      // The last column needs no spacing after it, so one spacing is added to the width: 320 wide
      // with cells of 100 and spacing 10 gives 330 / 110 = 3.
      columns = std::max(1, static_cast<int>(std::floor((innerWidth + spacing.x) / (cellSize.x + spacing.x))));
      break;
  }
  // Unused columns would widen the block and shift the cells off their alignment.
  columns = std::min(columns, count);
  const int rows = (count + columns - 1) / columns;
  const float blockWidth = columns * cellSize.x + (columns - 1) * spacing.x;
  const float blockHeight = rows * cellSize.y + (rows - 1) * spacing.y;
  // Offsets from the parent's top-left corner, Y measured downwards.
  const float startX = padding.left + (innerWidth - blockWidth) * HorizontalFraction(childAlignment);
  const float startY = padding.top + (innerHeight - blockHeight) * (1.0f - VerticalFraction(childAlignment));
  int i = 0;
  for (const auto& child : gameObject().children()) {
    RectTransform* cell = cellOf(child);
    if (!cell) continue;
    const int column = i % columns;
    const int row = i / columns;
    const float x = startX + column * (cellSize.x + spacing.x);
    const float y = startY + row * (cellSize.y + spacing.y);
    cell->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    cell->SetSizeDelta(cellSize);
    const Vector2 pivot = cell->pivot();
    // Anchored Y points up while y runs down, hence the minus; the pivot is measured from the
    // cell's bottom, hence 1 - pivot.y.
    cell->SetAnchoredPosition({x + cellSize.x * pivot.x, -(y + cellSize.y * (1.0f - pivot.y))});
    ++i;
  }
}

}  // namespace game
