#pragma once

#include "app/assembly/human_templates.h"
#include "characters/animation_component.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "characters/human_physic_component.h"
#include "characters/human_rig.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "shooting/player/player.h"
#include "tests/support/core_test_support.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace game::testing {

/// A level with ENEMIES at the given positions, standing on nothing: the tests drive speeds and contacts.
inline LevelInfo LevelWithEnemies(int levelID, std::vector<Vector2> enemies) {
  LevelInfo level;
  level.levelID = levelID;
  level.playerPos = {-3.0f, 0.0f};
  for (Vector2 at : enemies) level.enemies.push_back({EnemyType::Normal, at});
  return level;
}

/// The authored template values of data/humans.json, so the tests see the speeds the game plays with.
inline HumanTemplateValues AuthoredHumanValues() {
  HumanTemplateValues values;
  std::string error;
  EXPECT_TRUE(HumanTemplateValues::Load(values, error)) << error;
  return values;
}

/// A headless game without gravity holding only what the characters need: a game manager over LEVELS, the
/// player's character and an enemy manager with its template. Level 0 is built on the first frame.
class CharacterWorld : public PhysicsFixture {
 public:
  explicit CharacterWorld(std::vector<LevelInfo> levels) {
    world.SetGravity(Vector2::zero());
    auto catalogue = std::make_shared<LevelInfoSO>();
    catalogue->levelInfos = std::move(levels);

    player = Instantiate(*BuildPlayerTemplate(values, 3))->GetComponent<Player>();
    enemyManager = SceneObject::Create("EnemyManager")->AddComponent<EnemyManager>();
    enemyManager->enemyTemplate = BuildEnemyTemplate(values, 0, 3)->GetComponent<Enemy>();
    enemyManager->enemyContainer = &SceneObject::Create("Enemies")->transform();
    enemyManager->Init();
    player->Init();

    gameManager = SceneObject::Create("GameManager")->AddComponent<GameManager>();
    gameManager->dataLevel = std::move(catalogue);
    gameManager->_player = player;
    gameManager->_enemyManager = enemyManager;
    Frames(1);
  }

  /// Past the settling delay after the last level load.
  void Settle() { Frames(FramesFor(1.1)); }
  void Play() { gameManager->EnterLevel(); }
  Enemy& enemy(std::size_t index) { return *enemyManager->enemyList.at(index); }
  static Vector2 Velocity(Human& human) { return human._physicComponent->GetCurrentVelocity(); }
  static void SetVelocity(Human& human, Vector2 velocity) { human._physicComponent->_rb2D->SetVelocity(velocity); }

  TempStore store;
  HumanTemplateValues values = AuthoredHumanValues();
  Player* player = nullptr;
  EnemyManager* enemyManager = nullptr;
  GameManager* gameManager = nullptr;
};

}  // namespace game::testing
