#include "app/game_scenes.h"

#include "app/persistent_scene.h"
#include "app/showcase_scene.h"
#include "platform/scene/engine.h"
#include "platform/base/log.h"

namespace game {
namespace {

inline constexpr const char* SHOWCASE_SCENE = "Showcase";
// The showcase opens by default until the levels are drawn; the level cycle
// runs in the main scene, opened with --scene PersistentScene.
inline constexpr const char* DEFAULT_FIRST_SCENE = SHOWCASE_SCENE;

}  // namespace

GameScenes::GameScenes(Engine& engine) : engine_(engine) {
  engine_.RegisterScene(SHOWCASE_SCENE, {[](Scene& scene) { BuildShowcaseScene(scene); }});
  engine_.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
}

bool GameScenes::LoadFirstScene(const std::string& name) {
  const std::string scene = name.empty() ? DEFAULT_FIRST_SCENE : name;
  if (scene != SHOWCASE_SCENE && scene != PERSISTENT_SCENE) {
    Log::Error("no scene named \"" + scene + "\"; the scenes are " + SHOWCASE_SCENE + " and " + PERSISTENT_SCENE);
    return false;
  }
  engine_.LoadScene(scene);
  return true;
}

}  // namespace game
