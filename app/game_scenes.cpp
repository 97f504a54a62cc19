#if __has_include("app/showcase_scene.h")
#include "app/game_scenes.h"

#include "app/showcase_scene.h"
#include "platform/engine.h"

namespace game {

inline constexpr const char* SHOWCASE_SCENE = "Showcase";

GameScenes::GameScenes(Engine& engine) : engine_(engine) {
  engine_.RegisterScene(SHOWCASE_SCENE, {[](Scene& scene) { BuildShowcaseScene(scene); }});
}

void GameScenes::LoadFirstScene() { engine_.LoadScene(SHOWCASE_SCENE); }

}  // namespace game
#endif
