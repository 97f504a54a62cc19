#include "app/assembly/human_templates.h"

#include "characters/enemy.h"
#include "characters/enemy_animation_component.h"
#include "characters/human_fx_component.h"
#include "characters/human_physic_component.h"
#include "characters/human_rig.h"
#include "characters/player_animation_component.h"
#include "characters/rag_doll_component.h"
#include "platform/art/figure_kit.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "shooting/player/player.h"

#include <memory>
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
  human._animationComponent = &animation;
  human._fxComponent = fx;
  human.forceCanSuffer = forceCanSuffer;
}

// The gun model the player holds until the catalogue's gun arrives: the painted pistol as a textured quad, so
// that a gun change only swaps the mesh and the material.
void HandPistolModel(const Sprite& pistol, std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material>& material) {
  const Vector2 size{static_cast<float>(pistol.rect.width) / pistol.pixelsPerUnit,
                     static_cast<float>(pistol.rect.height) / pistol.pixelsPerUnit};
  mesh = Mesh::Quad(size, pistol.pivot);
  mesh->name = "HandPistol";
  material = std::make_shared<Material>();
  material->name = "HandPistol";
  material->mainTexture = pistol.texture;
}

MeshRenderer* AddGunModel(Transform& gun, const char* name, const std::shared_ptr<Mesh>& mesh,
                          const std::shared_ptr<Material>& material, int sortingOrder) {
  SceneObject* model = SceneObject::Create(name, &gun);
  model->SetLayer(gun.gameObject().layer());
  auto* renderer = model->AddComponent<MeshRenderer>(mesh, material);
  renderer->sortingOrder = sortingOrder;
  return renderer;
}

// The player's front arm leaves the animated pose for a shoulder pivot, so the arm, the gun in its hand and the
// barrel all turn with the aim: the pivot's X axis is the barrel's, which is the firing direction.
void RigPlayerAim(const HumanRig& rig, Player& player) {
  Transform& normal = rig.normalRenderObject->transform();
  Transform* torso = normal.Find(art::JointedFigurePath(art::FigurePart::Torso));
  Transform* arm = normal.Find(art::JointedFigurePath(art::FigurePart::UpperArmFront));
  Transform* forearm = normal.Find(art::JointedFigurePath(art::FigurePart::ForearmFront));
  SceneObject* body = SceneObject::Create("AimBody", torso);
  body->transform().SetLocalPosition(arm->localPosition());
  arm->SetParent(&body->transform(), false);
  arm->SetLocalPosition(Vector3::zero());
  // The arm hangs along its -Y; a quarter turn lays it, and the gun along the forearm, on the pivot's X axis.
  arm->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  forearm->SetLocalEulerAngles(Vector3::zero());
  player.bodyTransform = &body->transform();
  player.neckTransform = normal.Find(art::JointedFigurePath(art::FigurePart::Head));

  Transform& gun = *rig.gunTransform;
  SceneObject* barrel = SceneObject::Create("GunBarrel", &gun);
  player.gunBarrelTransform = &barrel->transform();
  SceneObject* muzzle = SceneObject::Create("GunMuzzle", &gun);
  muzzle->transform().SetLocalPosition(art::PistolMuzzle());
  player.gunMuzzleTransform = &muzzle->transform();
}

// Two models take the painted pistol's place: one in the standing hand, one in the animated pose's hand.
void RigPlayerGunModels(const HumanRig& rig) {
  auto* pistol = rig.gunTransform->gameObject().GetComponent<SpriteRenderer>();
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  HandPistolModel(*pistol->sprite, mesh, material);
  const int order = pistol->sortingOrder;
  pistol->SetEnabled(false);
  AddGunModel(*rig.gunTransform, PLAYER_GUN_MODEL_IDLE, mesh, material, order);

  Transform& animForearm =
      *rig.animAndRagdollRenderObject->transform().Find(art::JointedFigurePath(art::FigurePart::ForearmFront));
  SceneObject* animGun = SceneObject::Create("Gun", &animForearm);
  animGun->transform().SetLocalPosition(art::JointedFigureGrip());
  animGun->transform().SetLocalEulerAngles(rig.gunTransform->localEulerAngles());
  AddGunModel(animGun->transform(), PLAYER_GUN_MODEL_ANIM, mesh, material, order);
  // This figure only shows as the ragdoll, after the gun (with the idle model) has been thrown from the hand: the
  // pose's model stays hidden so the dead player does not hold a second gun. It still follows gun changes.
  animGun->SetActive(false);
}

}  // namespace

SceneObject* BuildPlayerTemplate(const HumanTemplateValues& values, std::uint64_t seed) {
  HumanRig rig = BuildHumanRig("Player", HumanLook::Player, 0, values, seed);
  auto* player = rig.root->AddComponent<Player>();
  auto* animation = rig.root->AddComponent<PlayerAnimationComponent>();
  WireHuman(rig, *player, *animation, values.playerForceCanSuffer);
  RigPlayerAim(rig, *player);
  RigPlayerGunModels(rig);
  return rig.root;
}

MeshRenderer* FindPlayerGunModel(const SceneObject& player, const char* name) {
  std::vector<MeshRenderer*> models;
  player.GetComponentsInChildren(models, true);
  for (MeshRenderer* model : models) {
    if (model->gameObject().name() == name) return model;
  }
  return nullptr;
}

SceneObject* BuildEnemyTemplate(const HumanTemplateValues& values, int variant, std::uint64_t seed) {
  HumanRig rig = BuildHumanRig("Enemy", HumanLook::Enemy, variant, values, seed);
  // The rig is drawn facing +X like the player's; every level puts its enemies to the player's right, so they
  // are mirrored to face the player and hold their guns towards it.
  rig.root->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
  auto* enemy = rig.root->AddComponent<Enemy>();
  auto* animation = rig.root->AddComponent<EnemyAnimationComponent>();
  WireHuman(rig, *enemy, *animation, values.enemyForceCanSuffer);
  animation->_dogdeRangeCollider = rig.dodgeRange;
  animation->_bodyTransform = &rig.root->transform();
  animation->winAnimNames = rig.winAnimNames;
  animation->enemy = enemy;
  return rig.root;
}

}  // namespace game
