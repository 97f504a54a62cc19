#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

class GridLayoutGroup;

/// Scales a grid's cells with the screen's aspect ratio against the 9:16
/// reference: narrower screens get smaller cells, wider ones larger.
class ResponsiveGridLayoutGroup : public Component {
 public:
  GAME_COMPONENT(ResponsiveGridLayoutGroup)

  /// Remembers the authored cell size and fits it to the screen.
  void Start() override;

  /// Cell size = originCellSize x (screen width / screen height / 0.5625).
  void ResposiveGridLayoutGroup();
  /// The cell size ORIGIN takes on a screen of SCREENSIZE pixels.
  static Vector2 CellSizeFor(Vector2 origin, Vector2 screenSize);

  Ref<GridLayoutGroup> gridLayoutGroup;
  Vector2 cachedVector2;
  /// The cell size the grid was authored with.
  Vector2 originCellSize;
};

}  // namespace game
