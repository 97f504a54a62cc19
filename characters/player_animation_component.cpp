#include "characters/player_animation_component.h"

#include "characters/rag_doll_component.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/scene/scene_object.h"

namespace game {

GAME_COMPONENT_IMPL(PlayerAnimationComponent)

void PlayerAnimationComponent::SetIdleState() {
  AnimationComponent::SetIdleState();
  // The animator poses the standing figure too and stays off while the player stands (the aim turns the body),
  // so it first puts the standing pose back over whatever a celebration left there.
  if (_animator) _animator->Play("idle");
  EnableAnimation(false);
}

void PlayerAnimationComponent::EnableDodgeCollider(bool) {}

void PlayerAnimationComponent::SetWinState(const std::string&) {
  ShowVisual(false);
  EnableAnimation(true);
  if (_ragDollComponent) _ragDollComponent->EnableRagdollState(false);
  if (_animator) _animator->Play("Victory");
}

void PlayerAnimationComponent::PlayAnimEndLevel() {}

}  // namespace game
