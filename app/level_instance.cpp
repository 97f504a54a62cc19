/*
 * Turns one catalogue record into scene objects, and the scene back into record data. LoadRecord
 * goes through LoadLevelToScene, which empties the containers and rebuilds the objects from their
 * templates; UpdateObjectsDataToCache copies positions, sizes and types into the member lists, and
 * AssembleLevelInfo makes a record of them. Loading empties those lists without filling them, so a
 * capture has to run before a record is assembled. indexLevelToChange is shared: it picks the
 * record that loading reads and that OverrideLevelDataByIndex replaces.
 */
#include "app/level_instance.h"

#include "characters/enemy.h"
#include "platform/base/log.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "shooting/player/player.h"
#include "world/bomb_map.h"
#include "world/ground.h"
#include "world/ground_shapes.h"
#include "world/round_stone.h"
#include "world/stone.h"
#include "world/wood.h"

#include <algorithm>
#include <string>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(LevelInstance)

namespace {

// Two platforms at one centre with different sizes are different entries, so both are kept.
bool SameEntry(const MapObjectInfo& a, const MapObjectInfo& b) {
  return a.centerPos == b.centerPos && a.size == b.size;
}
bool SameEntry(const EnemyInfo& a, const EnemyInfo& b) { return a.type == b.type && a.pos == b.pos; }

// Keeps the first of equal entries and the order of arrival. Info needs a SameEntry overload.
template <class Info>
void AppendUnlessPresent(std::vector<Info>& list, const Info& info) {
  const bool present =
      std::any_of(list.begin(), list.end(), [&info](const Info& entry) { return SameEntry(entry, info); });
  if (!present) list.push_back(info);
}

// An unset container gives an empty list, so a capture simply finds nothing there.
template <class T>
std::vector<T*> Below(const Ref<Transform>& container) {
  std::vector<T*> found;
  if (const Transform* root = container.Get()) root->gameObject().GetComponentsInChildren(found, true);
  return found;
}

Vector2 Flat(Vector3 v) { return {v.x, v.y}; }

}  // namespace

// The flag is static and read here only, so it has to be set before the object awakes.
void LevelInstance::Awake() {
  if (!keepWhileAuthoring) gameObject().SetActive(false);
}

// Callers have to expect null; the loading code skips that one object and goes on with the rest.
SceneObject* LevelInstance::Create(const Ref<SceneObject>& pattern, const Ref<Transform>& container,
                                   const char* kind) const {
  if (!pattern || !container) {
    Log::Error(std::string("level instance: no ") + kind + " template or container to create one in");
    return nullptr;
  }
  return Instantiate(*pattern, container.Get());
}

// Clears nothing first, so a second call adds another set beside the one already in the
// containers.
void LevelInstance::InitCacheObjects() {
  if (SceneObject* created = Create(groundTemplate, groundContainer, "ground"))
    ground = created->GetComponent<Ground>();
  Create(woodTemplate, woodContainer, "wood");
  Create(stoneTemplate, stoneContainer, "stone");
  Create(roundStoneTemplate, roundStoneContainer, "round stone");
  Create(enemyTemplate, enemyContainer, "enemy");
  Create(bombMapTemplate, bombContainer, "map bomb");
  if (Transform* sign = oneShotSign.Get()) sign->SetPosition(Vector3::zero());
}

bool LevelInstance::LoadLevelToScene() {
  // With 3 records the indices 0 to 2 pass; -1 and 3 are refused before anything in the scene is
  // touched.
  if (!dataLevel || indexLevelToChange < 0 || indexLevelToChange >= static_cast<int>(dataLevel->levelInfos.size())) {
    Log::Error("level instance: no record " + std::to_string(indexLevelToChange) + " in a catalogue of " +
               std::to_string(dataLevel ? dataLevel->levelInfos.size() : 0) + " levels");
    return false;
  }
  const LevelInfo level = dataLevel->levelInfos[static_cast<std::size_t>(indexLevelToChange)];
  // Has to come before the first Create, since it destroys whatever the containers hold.
  ClearCacheObjects();
  if (Player* character = player.Get()) {
    character->InitTransform({level.playerPos.x, level.playerPos.y, 0.0f}, Vector3::zero());
  }

  if (SceneObject* created = Create(groundTemplate, groundContainer, "ground")) {
    ground = created->GetComponent<Ground>();
    if (Ground* shaped = ground.Get()) {
      const std::string& shape = level.groundInfo.groundSpriteShape;
      // An unknown shape is logged, but the ground stays and the load goes on.
      if (std::shared_ptr<Sprite> picture = GroundShapes::GroundSprite(shape)) {
        shaped->SetShape(std::move(picture));
      } else {
        Log::Error("level instance: record " + std::to_string(indexLevelToChange) + " names no known ground shape \"" +
                   shape + "\"");
      }
      // Capture reads the shape from this name, not from the picture, so even an unknown name goes
      // back into the record unchanged.
      shaped->shapeName = shape;
      // The prepared grounds of the game carry their earth below; an edited one is shown the same.
      if (Transform* under = shaped->underGroundTransform.Get()) {
        if (auto* renderer = under->gameObject().GetComponent<SpriteRenderer>()) {
          renderer->sprite = GroundShapes::UnderGroundSprite(shape);
        }
      }
      shaped->SetPosition({level.groundInfo.centerPos.x, level.groundInfo.centerPos.y, 0.0f});
    }
  }

  // The three platform kinds differ only in list, template and container; the rest goes through
  // PlatformBase. An object without that component is skipped.
  const auto placePlatforms = [this](const std::vector<MapObjectInfo>& infos, const Ref<SceneObject>& pattern,
                                     const Ref<Transform>& container, const char* kind) {
    for (const MapObjectInfo& info : infos) {
      SceneObject* created = Create(pattern, container, kind);
      auto* platform = created ? created->GetComponent<PlatformBase>() : nullptr;
      if (!platform) continue;
      platform->Enable(true);
      platform->Init({info.centerPos.x, info.centerPos.y, 0.0f}, Vector3::zero());
      platform->SetSize(info.size);
    }
  };
  placePlatforms(level.stones, stoneTemplate, stoneContainer, "stone");
  placePlatforms(level.roundStones, roundStoneTemplate, roundStoneContainer, "round stone");
  placePlatforms(level.woods, woodTemplate, woodContainer, "wood");
  for (const Vector2& pos : level.bombMapPositions) {
    SceneObject* created = Create(bombMapTemplate, bombContainer, "map bomb");
    auto* bomb = created ? created->GetComponent<BombMap>() : nullptr;
    if (!bomb) continue;
    bomb->Enable(true);
    bomb->Init({pos.x, pos.y, 0.0f});
  }
  for (const EnemyInfo& info : level.enemies) {
    SceneObject* created = Create(enemyTemplate, enemyContainer, "enemy");
    auto* enemy = created ? created->GetComponent<Enemy>() : nullptr;
    if (!enemy) continue;
    enemy->Enable(true);
    enemy->InitTransform({info.pos.x, info.pos.y, 0.0f}, Vector3::zero());
    enemy->Init(info.type);
  }
  // True means the record was found; objects whose template or container was missing have only
  // been logged. The one-shot marker and levelType are left to LoadRecord.
  return true;
}

void LevelInstance::ClearCacheObjects() {
  for (const Ref<Transform>* container :
       {&groundContainer, &woodContainer, &stoneContainer, &enemyContainer, &roundStoneContainer, &bombContainer}) {
    Transform* root = container->Get();
    if (!root) continue;
    // Runs backwards because immediate destruction shifts the later children down. Of three
    // children, 2, 1 and 0 go in turn; counting upwards would skip some.
    for (int i = root->childCount() - 1; i >= 0; --i) DestroyImmediate(&root->GetChild(i)->gameObject());
  }
  ground = nullptr;
  woodInfoList.clear();
  stoneInfoList.clear();
  roundStoneInfoList.clear();
  enemyInfoList.clear();
  bombPosList.clear();
  // With an unturned, unscaled container at the origin, the ground's local and world positions
  // agree. LoadRecord passes the local one to Init, while capture reads the world one.
  if (Transform* root = groundContainer.Get()) root->SetPosition(Vector3::zero());
}

// The lists are rebuilt from empty, so repeated captures don't pile up. Without a player or a
// ground, the last captured playerPos or groundInfo stays.
void LevelInstance::UpdateObjectsDataToCache() {
  if (const Player* character = player.Get()) playerPos = character->transform().position();
  woodInfoList.clear();
  stoneInfoList.clear();
  roundStoneInfoList.clear();
  enemyInfoList.clear();
  bombPosList.clear();
  if (const Ground* captured = ground.Get()) {
    groundInfo = {Flat(captured->transform().position()), captured->shapeName};
  }
  // Two enemies of one type at (2, 1) become one entry; two of different types there stay two.
  for (const Enemy* enemy : Below<Enemy>(enemyContainer)) {
    AppendUnlessPresent(enemyInfoList, EnemyInfo{enemy->type, Flat(enemy->transform().localPosition())});
  }
  // Generic, because Below returns vectors of different pointer types; each element is then read
  // as a PlatformBase.
  const auto capture = [](const auto& platforms, std::vector<MapObjectInfo>& list) {
    for (const PlatformBase* platform : platforms) {
      AppendUnlessPresent(list, MapObjectInfo{Flat(platform->transform().localPosition()), platform->GetSizeSquare()});
    }
  };
  capture(Below<Wood>(woodContainer), woodInfoList);
  capture(Below<Stone>(stoneContainer), stoneInfoList);
  capture(Below<RoundStone>(roundStoneContainer), roundStoneInfoList);
  for (const BombMap* bomb : Below<BombMap>(bombContainer))
    bombPosList.push_back(Flat(bomb->transform().localPosition()));
}

void LevelInstance::AddLevelData(LevelInfo levelInfo) {
  if (!dataLevel) {
    Log::Error("level instance: no catalogue to add a level to");
    return;
  }
  dataLevel->AddLevelData(std::move(levelInfo));
}

// The null test comes first, so a missing catalogue and a refused index end in the same log line
// and false.
bool LevelInstance::OverrideLevelDataByIndex(const LevelInfo& levelInfo) {
  if (!dataLevel || !dataLevel->OverrideLevelDataByIndex(indexLevelToChange, levelInfo)) {
    Log::Error("level instance: no record " + std::to_string(indexLevelToChange) + " to replace");
    return false;
  }
  return true;
}

// Works from the captured fields, except the one-shot marker, which is read live from the scene.
// Objects moved since the last UpdateObjectsDataToCache therefore appear at their old places.
LevelInfo LevelInstance::AssembleLevelInfo(int index) const {
  LevelInfo level;
  level.levelID = index;
  level.levelType = levelType;
  level.groundInfo = groundInfo;
  level.stones = stoneInfoList;
  level.roundStones = roundStoneInfoList;
  // The x size counts as the diameter: a captured 1.5 by 0.8 is written as 1.5 by 1.5.
  for (MapObjectInfo& stone : level.roundStones) stone.size.y = stone.size.x;
  level.woods = woodInfoList;
  level.enemies = enemyInfoList;
  level.bombMapPositions = bombPosList;
  if (const Transform* sign = oneShotSign.Get()) level.oneShotPos = sign->position();
  level.playerPos = Flat(playerPos);
  return level;
}

// The index is set first because LoadLevelToScene reads it from the member, and put back on
// failure. With record 4 on show, a failed request for 99 leaves 4 as the one to replace.
bool LevelInstance::LoadRecord(int index) {
  const int previous = indexLevelToChange;
  indexLevelToChange = index;
  if (!LoadLevelToScene()) {
    indexLevelToChange = previous;
    return false;
  }
  const LevelInfo& level = dataLevel->levelInfos[static_cast<std::size_t>(index)];
  // AssembleLevelInfo writes this member, so without the copy an edited record would take the kind
  // of the one shown before.
  levelType = level.levelType;
  // Placed as the game places its ground, so the edited one shows its earth below it too.
  if (Ground* placed = ground.Get()) placed->Init(placed->transform().localPosition(), Vector3::zero());
  if (Transform* sign = oneShotSign.Get()) sign->SetPosition(level.oneShotPos);
  return true;
}

}  // namespace game
