#pragma once

#include "characters/animation_component.h"
#include "platform/scene/routine.h"

#include <string>
#include <vector>

namespace game {

class CircleCollider2D;
class Enemy;

/// An enemy's life: idle variations now and then, a duck when a projectile flies into its dodge range, and a
/// celebration when the level ends with it alive.
class EnemyAnimationComponent : public AnimationComponent {
 public:
  GAME_COMPONENT(EnemyAnimationComponent)

  /// Registers for ResetDataLevel and LoadLevel; the base's OnDisable removes both.
  void OnEnable() override;
  /// A "Bullet"-tagged object entering the dodge range makes a living enemy duck.
  void OnTriggerEnter2D(Collider2D& other) override;

  /// The base reset, then the idle variations start over.
  void ResetState() override;
  /// The base idle, then the animation player on with the trigger "idle".
  void SetIdleState() override;
  /// The base win state, then one of winAnimNames at random.
  void SetWinState(const std::string& animatorTriggerKey) override;
  /// Celebrates and stops the idle variations.
  void PlayAnimEndLevel() override;
  void EnableDodgeCollider(bool enable) override;
  /// Stops the idle variations until the next ResetState.
  void StopIdleAnimSometimes();
  /// About half of the levels start with a happy idle.
  virtual void HandleEventLoadLevel(const EventParam& param);

  /// Plays "Dodge Ducking" from its start when the enemy is alive and OTHER is tagged "Bullet".
  void CheckBulletComeInRange(Collider2D& other);

  Ref<CircleCollider2D> _dogdeRangeCollider;
  Ref<Transform> _bodyTransform;
  RoutineHandle changeAnimIdleSometimesCO;
  std::vector<std::string> winAnimNames;
  Ref<Enemy> enemy;

 private:
  /// Forever: a "happy_idle" after 1 to 15 seconds of game time.
  Routine ChangeIdleAnimSometimes();
};

}  // namespace game
