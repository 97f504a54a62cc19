#pragma once

#include "core/event_param.h"
#include "core/level_info.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <vector>

namespace game {

class Enemy;
class Routine;
class Transform;

/// The enemies of the level: places them from a pool that only grows, counts the living, and declares the win
/// when the last one has died and the player is still alive 3.5 seconds of real time later.
class EnemyManager : public Component {
 public:
  GAME_COMPONENT(EnemyManager)

  /// Registers for EnemyDie.
  void OnEnable() override;
  void OnDisable() override;

  /// Ninth step of the gameplay scene's initialisation: the pool starts empty.
  void Init();
  /// Places the enemies of the level being built, reusing hidden pooled ones first, and counts them.
  void Init(const std::vector<EnemyInfo>& enemyInfos, Vector3 groundCenterPos);
  void SpawnEnemies(const std::vector<EnemyInfo>& enemyInfos);
  /// The first hidden pooled enemy, or a new one named "Enemy {n}", placed at ENEMYINFO's position.
  void SpawnEnemy(const EnemyInfo& enemyInfo);
  /// Counts down a living enemy; the last one posts AllEnemiesDie, tells the player and starts the win's wait.
  void HandleEventEnemyDie(const EventParam& param);

  Ref<Enemy> enemyTemplate;
  Ref<Transform> enemyContainer;
  /// In creation order.
  std::vector<Ref<Enemy>> enemyList;
  /// Enemies of the current level still alive.
  int enemyAmount = 0;
  Vector3 groundCenterPos;
  Vector3 cachedVector3;

 private:
  static Routine WinAfterDelay(Ref<EnemyManager> self);

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
