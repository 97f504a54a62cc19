/*
 * Starts the gameplay scene by running one initialisation step per manager, in sequence, through a
 * helper that tests each pointer first. The game and audio managers come from their own static
 * accessors, while the other nine are references held by the component.
 */
#include "app/assembly/game_initializer.h"

#include "characters/enemy_manager.h"
#include "core/game_manager.h"
#include "feedback/audio_manager.h"
#include "platform/base/log.h"
#include "presentation/fx_manager.h"
#include "presentation/resposive_camera.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_manager.h"
#include "ui/ui_manager.h"
#include "world/map_object_manager.h"

#include <string>

namespace game {

GAME_COMPONENT_IMPL(GameInitializer)
namespace {

// Runs STEP on the manager, or reports the gap in the scene's assembly.
template <class T, class Step>
void InitStep(T* manager, const char* name, Step step) {
  // A null manager costs only its own step: the error is logged and the calls after it still run,
  // so no step may assume that an earlier one succeeded.
  if (manager) {
    step(*manager);
  } else {
    Log::Error(std::string("GameInitializer: no ") + name + " to initialise");
  }
}

}  // namespace

void GameInitializer::InitGame() {
  InitStep(GameManager::instance(), "GameManager", [](GameManager& m) { m.Init(); });
  // Passing a lambda lets a step pick its own method: InitCoinsImageQueue here and InitUI at the
  // end, where the others call Init.
  InitStep(fxManager.Get(), "FXManager", [](FXManager& m) { m.InitCoinsImageQueue(); });
  InitStep(AudioManager::instance(), "AudioManager", [](AudioManager& m) { m.Init(); });
  InitStep(resposiveCamera.Get(), "ResposiveCamera", [](ResposiveCamera& m) { m.Init(); });
  InitStep(player.Get(), "Player", [](Player& m) { m.Init(); });
  InitStep(aimSystem.Get(), "AimSystem", [](AimSystem& m) { m.Init(); });
  InitStep(bulletManager.Get(), "BulletManager", [](BulletManager& m) { m.Init(); });
  InitStep(gunManager.Get(), "GunManager", [](GunManager& m) { m.Init(); });
  InitStep(enemyManager.Get(), "EnemyManager", [](EnemyManager& m) { m.Init(); });
  InitStep(mapObjectManager.Get(), "MapObjectManager", [](MapObjectManager& m) { m.Init(); });
  InitStep(uiManager.Get(), "UIManager", [](UIManager& m) { m.InitUI(); });
}

}  // namespace game
