#include "characters/enemy_animation_component.h"

#include "characters/enemy.h"
#include "core/event_dispatcher.h"
#include "core/scene_object_tag.h"
#include "platform/base/random.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/render/animator.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(EnemyAnimationComponent)

namespace {

constexpr float IDLE_VARIATION_MIN_SECONDS = 1.0f;
constexpr float IDLE_VARIATION_MAX_SECONDS = 15.0f;

}  // namespace

void EnemyAnimationComponent::OnEnable() {
  AnimationComponent::OnEnable();
  subscriptions_.Register(this, EventID::LoadLevel, &EnemyAnimationComponent::HandleEventLoadLevel);
}

void EnemyAnimationComponent::OnTriggerEnter2D(Collider2D& other) { CheckBulletComeInRange(other); }

void EnemyAnimationComponent::ResetState() {
  AnimationComponent::ResetState();
  // The old routine must stop first, or two loops would run side by side and the variations would
  // come more often with each reset.
  if (changeAnimIdleSometimesCO) StopCoroutine(changeAnimIdleSometimesCO);
  changeAnimIdleSometimesCO = StartCoroutine(ChangeIdleAnimSometimes());
}

void EnemyAnimationComponent::SetIdleState() {
  AnimationComponent::SetIdleState();
  // SetDieState turns the animation player off, so an enemy returning from death needs it on again
  // before the trigger.
  EnableAnimation(true);
  ChangeAnimState("idle");
}

void EnemyAnimationComponent::SetWinState(const std::string& animatorTriggerKey) {
  AnimationComponent::SetWinState(animatorTriggerKey);
  if (winAnimNames.empty() || !_animator) return;
  // The upper bound has to be exclusive for the index to stay valid: three names give a pick of 0,
  // 1 or 2.
  const int pick = Random::Range(0, static_cast<int>(winAnimNames.size()));
  _animator->Play(winAnimNames[static_cast<std::size_t>(pick)]);
}

void EnemyAnimationComponent::PlayAnimEndLevel() {
  ChangeHumanState(HumanState::Win);
  // A variation still waiting would otherwise fire "happy_idle" into the celebration. Clearing the
  // handle tells the next ResetState that there is nothing to stop.
  if (changeAnimIdleSometimesCO) StopCoroutine(changeAnimIdleSometimesCO);
  changeAnimIdleSometimesCO = {};
}

void EnemyAnimationComponent::EnableDodgeCollider(bool enable) {
  if (_dogdeRangeCollider) _dogdeRangeCollider->SetEnabled(enable);
}

void EnemyAnimationComponent::StopIdleAnimSometimes() {
  if (changeAnimIdleSometimesCO) StopCoroutine(changeAnimIdleSometimesCO);
  changeAnimIdleSometimesCO = {};
}

void EnemyAnimationComponent::HandleEventLoadLevel(const EventParam&) {
  // An enemy left hidden in the pool takes no part in the level, nor in its draws.
  if (enemy && !enemy->isActive) return;
  const float r = Random::Range(1.0f, 3.0f);
  if (static_cast<int>(r) == 1) ChangeAnimState("happy_idle");
}

void EnemyAnimationComponent::CheckBulletComeInRange(Collider2D& other) {
  // The isDie test is needed even though death turns the collider off, because the end of aiming
  // turns it on again without asking whether the enemy lives.
  if (!enemy || enemy->isDie || !other.CompareTag(SceneObjectTag::Bullet)) return;
  if (_animator) _animator->Play("Dodge Ducking");
}

Routine EnemyAnimationComponent::ChangeIdleAnimSometimes() {
  // The first wait is drawn in the frame after the start: placing a reused enemy resets it twice, and only the
  // routine that survives may draw, or the level's draws would depend on which enemies the pool had already.
  co_await NextFrame{};
  for (;;) {
    co_await WaitForSeconds(Random::Range(IDLE_VARIATION_MIN_SECONDS, IDLE_VARIATION_MAX_SECONDS));
    ChangeAnimState("happy_idle");
  }
}

}  // namespace game
