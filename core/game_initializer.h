#pragma once

#include "characters/enemy_manager.h"
#include "platform/scene/component.h"
#include "platform/base/object.h"
#include "presentation/fx_manager.h"
#include "presentation/resposive_camera.h"
#include "shooting/aim_system.h"
#include "shooting/bullet_manager.h"
#include "shooting/gun_manager.h"
#include "shooting/player.h"
#include "ui/ui_manager.h"
#include "world/map_object_manager.h"

namespace game {

/// Holds the gameplay scene's managers and initialises them in their fixed
/// order when the game manager first starts.
class GameInitializer : public Component {
 public:
  GAME_COMPONENT(GameInitializer)

  // Set with the scene.
  Ref<FXManager> fxManager;
  Ref<ResposiveCamera> resposiveCamera;
  Ref<AimSystem> aimSystem;
  Ref<BulletManager> bulletManager;
  Ref<EnemyManager> enemyManager;
  Ref<Player> player;
  Ref<GunManager> gunManager;
  Ref<MapObjectManager> mapObjectManager;
  Ref<UIManager> uiManager;

  /// In order: the game manager, the coin images, audio, camera, player, aim,
  /// projectile pool, guns, enemies, level builder, UI. A manager that is not
  /// set is reported and skipped.
  void InitGame();
};

}  // namespace game
