/*
 * Ties an enemy's life to the level's events and to the pool it is reused from. Death announces
 * itself on the bus before the shared human death runs, and a level reset hides the enemy instead
 * of reviving it. The isActive flag tells whether it takes part; EnemyManager reuses those where
 * it is false.
 */
#include "characters/enemy.h"

#include "characters/animation_component.h"
#include "characters/enemy_animation_component.h"
#include "characters/human_fx_component.h"
#include "characters/human_physic_component.h"
#include "core/event_dispatcher.h"
#include "platform/base/log.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"

#include <any>
#include <vector>

namespace game {

GAME_COMPONENT_IMPL(Enemy)

void Enemy::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &Enemy::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::EndLevel, &Enemy::HandleEventEndLevel);
  subscriptions_.Register(this, EventID::PlayerAiming, &Enemy::HandleEventPlayerAiming);
}

void Enemy::Death() {
  if (isDie) return;
  // Must come before Human::Death sets isDie, because EnemyManager does not count an enemy that is
  // already dead.
  EventDispatcherExtension::PostEvent(this, EventID::EnemyDie, EventParam(this));
  Human::Death();
  if (_animationComponent) _animationComponent->EnableDodgeCollider(false);
}

void Enemy::Enable(bool enable) {
  if (enable) SimulateBodies(true);
  Human::Enable(enable);
  if (_physicComponent) _physicComponent->EnablePhysic(enable);
  if (enable) return;
  // Hidden in the pool, the enemy waits out of the simulation, and its idle variations draw no more numbers
  // from the level's random source.
  SimulateBodies(false);
  if (_animationComponent) {
    if (auto* animation = dynamic_cast<EnemyAnimationComponent*>(_animationComponent.Get())) {
      animation->StopIdleAnimSometimes();
    }
  }
}

void Enemy::SimulateBodies(bool simulated) {
  std::vector<Rigidbody2D*> bodies;
  // Both visuals are switched off when an enemy enters or leaves the pool, so inactive children
  // are included to reach the ragdoll's bodies.
  gameObject().GetComponentsInChildren(bodies, true);
  for (Rigidbody2D* body : bodies) body->SetSimulated(simulated);
  // A thrown gun lies outside the body until the reset puts it back in the hand.
  if (_animationComponent) _animationComponent->SimulateGun(simulated);
}

void Enemy::Reset() { Human::Reset(); }

void Enemy::Init(EnemyType enemyType) { type = enemyType; }

void Enemy::HandleEventResetDataLevel(const EventParam&) { Enable(false); }

void Enemy::HandleEventEndLevel(const EventParam&) {
  // An enemy hidden before it died still has isDie false, so isActive is tested as well.
  if (!isDie && isActive && _animationComponent) _animationComponent->PlayAnimEndLevel();
}

void Enemy::HandleEventPlayerAiming(const EventParam& param) {
  const bool* aiming = std::any_cast<bool>(&param);
  if (!aiming) {
    Log::Warning("Enemy: PlayerAiming came without a true or false; the dodge range is unchanged");
    return;
  }
  if (_animationComponent) _animationComponent->EnableDodgeCollider(!*aiming);
}

}  // namespace game
