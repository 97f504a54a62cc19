#include "app/level_authoring_scene.h"

#include "app/assembly/human_templates.h"
#include "app/assembly/map_templates.h"
#include "app/level_editor.h"
#include "app/level_instance.h"
#include "app/persistent_scene.h"
#include "characters/enemy.h"
#include "characters/human_rig.h"
#include "core/level_info_so.h"
#include "platform/art/art_kit.h"
#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "shooting/player/player.h"
#include "world/ground_shapes.h"
#include "world/wood_stone_switcher.h"

#include <utility>

namespace game {
namespace {

// Further back than the game's own framing, so there is room around a level to drag things into it.
constexpr Vector3 AUTHORING_CAMERA_POS{0.0f, -0.5f, -40.0f};
constexpr float AUTHORING_FIELD_OF_VIEW = 30.0f;
constexpr int ONE_SHOT_SIGN_PIXELS = 128;
constexpr float ONE_SHOT_SIGN_WORLD_SIZE = 0.55f;
// The art seed the main scene paints its characters with, so an edited level shows the same people.
constexpr std::uint64_t AUTHORING_HUMAN_ART_SEED = 7;

}  // namespace

LevelInstance* BuildLevelAuthoringObjects(std::shared_ptr<LevelInfoSO> catalogue, std::string& error,
                                          Camera** cameraOut) {
  HumanTemplateValues humanValues;
  MapObjectValues mapValues;
  if (!HumanTemplateValues::Load(humanValues, error) || !GroundShapes::Load(error) ||
      !MapObjectValues::Load(mapValues, error)) {
    return nullptr;
  }
  // Placed objects keep still where they are put: the physics only wakes when a level is played.
  Time::SetTimeScale(0.0f);

  SceneObject* camera = SceneObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition(AUTHORING_CAMERA_POS);
  auto* view = camera->AddComponent<Camera>();
  view->fieldOfView = AUTHORING_FIELD_OF_VIEW;
  if (cameraOut) *cameraOut = view;

  // The authoring aids stay in this scene, whenever their objects wake; every scene of the game turns this off.
  LevelInstance::keepWhileAuthoring = true;
  WoodStoneSwitcher::keepWhileAuthoring = true;
  SceneObject* root = SceneObject::Create("LevelInstance");
  auto* instance = root->AddComponent<LevelInstance>();
  instance->dataLevel = std::move(catalogue);
  instance->groundTemplate = BuildGroundTemplate(mapValues);
  instance->woodTemplate = BuildWoodTemplate(mapValues);
  instance->stoneTemplate = BuildStoneTemplate(mapValues);
  instance->roundStoneTemplate = BuildRoundStoneTemplate(mapValues);
  instance->enemyTemplate = BuildEnemyTemplate(humanValues, 0, AUTHORING_HUMAN_ART_SEED);
  instance->bombMapTemplate = BuildBombMapTemplate(mapValues);
  Transform& parent = root->transform();
  instance->groundContainer = &SceneObject::Create("Grounds", &parent)->transform();
  instance->woodContainer = &SceneObject::Create("Woods", &parent)->transform();
  instance->stoneContainer = &SceneObject::Create("Stones", &parent)->transform();
  instance->roundStoneContainer = &SceneObject::Create("Round Stones", &parent)->transform();
  instance->enemyContainer = &SceneObject::Create("Enemies", &parent)->transform();
  instance->bombContainer = &SceneObject::Create("Map Bombs", &parent)->transform();

  SceneObject* sign = SceneObject::Create("OneShotSign", &parent);
  sign->AddComponent<SpriteRenderer>(
          art::MakeSprite(OneShotTargetPicture(ONE_SHOT_SIGN_PIXELS),
                          static_cast<float>(ONE_SHOT_SIGN_PIXELS) / ONE_SHOT_SIGN_WORLD_SIZE))
      ->sortingOrder = ONE_SHOT_SIGN_SORTING_ORDER;
  instance->oneShotSign = &sign->transform();

  SceneObject* playerObject = Instantiate(*BuildPlayerTemplate(humanValues, AUTHORING_HUMAN_ART_SEED));
  playerObject->SetName("Player");
  auto* player = playerObject->GetComponent<Player>();
  player->Init();
  instance->player = player;
  return instance;
}

void LeaveAuthoring() {
  // Game time stood still for the editing; the game runs it again.
  if (LevelInstance::keepWhileAuthoring) Time::SetTimeScale(1.0f);
  LevelInstance::keepWhileAuthoring = false;
  WoodStoneSwitcher::keepWhileAuthoring = false;
}

void BuildLevelAuthoringScene(Scene&) {
  LevelEditorSession& session = CurrentLevelEditorSession();
  std::string error;
  LevelInstance* instance = nullptr;
  Camera* camera = nullptr;
  if (!session.Open(error) || !(instance = BuildLevelAuthoringObjects(session.catalogue, error, &camera))) {
    Log::Error("the level authoring scene cannot start: " + error);
    Engine::Current().RequestQuit(1);
    return;
  }
  if (session.catalogue->levelInfos.empty()) session.catalogue->AddLevelData(StarterLevel());
  if (session.index >= static_cast<int>(session.catalogue->levelInfos.size())) session.index = 0;
  instance->LoadRecord(session.index);
  BuildLevelEditor(*instance, *camera);
}

}  // namespace game
