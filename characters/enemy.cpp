#include "characters/enemy.h"

#include "characters/animation_component.h"
#include "characters/human_fx_component.h"
#include "characters/human_physic_component.h"
#include "core/event_dispatcher.h"
#include "platform/base/log.h"

#include <any>

namespace game {

GAME_COMPONENT_IMPL(Enemy)

void Enemy::OnEnable() {
  subscriptions_.Register(this, EventID::ResetDataLevel, &Enemy::HandleEventResetDataLevel);
  subscriptions_.Register(this, EventID::EndLevel, &Enemy::HandleEventEndLevel);
  subscriptions_.Register(this, EventID::PlayerAiming, &Enemy::HandleEventPlayerAiming);
}

void Enemy::Death() {
  if (isDie) return;
  EventDispatcherExtension::PostEvent(this, EventID::EnemyDie, EventParam(this));
  Human::Death();
  if (_animationComponent) _animationComponent->EnableDodgeCollider(false);
}

void Enemy::Enable(bool enable) {
  Human::Enable(enable);
  if (_physicComponent) _physicComponent->EnablePhysic(enable);
}

void Enemy::Reset() { Human::Reset(); }

void Enemy::Init(EnemyType enemyType) { type = enemyType; }

void Enemy::HandleEventResetDataLevel(const EventParam&) { Enable(false); }

void Enemy::HandleEventEndLevel(const EventParam&) {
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
