/*
 * Fits a grid's cell size to the shape of the screen. Start copies the authored size once and each
 * fit is computed from that copy, so repeated fits do not compound.
 */
#include "ui/adaptation/responsive_grid_layout_group.h"

#include "platform/render/screen.h"
#include "platform/ui_toolkit/grid_layout_group.h"

namespace game {

GAME_COMPONENT_IMPL(ResponsiveGridLayoutGroup)

namespace {

constexpr float REFERENCE_ASPECT = static_cast<float>(REFERENCE_WIDTH) / static_cast<float>(REFERENCE_HEIGHT);

}  // namespace

void ResponsiveGridLayoutGroup::Start() {
  if (!gridLayoutGroup) return;
  // Must be read before the fit below, which overwrites cellSize.
  originCellSize = gridLayoutGroup->cellSize;
  ResposiveGridLayoutGroup();
}

void ResponsiveGridLayoutGroup::ResposiveGridLayoutGroup() {
  if (!gridLayoutGroup) return;
  gridLayoutGroup->cellSize =
      CellSizeFor(originCellSize, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Vector2 ResponsiveGridLayoutGroup::CellSizeFor(Vector2 origin, Vector2 screenSize) {
  // A screen of no height has no shape to adapt to: the authored cells stand.
  if (screenSize.y <= 0.0f || screenSize.x <= 0.0f) return origin;
  // Both sides take the same factor, so cells keep their proportions: 1080 x 2400 gives 0.45 /
  // 0.5625 = 0.8, and a cell of 100 becomes 80.
  return origin * (screenSize.x / screenSize.y / REFERENCE_ASPECT);
}

}  // namespace game
