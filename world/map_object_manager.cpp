/*
 * Builds a level's scenery from its record, reusing hidden pooled objects before copying
 * templates. LoadObjectsInMap passes each list of the record through a Spawn method to a Get
 * method, and these all end in TakeFromPool, which decides between reuse and creation. An object
 * counts as free when its isActive is false, so the previous level's objects must be hidden before
 * a build. The ground is not pooled: its old copies are destroyed and a new one is made.
 */
#include "world/map_object_manager.h"

#include "platform/base/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "util/quaternion.h"
#include "world/bomb_map.h"
#include "world/ground.h"
#include "world/round_stone.h"
#include "world/stone.h"
#include "world/wood.h"

#include <string>

namespace game {

GAME_COMPONENT_IMPL(MapObjectManager)

namespace {

// The first free object of POOL, shown, moved to POS and reset; else a new one
// from TEMPLATE, shown, initialised, reset and appended. INIT runs the kind's Init.
// The new one is reset too, so that it starts in the very state a reused one
// does (a reset clears drags the template may set): a level plays the same
// whether its objects are new or come back from the pool.
template <class T, class InitFn>
T* TakeFromPool(std::vector<Ref<T>>& pool, const Ref<SceneObject>& pattern, const Ref<Transform>& container,
                Vector3 pos, const char* kind, InitFn init) {
  for (const Ref<T>& entry : pool) {
    T* object = entry.Get();
    // Empty references are skipped but keep their place in the pool. With three hidden woods and a
    // record of five, the first three calls reuse and the last two create.
    if (!object || object->isActive) continue;
    // Init is not run again on reuse; only the position changes before the reset.
    object->Enable(true);
    object->SetPosition(pos);
    object->Reset();
    return object;
  }
  if (!pattern) {
    Log::Error(std::string("map object manager: no ") + kind + " template to create one from");
    return nullptr;
  }
  SceneObject* copy = Instantiate(*pattern, container.Get());
  T* object = copy->GetComponent<T>();
  if (!object) {
    Log::Error(std::string("map object manager: the ") + kind + " template carries no " + kind);
    // Without this the useless copy would stay in the container, and each further call would add
    // another.
    DestroyImmediate(copy);
    return nullptr;
  }
  object->Enable(true);
  init(*object);
  object->Reset();
  // Appended only once fully set up, so a failed creation leaves the pool as it was.
  pool.push_back(object);
  return object;
}

}  // namespace

// Drops the references only; the objects they point to are not destroyed here.
void MapObjectManager::Init() {
  woodList.clear();
  stoneList.clear();
  roundStoneList.clear();
  bombMapList.clear();
}

void MapObjectManager::LoadObjectsInMap(const LevelInfo& levelInfo) {
  levelInMap_ = levelInfo;
  // Must come before the spawns, since the Init calls of new woods, stones and round stones read
  // it.
  groundCenterPos = {levelInfo.groundInfo.centerPos.x, levelInfo.groundInfo.centerPos.y, 0.0f};
  SpawnGround2(levelInfo.groundInfo);
  SpawnWoods(levelInfo.woods);
  SpawnStones(levelInfo.stones);
  SpawnRoundStones(levelInfo.roundStones);
  SpawnBombMaps(levelInfo.bombMapPositions);
}

Wood* MapObjectManager::GetWood(Vector3 pos) {
  return TakeFromPool(woodList, woodTemplate, woodContainer, pos, "wood",
                      [&](Wood& wood) { wood.Init(pos, groundCenterPos); });
}

Stone* MapObjectManager::GetStone(Vector3 pos) {
  return TakeFromPool(stoneList, stoneTemplate, stoneContainer, pos, "stone",
                      [&](Stone& stone) { stone.Init(pos, groundCenterPos); });
}

RoundStone* MapObjectManager::GetRoundStone(Vector3 pos) {
  return TakeFromPool(roundStoneList, roundStoneTemplate, roundStoneContainer, pos, "round stone",
                      [&](RoundStone& stone) { stone.Init(pos, groundCenterPos); });
}

BombMap* MapObjectManager::GetBombMap(Vector3 pos) {
  return TakeFromPool(bombMapList, bombMapTemplate, bombMapContainer, pos, "map bomb",
                      [&](BombMap& bomb) { bomb.Init(pos); });
}

void MapObjectManager::SpawnWood(const MapObjectInfo& info) {
  // The size is set after GetWood because the object has just been reset there; with no object the
  // record entry is skipped.
  if (Wood* wood = GetWood({info.centerPos.x, info.centerPos.y, 0.0f})) wood->SetSize(info.size);
}

void MapObjectManager::SpawnStone(const MapObjectInfo& info) {
  if (Stone* stone = GetStone({info.centerPos.x, info.centerPos.y, 0.0f})) stone->SetSize(info.size);
}

void MapObjectManager::SpawnRoundStone(const MapObjectInfo& info) {
  if (RoundStone* stone = GetRoundStone({info.centerPos.x, info.centerPos.y, 0.0f})) stone->SetSize(info.size);
}

void MapObjectManager::SpawnWoods(const std::vector<MapObjectInfo>& infos) {
  for (const MapObjectInfo& info : infos) SpawnWood(info);
}

void MapObjectManager::SpawnStones(const std::vector<MapObjectInfo>& infos) {
  for (const MapObjectInfo& info : infos) SpawnStone(info);
}

void MapObjectManager::SpawnRoundStones(const std::vector<MapObjectInfo>& infos) {
  for (const MapObjectInfo& info : infos) SpawnRoundStone(info);
}

void MapObjectManager::SpawnBombMap(Vector2 pos) { GetBombMap({pos.x, pos.y, 0.0f}); }

void MapObjectManager::SpawnBombMaps(const std::vector<Vector2>& positions) {
  for (const Vector2& pos : positions) SpawnBombMap(pos);
}

void MapObjectManager::SpawnGround2(const GroundInfo& groundInfo) {
  if (Transform* container = groundContainer.Get()) {
    // Counts down so that the remaining indices stay valid even if a child leaves the container at
    // once.
    for (int i = container->childCount() - 1; i >= 0; --i) Destroy(&container->GetChild(i)->gameObject());
  }
  // Cleared before the search, so an unknown shape leaves no ground rather than the last level's.
  currentGround_ = nullptr;
  cachedGroundTemplate = nullptr;
  // The first template with a matching shape wins.
  for (const Ref<Ground>& entry : groundTemplates) {
    if (entry && entry->shapeName == groundInfo.groundSpriteShape) {
      cachedGroundTemplate = entry;
      break;
    }
  }
  if (!cachedGroundTemplate) {
    Log::Error("map object manager: no prepared ground has the shape \"" + groundInfo.groundSpriteShape + "\"");
    return;
  }
  const Vector3 pos{groundInfo.centerPos.x, groundInfo.centerPos.y, 0.0f};
  SceneObject* copy =
      Instantiate(cachedGroundTemplate->gameObject(), pos, Quaternion::identity(), groundContainer.Get());
  // Not checked for null: the template was found through its Ground component, so its copy has one
  // too.
  auto* ground = copy->GetComponent<Ground>();
  ground->Enable(true);
  ground->Init(pos, Vector3::zero());
  currentGround_ = ground;
}

}  // namespace game
