#pragma once

#include "core/level_info.h"
#include "core/level_info_so.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class Ground;
class Player;
class SceneObject;
class Transform;
struct Sprite;

/// The level authoring scene's component: turns a record of the catalogue into editable objects made from the
/// game's own templates, captures the edited objects back into record data, and appends or replaces records. In
/// the running game it deactivates its scene object as soon as it is created, so it never acts during play.
class LevelInstance : public Component {
 public:
  GAME_COMPONENT(LevelInstance)

  /// Set by the authoring scene while it builds; off in the running game.
  static inline bool keepWhileAuthoring = false;

  void Awake() override;

  /// One ground, wood, stone, round stone, enemy and bomb from their templates, each under its container, the
  /// ground kept in `ground`; the one-shot marker at the origin.
  void InitCacheObjects();
  /// Rebuilds the record at indexLevelToChange in the scene. An index outside the catalogue (or no catalogue) is
  /// an error: one line in the log, false, and the scene is left as it was.
  bool LoadLevelToScene();
  /// Destroys at once every object of the six containers, empties the captured lists and moves the ground
  /// container back to the origin.
  void ClearCacheObjects();
  /// Captures the scene: the player's and the ground's world positions, the platforms, round stones, enemies
  /// (positions local to their containers; equal entries once) and the bombs (every one, duplicates kept).
  void UpdateObjectsDataToCache();
  /// Appends LEVELINFO to the catalogue with its levelID set to its new index.
  void AddLevelData(LevelInfo levelInfo);
  /// Replaces the record at indexLevelToChange; false (and nothing changed) when it lies outside the catalogue.
  bool OverrideLevelDataByIndex(const LevelInfo& levelInfo);

  /// The record the captured data makes for catalogue index INDEX: levelID is INDEX, levelType the kind given to
  /// new records, the one-shot marker's position, and the lists copied into the record's arrays. A round stone
  /// takes only its diameter from a size, so it is written with the diameter in both axes, as catalogues hold it.
  LevelInfo AssembleLevelInfo(int index) const;
  /// The editor's load: the record at INDEX rebuilt (LoadLevelToScene), with the one-shot marker at its target and
  /// its kind as the kind of the level being edited. False, the scene untouched, for an index outside.
  bool LoadRecord(int index);

  std::shared_ptr<LevelInfoSO> dataLevel;
  Vector3 playerPos;
  LevelType levelType = LevelType::Campaign;
  GroundInfo groundInfo;
  Ref<Ground> ground;
  std::vector<MapObjectInfo> woodInfoList;
  std::vector<MapObjectInfo> stoneInfoList;
  std::vector<MapObjectInfo> roundStoneInfoList;
  std::vector<EnemyInfo> enemyInfoList;
  std::vector<Vector2> bombPosList;
  Ref<SceneObject> groundTemplate;
  Ref<SceneObject> woodTemplate;
  Ref<SceneObject> stoneTemplate;
  Ref<SceneObject> roundStoneTemplate;
  Ref<SceneObject> enemyTemplate;
  Ref<SceneObject> bombMapTemplate;
  std::shared_ptr<Sprite> _surfaceSprite;
  std::shared_ptr<Sprite> _solidSoilSprite;
  Ref<Transform> groundContainer;
  Ref<Transform> woodContainer;
  Ref<Transform> stoneContainer;
  Ref<Transform> roundStoneContainer;
  Ref<Transform> enemyContainer;
  Ref<Transform> bombContainer;
  Ref<Transform> oneShotSign;
  Ref<Player> player;
  int indexLevelToChange = 0;

 private:
  /// A copy of PATTERN under CONTAINER, or null (logged) when either is missing.
  SceneObject* Create(const Ref<SceneObject>& pattern, const Ref<Transform>& container, const char* kind) const;
};

}  // namespace game
