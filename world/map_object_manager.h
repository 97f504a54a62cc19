#pragma once

#include "core/level_info.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <optional>
#include <vector>

namespace game {

class BombMap;
class Ground;
class RoundStone;
class SceneObject;
class Stone;
class Wood;

/// The level builder: turns a level record into scenery from pools that only
/// grow. A level takes the first hidden objects of each pool and creates new
/// ones from the templates only when it needs more of a kind than any level
/// before it; the ground is a fresh copy of the prepared template of the
/// level's shape. Every map object was reset and hidden by ResetDataLevel
/// before each build.
class MapObjectManager : public Component {
 public:
  GAME_COMPONENT(MapObjectManager)

  /// Tenth step of the gameplay scene's initialisation: empty pools.
  void Init();
  /// Builds the scenery of LEVELINFO: ground, woods, stones, round stones, bombs, in that order.
  void LoadObjectsInMap(const LevelInfo& levelInfo);

  /// A shown object of the kind at POS (local to its container): the first
  /// hidden one of the pool, moved there and reset, or a new one initialised
  /// there and added to the pool. Null only when the kind has no template.
  Wood* GetWood(Vector3 pos);
  Stone* GetStone(Vector3 pos);
  RoundStone* GetRoundStone(Vector3 pos);
  BombMap* GetBombMap(Vector3 pos);

  void SpawnWood(const MapObjectInfo& info);
  void SpawnStone(const MapObjectInfo& info);
  void SpawnRoundStone(const MapObjectInfo& info);
  void SpawnWoods(const std::vector<MapObjectInfo>& infos);
  void SpawnStones(const std::vector<MapObjectInfo>& infos);
  void SpawnRoundStones(const std::vector<MapObjectInfo>& infos);
  void SpawnBombMap(Vector2 pos);
  void SpawnBombMaps(const std::vector<Vector2>& positions);
  /// Destroys the grounds of earlier levels and places a copy of the prepared
  /// template of the record's shape; logs an error and places none when no
  /// template has that shape (the catalogue check refuses such records first).
  void SpawnGround2(const GroundInfo& groundInfo);

  /// The record built last; empty before the first level.
  const std::optional<LevelInfo>& levelInMap() const { return levelInMap_; }
  /// The ground placed by the last build, or null.
  Ground* currentGround() const { return currentGround_.Get(); }

  std::vector<Ref<Wood>> woodList;
  std::vector<Ref<Stone>> stoneList;
  std::vector<Ref<RoundStone>> roundStoneList;
  std::vector<Ref<BombMap>> bombMapList;
  Ref<SceneObject> woodTemplate;
  Ref<SceneObject> stoneTemplate;
  Ref<SceneObject> roundStoneTemplate;
  Ref<SceneObject> bombMapTemplate;
  Ref<Transform> groundContainer;
  Ref<Transform> woodContainer;
  Ref<Transform> stoneContainer;
  Ref<Transform> roundStoneContainer;
  Ref<Transform> bombMapContainer;
  Vector3 groundCenterPos;
  std::vector<Ref<Ground>> groundTemplates;
  Ref<Ground> cachedGroundTemplate;

 private:
  std::optional<LevelInfo> levelInMap_;
  Ref<Ground> currentGround_;
};

}  // namespace game
