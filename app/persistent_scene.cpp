#include "app/persistent_scene.h"

#include "ads/audience_manager.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "characters/human_rig.h"
#include "characters/human_templates.h"
#include "core/game_initializer.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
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
#include "presentation/sound_data_so.h"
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

#include <cstdint>
#include <memory>
#include <string>

namespace game {
namespace {

constexpr const char* SCENE_VALUES_FILE = "scene.json";
// Pixels of the reference screen: an area reaching this far off it is a typing slip.
constexpr double SCREEN_LIMIT = 100000.0;
// The characters are painted the same way on every run.
constexpr std::uint64_t HUMAN_ART_SEED = 7;

// The values set with the scene.
struct SceneValues {
  std::string levelCatalogue;
  Rect enterLevelArea;
  std::string soundData;
  int maxAudioSourceAmount = 0;
  float woodStoneVolume = 0.0f;
};

void ReadSceneValues(DataRecord& root, SceneValues& values) {
  root.Object("GameManager",
              [&values](DataRecord& gameManager) { gameManager.Read("dataLevel", values.levelCatalogue); });
  root.Object("GamePlayUI", [&values](DataRecord& ui) {
    ui.Read("enterLevelArea", values.enterLevelArea, NumberLimits::Between(-SCREEN_LIMIT, SCREEN_LIMIT));
  });
  root.Object("AudioManager", [&values](DataRecord& audio) {
    audio.Read("soundData", values.soundData);
    // Each source is a mixer channel; more than this many at once is noise, not a mix.
    audio.Read("maxAudioSourceAmount", values.maxAudioSourceAmount, NumberLimits::Between(1, 32));
    audio.Read("woodStoneVolume", values.woodStoneVolume, NumberLimits::Between(0.0, 1.0));
  });
}

template <class T>
T* CreateWith(const char* name, Transform* parent = nullptr) {
  return SceneObject::Create(name, parent)->AddComponent<T>();
}

}  // namespace

void BuildPersistentScene(Scene&) {
  SceneValues values;
  HumanTemplateValues humanValues;
  auto catalogue = std::make_shared<LevelInfoSO>();
  auto sounds = std::make_shared<SoundDataSO>();
  MapObjectValues mapObjectValues;
  std::string error;
  // A level whose ground names no shape could not be built: refuse the catalogue before anything starts.
  if (!DataReader::ReadFileInto(DataFolder::PathOf(SCENE_VALUES_FILE), values, ReadSceneValues, error) ||
      !LevelInfoSO::LoadFile(DataFolder::PathOf(values.levelCatalogue), *catalogue, error) ||
      !SoundDataSO::Load(DataFolder::PathOf(values.soundData), *sounds, error) ||
      !HumanTemplateValues::Load(humanValues, error) || !GroundShapes::Load(error) ||
      !GroundShapes::CheckCatalogue(*catalogue, values.levelCatalogue, error) ||
      !MapObjectValues::Load(mapObjectValues, error)) {
    Log::Error("the game cannot start: " + error);
    Engine::Current().RequestQuit(1);
    return;
  }
  // Every ground picture is read now (all at once), not in the middle of the first level of its shape.
  if (const auto& shapes = GroundShapes::All(); !shapes.empty()) GroundShapes::GroundSprite(shapes.front().name);
  // Ad pacing follows the player id from the first scene on, before the services may store one.
  AudienceManager::ListenForPlayerIds();

  SceneObject* camera = SceneObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  auto* responsiveCamera = camera->AddComponent<ResposiveCamera>();

  auto* gameManager = CreateWith<GameManager>("GameManager");
  auto* initializer = CreateWith<GameInitializer>("GameInitializer");
  auto* fxManager = CreateWith<FXManager>("FXManager");
  auto* audioManager = CreateWith<AudioManager>("AudioManager");
  audioManager->soundData = std::move(sounds);
  audioManager->maxAudioSourceAmount = values.maxAudioSourceAmount;
  audioManager->woodStoneVolume = values.woodStoneVolume;

  SceneObject* playerObject = Instantiate(*BuildPlayerTemplate(humanValues, HUMAN_ART_SEED));
  playerObject->SetName("Player");
  auto* player = playerObject->GetComponent<Player>();
  auto* aimSystem = CreateWith<AimSystem>("AimSystem", &playerObject->transform());

  auto* bulletManager = CreateWith<BulletManager>("BulletManager");
  auto* gunManager = CreateWith<GunManager>("GunManager");
  CreateWith<PlayerResourcesController>("PlayerResourcesController");
  auto* enemyManager = CreateWith<EnemyManager>("EnemyManager");
  enemyManager->enemyTemplate = BuildEnemyTemplate(humanValues, 0, HUMAN_ART_SEED)->GetComponent<Enemy>();
  enemyManager->enemyContainer = &SceneObject::Create("Enemies")->transform();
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
