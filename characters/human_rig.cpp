#include "characters/human_rig.h"

#include "core/scene_object_tag.h"
#include "platform/art/art_kit.h"
#include "platform/art/figure_kit.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

#include <utility>

namespace game {
namespace {

// A plain rig of boxes standing in until the painted rig with its own values arrives.
constexpr float FIGURE_PIXELS_PER_UNIT = 120.0f;
constexpr int FIGURE_SORTING_ORDER = 20;
constexpr float BODY_WIDTH = 0.45f;
constexpr float BODY_HEIGHT = 1.3f;

PoseKey Key(float time, float angle) {
  PoseKey key;
  key.time = time;
  key.angle = angle;
  return key;
}

PartTrack Swing(const char* path, float angle, float length) {
  PartTrack track;
  track.path = path;
  track.keys = {Key(0.0f, 0.0f), Key(length * 0.5f, angle), Key(length, 0.0f)};
  return track;
}

AnimationClip PoseClip(std::string name, float torsoAngle, float armAngle, float length) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.length = length;
  clip.loop = true;
  clip.tracks.push_back(Swing(art::FIGURE_TORSO, torsoAngle, length));
  clip.tracks.push_back(Swing(art::FIGURE_ARM_BACK, armAngle, length));
  return clip;
}

void AddStates(Animator& animator, const std::vector<std::string>& winAnimNames) {
  AnimationClip idle = art::FigureIdleClip();
  idle.name = "idle";
  animator.AddState(idle);
  animator.defaultState = "idle";
  AnimationClip happy = PoseClip("happy_idle", 6.0f, 60.0f, 0.8f);
  happy.loop = false;
  happy.next = "idle";
  animator.AddState(happy);
  AnimationClip duck = PoseClip("Dodge Ducking", 35.0f, -30.0f, 0.6f);
  duck.loop = false;
  duck.next = "idle";
  animator.AddState(duck);
  AnimationClip victory = art::FigureVictoryClip();
  victory.name = "Victory";
  animator.AddState(victory);
  animator.AddState(PoseClip("dancing_win", -12.0f, 150.0f, 0.5f));
  for (const std::string& name : winAnimNames) animator.AddState(PoseClip(name, 10.0f, 170.0f, 0.6f));
  for (const char* state : {"idle", "happy_idle", "Dodge Ducking", "Victory", "dancing_win"}) {
    animator.AddTransition(state, state);
  }
}

Rigidbody2D* StaticBody(SceneObject& object) {
  auto* body = object.AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Static);
  return body;
}

ParticleSystem* MakeEffect(const char* name, Transform& parent, Vector2 at, Color color, int count) {
  SceneObject* object = SceneObject::Create(name, &parent);
  object->transform().SetLocalPosition({at.x, at.y, 0.0f});
  auto* fx = object->AddComponent<ParticleSystem>();
  fx->playOnAwake = false;
  fx->duration = 0.3f;
  fx->startColor = color;
  fx->startSize = ParticleSystem::MinMax::Constant(0.12f);
  fx->startLifetime = ParticleSystem::MinMax::Constant(0.6f);
  fx->bursts.push_back({0.0f, count});
  fx->sortingOrder = FIGURE_SORTING_ORDER + 10;
  return fx;
}

}  // namespace

bool HumanTemplateValues::Load(HumanTemplateValues& out, std::string&) {
  out = HumanTemplateValues{};
  return true;
}

HumanRig BuildHumanRig(const std::string& name, HumanLook look, int variant, const HumanTemplateValues& values,
                       std::uint64_t seed) {
  HumanRig rig;
  const art::FigureStyle style =
      look == HumanLook::Player ? art::FigureStyle::Player() : art::FigureStyle::Enemy(variant);
  if (look == HumanLook::Enemy) rig.winAnimNames = {"Cheering", "Fist Pump"};

  rig.root = SceneObject::CreateTemplate(name);
  rig.root->SetTag(SceneObjectTag::Human);
  rig.mainBody = rig.root->AddComponent<Rigidbody2D>();
  rig.mainBody->SetFreezeRotation(true);
  auto* mainCollider = rig.root->AddComponent<BoxCollider2D>(Vector2{BODY_WIDTH, BODY_HEIGHT});
  mainCollider->SetOffset({0.0f, BODY_HEIGHT * 0.5f});
  rig.mainCollider = mainCollider;

  rig.normalRenderObject = art::BuildFigure("NormalRender", style, &rig.root->transform(), FIGURE_SORTING_ORDER, seed,
                                            FIGURE_PIXELS_PER_UNIT);
  // The figure's own animator knows only its two looks; this one plays every state the characters use.
  if (auto* figureAnimator = rig.normalRenderObject->GetComponent<Animator>()) DestroyImmediate(figureAnimator);
  rig.animator = rig.normalRenderObject->AddComponent<Animator>();
  AddStates(*rig.animator, rig.winAnimNames);

  rig.animAndRagdollRenderObject = art::BuildFigure("AnimAndRagdollRender", style, &rig.root->transform(),
                                                    FIGURE_SORTING_ORDER, seed, FIGURE_PIXELS_PER_UNIT);
  // The ragdoll's parts are moved by physics alone.
  if (auto* ragdollAnimator = rig.animAndRagdollRenderObject->GetComponent<Animator>())
    ragdollAnimator->SetEnabled(false);
  rig.animAndRagdollRenderObject->SetActive(false);

  Transform& ragdoll = rig.animAndRagdollRenderObject->transform();
  SceneObject& torso = ragdoll.Find(art::FIGURE_TORSO)->gameObject();
  rig.torsoBody = StaticBody(torso);
  auto* torsoCollider = torso.AddComponent<BoxCollider2D>(Vector2{0.34f, 0.5f});
  torsoCollider->SetOffset({0.0f, 0.25f});
  torsoCollider->SetEnabled(false);
  struct Limb {
    const char* path;
    Vector2 size;
    float low, high;
  };
  const Limb limbs[] = {{art::FIGURE_HEAD, {0.3f, 0.3f}, -40.0f, 40.0f},
                        {art::FIGURE_ARM_FRONT, {0.1f, 0.36f}, -120.0f, 120.0f},
                        {art::FIGURE_ARM_BACK, {0.1f, 0.36f}, -120.0f, 120.0f},
                        {art::FIGURE_LEG_FRONT, {0.12f, 0.42f}, -80.0f, 80.0f},
                        {art::FIGURE_LEG_BACK, {0.12f, 0.42f}, -80.0f, 80.0f}};
  for (const Limb& limb : limbs) {
    SceneObject& part = ragdoll.Find(limb.path)->gameObject();
    StaticBody(part);
    auto* collider = part.AddComponent<BoxCollider2D>(limb.size);
    const bool head = limb.path == art::FIGURE_HEAD;
    collider->SetOffset({0.0f, head ? limb.size.y * 0.5f : -limb.size.y * 0.5f});
    collider->SetEnabled(false);
    auto* joint = part.AddComponent<HingeJoint2D>();
    joint->SetConnectedBody(rig.torsoBody);
    joint->SetUseLimits(true);
    joint->SetLimits({limb.low, limb.high});
    joint->SetEnabled(false);
    rig.joints.push_back(joint);
  }

  rig.gunParentTransform = rig.normalRenderObject->transform().Find(art::FIGURE_ARM_FRONT);
  SceneObject* gun = SceneObject::Create("Gun", rig.gunParentTransform);
  gun->transform().SetLocalPosition({0.12f, -0.3f, 0.0f});
  auto* gunRenderer = gun->AddComponent<SpriteRenderer>(art::MakeSprite(art::StoneBlock(40, 12, seed), 120.0f));
  gunRenderer->color = Color::FromBytes(60, 60, 70);
  gunRenderer->sortingOrder = FIGURE_SORTING_ORDER + 8;
  rig.gunTransform = &gun->transform();
  rig.gunRigidBody = StaticBody(*gun);
  auto* gunCollider = gun->AddComponent<BoxCollider2D>(Vector2{0.33f, 0.1f});
  gunCollider->SetEnabled(false);
  rig.gunCollider = gunCollider;
  rig.gunRigidBodyFake = StaticBody(*SceneObject::Create("GunFake", &gun->transform()));

  rig.fxBlood = MakeEffect("FxBlood", rig.root->transform(), {0.0f, 0.9f}, Color::FromBytes(190, 20, 30), 24);
  rig.fxBlood->gravityModifier = 1.0f;
  rig.fxGunfire = MakeEffect("FxGunfire", *rig.gunTransform, {0.2f, 0.0f}, Color::FromBytes(255, 210, 90), 10);
  rig.fxGunfire->additive = true;

  if (look == HumanLook::Enemy) {
    SceneObject* range = SceneObject::Create("DodgeRange", &rig.root->transform());
    range->transform().SetLocalPosition({0.0f, BODY_HEIGHT * 0.5f, 0.0f});
    rig.dodgeRange = range->AddComponent<CircleCollider2D>(values.dodgeRangeRadius);
    rig.dodgeRange->SetTrigger(true);
  }
  return rig;
}

}  // namespace game
