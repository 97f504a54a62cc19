#include "app/game_scenes.h"

#include "app/human_rig_preview_scene.h"
#include "app/level_authoring_scene.h"
#include "app/level_editor.h"
#include "app/loading_scene.h"
#include "app/persistent_scene.h"
#include "app/showcase_scene.h"
#include "platform/base/log.h"
#include "platform/scene/engine.h"

namespace game {
namespace {

inline constexpr const char* SHOWCASE_SCENE = "Showcase";
// The game opens on its splash, which loads the main scene; the showcase and the rig preview are there for
// looking at the art.
inline constexpr const char* DEFAULT_FIRST_SCENE = LOADING_SCENE;

}  // namespace

GameScenes::GameScenes(Engine& engine) : engine_(engine) {
  // Only the authoring scene keeps the authoring aids; the others, the game above all, leave it first.
  engine_.RegisterScene(LOADING_SCENE, {[](Scene& scene) {
                          LeaveAuthoring();
                          BuildLoadingScene(scene);
                        }});
  engine_.RegisterScene(SHOWCASE_SCENE, {[](Scene& scene) {
                          LeaveAuthoring();
                          BuildShowcaseScene(scene);
                        }});
  engine_.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) {
                          LeaveAuthoring();
                          BuildPersistentScene(scene);
                          if (CurrentLevelEditorSession().playing) AttachEditorReturn();
                        }});
  engine_.RegisterScene(HUMAN_RIG_PREVIEW_SCENE, {[](Scene& scene) {
                          LeaveAuthoring();
                          BuildHumanRigPreviewScene(scene);
                        }});
  engine_.RegisterScene(LEVEL_AUTHORING_SCENE, {[](Scene& scene) { BuildLevelAuthoringScene(scene); }});
}

bool GameScenes::LoadFirstScene(const std::string& name) {
  const std::string scene = name.empty() ? DEFAULT_FIRST_SCENE : name;
  if (scene != LOADING_SCENE && scene != SHOWCASE_SCENE && scene != PERSISTENT_SCENE &&
      scene != HUMAN_RIG_PREVIEW_SCENE && scene != LEVEL_AUTHORING_SCENE) {
    Log::Error("no scene named \"" + scene + "\"; the scenes are " + LOADING_SCENE + ", " + SHOWCASE_SCENE + ", " +
               PERSISTENT_SCENE + ", " + HUMAN_RIG_PREVIEW_SCENE + " and " + LEVEL_AUTHORING_SCENE);
    return false;
  }
  engine_.LoadScene(scene);
  return true;
}

}  // namespace game
