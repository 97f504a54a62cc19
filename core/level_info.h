#pragma once

#include "core/enemy_type.h"
#include "util/vector.h"

#include <string>
#include <vector>

namespace game {

/// The kind of a level, stored with it; no behaviour depends on it.
enum class LevelType { Campaign = 0, Challenge = 1, Bonus = 2 };

/// The ground of a level. Positions and sizes here and below are in the level's world units.
struct GroundInfo {
  /// Where the ground sits; also the reference point handed to the enemies.
  Vector2 centerPos;
  /// The name of the ground sprite, whose outline is the ground's shape and
  /// which picks the prepared ground object to use.
  std::string groundSpriteShape;
};

/// One stone or wooden platform, or one round stone.
struct MapObjectInfo {
  Vector2 centerPos;
  /// Width and height; each kind of object applies them its own way.
  Vector2 size;
};

/// One enemy of a level.
struct EnemyInfo {
  EnemyType type = EnemyType::Normal;
  Vector2 pos;
};

/// One level, copied when passed.
struct LevelInfo {
  /// The record's index in the catalogue, always equal to its position.
  int levelID = 0;
  LevelType levelType = LevelType::Campaign;
  GroundInfo groundInfo;
  std::vector<MapObjectInfo> stones;
  std::vector<MapObjectInfo> roundStones;
  std::vector<MapObjectInfo> woods;
  std::vector<EnemyInfo> enemies;
  std::vector<Vector2> bombMapPositions;
  /// The one-shot target shown in the first levels; only x and y are read.
  Vector3 oneShotPos;
  /// Where the player stands.
  Vector2 playerPos;
};

}  // namespace game
