#include "app/persistent_scene.h"

#include "ads/audience_manager.h"
#include "characters/enemy_manager.h"
#include "core/data_assets.h"
#include "core/game_initializer.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
#include "core/scene_object_tag.h"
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
#include "world/map_object_manager.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace game {
namespace {

constexpr const char* SCENE_VALUES_FILE = "scene.json";

// The values set with the scene.
struct SceneValues {
  std::string levelCatalogue;
  Rect enterLevelArea;
};

bool ReadSceneValues(SceneValues& out, std::string& error) {
  const std::string path = DataAssets::PathOf(SCENE_VALUES_FILE);
  std::string text;
  if (!DataAssets::ReadText(SCENE_VALUES_FILE, text)) {
    error = path + ": cannot be read";
    return false;
  }
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  const auto fail = [&](const std::string& field, const std::string& what) {
    error = path + ": field \"" + field + "\" " + what;
    return false;
  };

  const nlohmann::json* gameManager = root.contains("GameManager") ? &root["GameManager"] : nullptr;
  if (!gameManager || !gameManager->is_object()) return fail("GameManager", "must be an object");
  const auto catalogue = gameManager->find("dataLevel");
  if (catalogue == gameManager->end() || !catalogue->is_string() || catalogue->get<std::string>().empty()) {
    return fail("GameManager.dataLevel", "must name the level catalogue file");
  }
  out.levelCatalogue = catalogue->get<std::string>();

  const nlohmann::json* ui = root.contains("GamePlayUI") ? &root["GamePlayUI"] : nullptr;
  if (!ui || !ui->is_object()) return fail("GamePlayUI", "must be an object");
  const auto area = ui->find("enterLevelArea");
  bool numbers = area != ui->end() && area->is_array() && area->size() == 4;
  for (std::size_t i = 0; numbers && i < 4; ++i) numbers = (*area)[i].is_number();
  if (!numbers || (*area)[2].get<float>() <= 0.0f || (*area)[3].get<float>() <= 0.0f) {
    return fail("GamePlayUI.enterLevelArea", "must be [x, y, width, height] in pixels with a positive size");
  }
  out.enterLevelArea = {(*area)[0].get<float>(), (*area)[1].get<float>(), (*area)[2].get<float>(),
                        (*area)[3].get<float>()};
  return true;
}

template <class T>
T* CreateWith(const char* name, Transform* parent = nullptr) {
  return SceneObject::Create(name, parent)->AddComponent<T>();
}

}  // namespace

void BuildPersistentScene(Scene&) {
  SceneValues values;
  auto catalogue = std::make_shared<LevelInfoSO>();
  std::string error;
  if (!ReadSceneValues(values, error) ||
      !LevelInfoSO::LoadFile(DataAssets::PathOf(values.levelCatalogue), *catalogue, error)) {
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
