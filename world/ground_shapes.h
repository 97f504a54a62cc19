#pragma once

#include "platform/render/sprite.h"
#include "util/vector.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One ground shape: a closed outline in world units around the ground's
/// centre (the point a level record's groundInfo.centerPos places).
struct GroundShape {
  /// As level records name it in groundSpriteShape.
  std::string name;
  /// Counter-clockwise, world units, relative to the centre.
  std::vector<Vector2> outline;
};

/// The ground shapes levels are built on.
class GroundShapes {
 public:
  /// Makes the shapes known once; false with ERROR naming what is wrong.
  static bool Load(std::string& error);
  static const std::vector<GroundShape>& All();
  static const GroundShape* Find(std::string_view name);
  /// The painted ground picture of NAME: grass-topped dirt with stones, 100
  /// pixels per world unit, pivot at the shape's centre; painted once and
  /// shared. Null for an unknown name.
  static std::shared_ptr<Sprite> GroundSprite(std::string_view name);
  /// The underground part shown below the ground (same scale), or null when the shape has none.
  static std::shared_ptr<Sprite> UnderGroundSprite(std::string_view name);
};

}  // namespace game
