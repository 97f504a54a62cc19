/*
 * Assembles the player and enemy templates in code. Each builder first has the rig made, then adds
 * its own character and animation components to the rig's root, and passes both to one shared
 * step. That step adds the physics, effects and ragdoll components and points them all at the
 * rig's parts. What only an enemy needs is set after the shared step, and the rig's root is what
 * the caller gets.
 */
#include "characters/human_templates.h"

#include "characters/enemy.h"
#include "characters/enemy_animation_component.h"
#include "characters/human_fx_component.h"
#include "characters/human_physic_component.h"
#include "characters/human_rig.h"
#include "characters/player_animation_component.h"
#include "characters/rag_doll_component.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "shooting/player.h"

#include <vector>

namespace game {
namespace {

// Attaches the parts every human shares and wires them from RIG; ANIMATION is the kind's animation component.
void WireHuman(const HumanRig& rig, Human& human, AnimationComponent& animation, float forceCanSuffer) {
  SceneObject& root = *rig.root;
  auto* physic = root.AddComponent<HumanPhysicComponent>();
  physic->_collider = rig.mainCollider;
  physic->_rb2D = rig.mainBody;

  auto* fx = root.AddComponent<HumanFXComponent>();
  fx->fxBlood = rig.fxBlood;
  fx->fxGunfire = rig.fxGunfire;

  auto* ragdoll = root.AddComponent<RagDollComponent>();
  for (HingeJoint2D* joint : rig.joints) ragdoll->joint2DList.emplace_back(joint);
  ragdoll->mainBodyRb2D = rig.torsoBody;
  // Must follow the two assignments above: Init counts the joints and records each limb's and the
  // torso's local pose as they are now. With the list still empty partAmount would be 0, and
  // ResetState would put no limb back. Poses are matched to joints by index, so the list must keep
  // its order afterwards.
  ragdoll->Init();

  animation._animator = rig.animator;
  animation.normalRenderObject = rig.normalRenderObject;
  animation.animAndRagdollRenderObject = rig.animAndRagdollRenderObject;
  animation._ragDollComponent = ragdoll;
  animation.gunTransform = rig.gunTransform;
  animation.gunParentTransform = rig.gunParentTransform;
  animation.gunRigidBody = rig.gunRigidBody;
  animation.gunRigidBodyFake = rig.gunRigidBodyFake;
  animation.gunCollider = rig.gunCollider;

  human._physicComponent = physic;
  // Held through the base type, so virtual calls reach the player's or the enemy's overrides.
  human._animationComponent = &animation;
  human._fxComponent = fx;
  human.forceCanSuffer = forceCanSuffer;
}

}  // namespace

SceneObject* BuildPlayerTemplate(const HumanTemplateValues& values, std::uint64_t seed) {
  HumanRig rig = BuildHumanRig("Player", HumanLook::Player, 0, values, seed);
  auto* player = rig.root->AddComponent<Player>();
  auto* animation = rig.root->AddComponent<PlayerAnimationComponent>();
  WireHuman(rig, *player, *animation, values.playerForceCanSuffer);
  return rig.root;
}

SceneObject* BuildEnemyTemplate(const HumanTemplateValues& values, int variant, std::uint64_t seed) {
  HumanRig rig = BuildHumanRig("Enemy", HumanLook::Enemy, variant, values, seed);
  // The rig is drawn facing +X like the player's; every level puts its enemies to the player's right, so they
  // are mirrored to face the player and hold their guns towards it.
  rig.root->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
  auto* enemy = rig.root->AddComponent<Enemy>();
  auto* animation = rig.root->AddComponent<EnemyAnimationComponent>();
  WireHuman(rig, *enemy, *animation, values.enemyForceCanSuffer);
  // Set here because WireHuman also serves the player, which has no dodge range.
  animation->_dogdeRangeCollider = rig.dodgeRange;
  // This is the root mirrored above, so its local x scale starts at -1; writing a positive x would
  // turn the enemy away from the player.
  animation->_bodyTransform = &rig.root->transform();
  animation->winAnimNames = rig.winAnimNames;
  animation->enemy = enemy;
  return rig.root;
}

}  // namespace game
