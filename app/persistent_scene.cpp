#include "app/persistent_scene.h"

#include "ads/audience_manager.h"
#include "characters/enemy_manager.h"
#include "core/game_initializer.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
#include "core/scene_object_tag.h"
#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "presentation/audio_manager.h"
#include "presentation/fx_manager.h"
#include "presentation/resposive_camera.h"
#include "shooting/aim_system.h"
#include "shooting/bullet_manager.h"
#include "shooting/gun_manager.h"
#include "shooting/player.h"
#include "shooting/player_resources_controller.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"
#include "ui/ui_manager.h"
#include "world/ground_shapes.h"
#include "world/map_object_manager.h"
#include "world/map_templates.h"

#include <memory>
#include <string>

namespace game {
namespace {

constexpr const char* SCENE_VALUES_FILE = "scene.json";
// Pixels of the reference screen: an area reaching this far off it is a typing slip.
constexpr double SCREEN_LIMIT = 100000.0;

// The values set with the scene.
struct SceneValues {
  std::string levelCatalogue;
  Rect enterLevelArea;
};

void ReadSceneValues(DataRecord& root, SceneValues& values) {
  root.Object("GameManager",
              [&values](DataRecord& gameManager) { gameManager.Read("dataLevel", values.levelCatalogue); });
  root.Object("GamePlayUI", [&values](DataRecord& ui) {
    ui.Read("enterLevelArea", values.enterLevelArea, NumberLimits::Between(-SCREEN_LIMIT, SCREEN_LIMIT));
  });
}

template <class T>
T* CreateWith(const char* name, Transform* parent = nullptr) {
  return SceneObject::Create(name, parent)->AddComponent<T>();
}

}  // namespace

void BuildPersistentScene(Scene&) {
  SceneValues values;
  auto catalogue = std::make_shared<LevelInfoSO>();
  MapObjectValues mapObjectValues;
  std::string error;
  if (!DataReader::ReadFileInto(DataFolder::PathOf(SCENE_VALUES_FILE), values, ReadSceneValues, error) ||
      !LevelInfoSO::LoadFile(DataFolder::PathOf(values.levelCatalogue), *catalogue, error) ||
      !GroundShapes::Load(error) || !MapObjectValues::Load(mapObjectValues, error)) {
    Log::Error("the game cannot start: " + error);
    Engine::Current().RequestQuit(1);
    return;
  }
  // Ad pacing follows the player id from the first scene on, before the services may store one.
  AudienceManager::ListenForPlayerIds();

  SceneObject* camera = SceneObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  auto* responsiveCamera = camera->AddComponent<ResposiveCamera>();

  auto* gameManager = CreateWith<GameManager>("GameManager");
  auto* initializer = CreateWith<GameInitializer>("GameInitializer");
  auto* fxManager = CreateWith<FXManager>("FXManager");
  CreateWith<AudioManager>("AudioManager");

  SceneObject* playerObject = SceneObject::Create("Player");
  playerObject->SetTag(SceneObjectTag::Human);
  auto* player = playerObject->AddComponent<Player>();
  auto* aimSystem = CreateWith<AimSystem>("AimSystem", &playerObject->transform());

  auto* bulletManager = CreateWith<BulletManager>("BulletManager");
  auto* gunManager = CreateWith<GunManager>("GunManager");
  CreateWith<PlayerResourcesController>("PlayerResourcesController");
  auto* enemyManager = CreateWith<EnemyManager>("EnemyManager");
  auto* mapObjectManager = CreateWith<MapObjectManager>("MapObjectManager");
  SetUpMapObjectManager(*mapObjectManager, mapObjectValues);

  SceneObject* ui = SceneObject::Create("UI");
  auto* uiManager = ui->AddComponent<UIManager>();
  auto* gamePlayUI = CreateWith<GamePlayUI>("GamePlayUI", &ui->transform());
  gamePlayUI->enterLevelArea = values.enterLevelArea;
  auto* endLevelPanel = CreateWith<EndLevelPanel>("EndLevelPanel", &ui->transform());
  uiManager->gamePlayUI = gamePlayUI;

  gameManager->dataLevel = std::move(catalogue);
  gameManager->_endLevelPanel = endLevelPanel;
  gameManager->_enemyManager = enemyManager;
  gameManager->_mapObjectManager = mapObjectManager;
  gameManager->_player = player;
  gameManager->gameInitializer = initializer;

  initializer->fxManager = fxManager;
  initializer->resposiveCamera = responsiveCamera;
  initializer->aimSystem = aimSystem;
  initializer->bulletManager = bulletManager;
  initializer->enemyManager = enemyManager;
  initializer->player = player;
  initializer->gunManager = gunManager;
  initializer->mapObjectManager = mapObjectManager;
  initializer->uiManager = uiManager;
}

}  // namespace game
