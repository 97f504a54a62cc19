/*
 * Builds the scene objects of a human from values read as JSON, and runs the chain that lets
 * several particle systems fire as one effect. Load and Parse hand ReadValues to the data reader,
 * and BuildHumanRig turns the filled values into objects and returns pointers to them. Its order
 * matters: both visuals must exist before the ragdoll and the gun, which find their parts in them
 * by path, and the ragdoll's bodies before the joints between them. Field names, part values and
 * bodies share the FigurePart index.
 */
#include "characters/human_rig.h"

#include "core/scene_object_tag.h"
#include "platform/art/art_kit.h"
#include "platform/art/figure_kit.h"
#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

#include <array>
#include <memory>
#include <utility>

namespace game {
namespace {

using art::FigureMove;
using art::FigurePart;

inline constexpr const char* HUMANS_FILE = "humans.json";
// The names of the two visuals are also the first segment of the clip paths made in
// ForBothVisuals, so object and tracks have to be renamed together.
inline constexpr const char* NORMAL_RENDER = "NormalRender";
inline constexpr const char* ANIM_RENDER = "AnimAndRagdollRender";
// Used for the figure and the pistol alike, which keeps them to one scale: the 1.2 units of the
// body box span 192 pixels.
inline constexpr float FIGURE_PIXELS_PER_UNIT = 160.0f;
// Base of the drawing order: the gun is drawn at 27, the muzzle smoke at 34 and the other effects
// at 35.
inline constexpr int HUMAN_SORTING_ORDER = 20;

// The standing body: a box from the soles to the top of the head.
inline constexpr Vector2 MAIN_COLLIDER_SIZE{0.46f, 1.2f};
// Half the height, which puts the lower edge at 0.6 - 1.2 / 2 = 0, level with the root's origin at
// the feet.
inline constexpr Vector2 MAIN_COLLIDER_OFFSET{0.0f, 0.6f};
inline constexpr Vector2 CHEST{0.0f, 0.62f};

// Name i fills ragdollParts[i], so the order must stay that of FigurePart; swapping two names
// would give one part the mass and limits of another.
inline constexpr std::array<const char*, art::FIGURE_PART_COUNT> PART_FIELDS = {
    "hips",        "torso",      "head",      "upperArmFront", "forearmFront", "upperArmBack",
    "forearmBack", "thighFront", "shinFront", "thighBack",     "shinBack"};

// The place of a name in this list is the pose stored in WinAnimValues, and WIN_MOVES is read with
// the same index, so both lists must keep one order and length: "dance" is 2 and selects
// FigureMove::Dance.
inline constexpr std::array<const char*, 4> WIN_POSES = {"cheer", "fistPump", "dance", "disco"};
inline constexpr std::array<FigureMove, 4> WIN_MOVES = {FigureMove::Cheer, FigureMove::FistPump, FigureMove::Dance,
                                                        FigureMove::Disco};

// A state's name, the movement it plays and the state that follows it; an empty next names no
// follower.
struct NamedMove {
  const char* name;
  FigureMove move;
  const char* next;
};
// The states every human has; the two played once return to standing.
inline constexpr std::array<NamedMove, 5> HUMAN_STATES = {{{"idle", FigureMove::Idle, ""},
                                                           {"happy_idle", FigureMove::HappyIdle, "idle"},
                                                           {"dancing_win", FigureMove::Dance, ""},
                                                           {"Dodge Ducking", FigureMove::Duck, "idle"},
                                                           {"Victory", FigureMove::Victory, ""}}};

// Shared by Parse and Load, so text and file meet the same limits. The lambdas write straight into
// V; keeping the caller's values intact after an error is left to the DataReader calls that run
// this function.
void ReadValues(DataRecord& root, HumanTemplateValues& v) {
  root.Object("player",
              [&](DataRecord& r) { r.Read("forceCanSuffer", v.playerForceCanSuffer, NumberLimits::Above(0, 1000)); });
  root.Object("enemy",
              [&](DataRecord& r) { r.Read("forceCanSuffer", v.enemyForceCanSuffer, NumberLimits::Above(0, 1000)); });
  root.Object("mainBody", [&](DataRecord& r) {
    r.Read("mass", v.mainBodyMass, NumberLimits::Above(0, 1000));
    r.Read("friction", v.mainBodyFriction, NumberLimits::Between(0, 10));
  });
  root.Object("ragdoll", [&](DataRecord& r) {
    r.Read("linearDrag", v.ragdollLinearDrag, NumberLimits::Between(0, 100));
    r.Read("angularDrag", v.ragdollAngularDrag, NumberLimits::Between(0, 100));
    r.Read("friction", v.ragdollFriction, NumberLimits::Between(0, 10));
    r.Read("bounciness", v.ragdollBounciness, NumberLimits::Between(0, 1));
    r.Object("parts", [&](DataRecord& parts) {
      for (std::size_t i = 0; i < PART_FIELDS.size(); ++i) {
        parts.Object(PART_FIELDS[i], [&](DataRecord& p) {
          RagdollPartValues& part = v.ragdollParts[i];
          p.Read("mass", part.mass, NumberLimits::Above(0, 1000));
          p.Read("minAngle", part.minAngle, NumberLimits::Between(-180, 180));
          p.Read("maxAngle", part.maxAngle, NumberLimits::Between(-180, 180));
          // The joint is made in the pose the ragdoll takes over from, which must lie within the limits.
          if (p.ok() && !(part.minAngle <= 0.0f && part.maxAngle >= 0.0f)) {
            // Limits of -30 and 60 pass, 10 and 60 do not. The test also rules out a minimum above
            // the maximum, since 0 has to lie between them, and it waits for successful reads so
            // that a bad number is not reported a second time here.
            p.Fail("maxAngle", "the limits must hold 0 (the pose the ragdoll starts from)");
          }
        });
      }
    });
  });
  root.Object("gun", [&](DataRecord& r) {
    r.Read("mass", v.gunMass, NumberLimits::Above(0, 1000));
    r.Read("fakeMass", v.gunFakeMass, NumberLimits::Above(0, 1000));
    r.Read("friction", v.gunFriction, NumberLimits::Between(0, 10));
    r.Read("bounciness", v.gunBounciness, NumberLimits::Between(0, 1));
    r.Read("angularDrag", v.gunAngularDrag, NumberLimits::Between(0, 100));
  });
  root.Read("dodgeRangeRadius", v.dodgeRangeRadius, NumberLimits::Above(0, 20));
  root.Records(
      "winAnims",
      [&](DataRecord& r, std::size_t) {
        WinAnimValues anim;
        r.Read("name", anim.name);
        r.Choice("pose", anim.pose, WIN_POSES);
        // After a failed read the name or pose may be missing, so the record is neither compared
        // nor stored.
        if (!r.ok()) return;
        r.SetLabel(anim.name);
        // An enemy's animator holds these states and the celebrations together, and each is
        // entered by its name, so a name may stand for one state only.
        for (const NamedMove& state : HUMAN_STATES) {
          if (anim.name == state.name) r.Fail("name", "\"" + anim.name + "\" is already a state of every human");
        }
        for (const WinAnimValues& other : v.winAnims) {
          if (other.name == anim.name) r.Fail("name", "\"" + anim.name + "\" is named twice");
        }
        v.winAnims.push_back(std::move(anim));
      },
      1);
}

/// The clip CLIP posing both visuals at once: the standing one shows idles,
/// ducks and the enemies' celebrations, the animated one the player's victory.
AnimationClip ForBothVisuals(AnimationClip clip) {
  std::vector<PartTrack> tracks;
  // Every track is written once per visual, so 11 tracks become 22.
  tracks.reserve(clip.tracks.size() * 2);
  for (const char* visual : {NORMAL_RENDER, ANIM_RENDER}) {
    for (const PartTrack& track : clip.tracks) {
      PartTrack copy = track;
      // The animator sits on the root, one level above the visuals, so each path needs the
      // visual's name in front: "a/b" becomes "NormalRender/a/b" and "AnimAndRagdollRender/a/b".
      copy.path = std::string(visual) + "/" + track.path;
      tracks.push_back(std::move(copy));
    }
  }
  // CLIP came by value, so only the local copy changes, and everything but its tracks is passed on
  // as it was.
  clip.tracks = std::move(tracks);
  return clip;
}

// The state and the trigger that enters it get the same name, so code that starts an animation
// needs a single string. NEXT may be empty for a state without a follower.
void AddState(Animator& animator, FigureMove move, const std::string& name, const std::string& next) {
  animator.AddState(ForBothVisuals(art::JointedFigureClip(move, name, next)));
  animator.AddTransition(name, name);
}

// Effects draw over the figure and the gun.
inline constexpr int FX_SORTING_ORDER = HUMAN_SORTING_ORDER + 15;

// The common start of the emitters below: silent until Play is called and limited to one cycle per
// call. Without these two settings a human would bleed and fire on appearing, or go on doing so.
// Callers set the rest and may override the sorting order, as the smoke does.
ParticleSystem* AddSystem(SceneObject& object) {
  auto* ps = object.AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->looping = false;
  ps->sortingOrder = FX_SORTING_ORDER;
  return ps;
}

/// Dark red droplets thrown up and out, then falling, and a few heavier splats.
ParticleSystem* BuildBlood(Transform& parent, std::uint64_t seed) {
  SceneObject* fx = SceneObject::Create("FxBlood", &parent);
  fx->transform().SetLocalPosition(CHEST);
  // Made on the first call and then shared by the blood of every human built later, droplets and
  // splats alike.
  static const std::shared_ptr<Sprite> droplet = art::MakeDropletSprite(32);
  ParticleSystem* drops = AddSystem(*fx);
  drops->duration = 0.5f;
  // 28 droplets at once and 12 more a tenth of a second later, 40 in a cycle; both bursts lie
  // within the duration of 0.5 seconds.
  drops->bursts = {{0.0f, 28}, {0.1f, 12}};
  drops->startLifetime = ParticleSystem::MinMax::Between(0.45f, 0.9f);
  drops->startSpeed = ParticleSystem::MinMax::Between(1.5f, 4.2f);
  drops->startSize = ParticleSystem::MinMax::Between(0.04f, 0.11f);
  drops->startColor = Color::FromBytes(110, 6, 12);
  drops->startColorMax = Color::FromBytes(200, 18, 24);
  drops->randomizeColor = true;
  drops->gravityModifier = 1.0f;
  drops->drag = 0.6f;
  drops->shape = ParticleSystem::Shape::Cone;
  drops->shapeAngle = 70.0f;
  drops->shapeRadius = 0.08f;
  drops->endSizeMultiplier = 0.7f;
  drops->endColorMultiplier = Color(1, 1, 1, 0.5f);
  drops->sprite = droplet;
  // Setting the lowest bit keeps the result from being 0 whatever the seed: 0 gives 1 and 6 gives
  // 7.
  drops->randomSeed = seed | 1u;

  SceneObject* splatObject = SceneObject::Create("Splats", &fx->transform());
  ParticleSystem* splats = AddSystem(*splatObject);
  splats->duration = 0.3f;
  splats->bursts = {{0.0f, 5}};
  splats->startLifetime = ParticleSystem::MinMax::Between(0.35f, 0.6f);
  splats->startSpeed = ParticleSystem::MinMax::Between(0.5f, 1.6f);
  splats->startSize = ParticleSystem::MinMax::Between(0.1f, 0.17f);
  splats->startRotation = ParticleSystem::MinMax::Between(0.0f, 360.0f);
  splats->startColor = Color::FromBytes(80, 0, 6);
  splats->startColorMax = Color::FromBytes(150, 10, 16);
  splats->randomizeColor = true;
  splats->gravityModifier = 0.6f;
  splats->shapeRadius = 0.1f;
  splats->endSizeMultiplier = 1.1f;
  splats->endColorMultiplier = Color(1, 1, 1, 0.4f);
  splats->sprite = droplet;
  // The factor sets the splats' random sequence apart from the droplets': a seed of 6 gives 19
  // here and 7 there.
  splats->randomSeed = (seed * 3) | 1u;

  // The caller keeps only the leader. Playing it is enough, because the chain on the same object
  // sees the new cycle and starts the splats.
  auto* chain = fx->AddComponent<ParticleChain>();
  chain->leader = drops;
  chain->followers = {splats};
  return drops;
}

/// A bright yellow-white flash at the muzzle, sparks along the barrel and a puff of smoke.
ParticleSystem* BuildGunfire(Transform& gun, std::uint64_t seed) {
  SceneObject* muzzle = SceneObject::Create("FxGunfire", &gun);
  muzzle->transform().SetLocalPosition(art::PistolMuzzle());
  // The emitters' up axis along the barrel.
  muzzle->transform().SetLocalEulerAngles({0, 0, -90});
  // Both sprites are made once and shared by all guns, so a gun's seed affects how its particles
  // scatter, not these pictures.
  static const std::shared_ptr<Sprite> glow = art::MakeSprite(art::SoftGlow(64), 100.0f);
  static const std::shared_ptr<Sprite> smokeSprite = art::MakeSprite(art::SmokePuff(64, 7), 100.0f);

  ParticleSystem* flash = AddSystem(*muzzle);
  flash->duration = 0.1f;
  flash->bursts = {{0.0f, 4}};
  flash->startLifetime = ParticleSystem::MinMax::Between(0.05f, 0.09f);
  flash->startSpeed = ParticleSystem::MinMax::Between(0.2f, 1.2f);
  flash->startSize = ParticleSystem::MinMax::Between(0.38f, 0.56f);
  flash->startColor = Color::FromBytes(255, 250, 220);
  flash->startColorMax = Color::FromBytes(255, 200, 80);
  flash->randomizeColor = true;
  flash->shape = ParticleSystem::Shape::Cone;
  flash->shapeAngle = 12.0f;
  flash->endSizeMultiplier = 1.5f;
  // The colour at the end of a particle's life is a product: a start of (255, 250, 220) ends near
  // (255, 200, 110), so the flash warms towards orange while the alpha factor of 0 fades it out.
  flash->endColorMultiplier = Color(1, 0.8f, 0.5f, 0.0f);
  flash->additive = true;
  flash->sprite = glow;
  flash->randomSeed = seed | 1u;

  // A child of the muzzle object, as the smoke is too, so it takes over the muzzle's place and its
  // turn of -90 degrees, and its cone opens along the barrel without a rotation of its own.
  SceneObject* sparkObject = SceneObject::Create("Sparks", &muzzle->transform());
  ParticleSystem* sparks = AddSystem(*sparkObject);
  sparks->duration = 0.1f;
  sparks->bursts = {{0.0f, 12}};
  sparks->startLifetime = ParticleSystem::MinMax::Between(0.1f, 0.26f);
  sparks->startSpeed = ParticleSystem::MinMax::Between(3.5f, 8.0f);
  sparks->startSize = ParticleSystem::MinMax::Between(0.03f, 0.07f);
  sparks->startColor = Color::FromBytes(255, 240, 170);
  sparks->startColorMax = Color::FromBytes(255, 160, 40);
  sparks->randomizeColor = true;
  sparks->gravityModifier = 0.4f;
  sparks->drag = 2.0f;
  sparks->shape = ParticleSystem::Shape::Cone;
  sparks->shapeAngle = 22.0f;
  sparks->endSizeMultiplier = 0.3f;
  sparks->endColorMultiplier = Color(1, 0.6f, 0.3f, 0.0f);
  sparks->additive = true;
  sparks->sprite = glow;
  sparks->randomSeed = (seed * 5) | 1u;

  SceneObject* smokeObject = SceneObject::Create("Smoke", &muzzle->transform());
  ParticleSystem* smoke = AddSystem(*smokeObject);
  // One step below the flash and the sparks, so that the smoke does not cover them.
  smoke->sortingOrder = FX_SORTING_ORDER - 1;
  smoke->duration = 0.15f;
  smoke->bursts = {{0.0f, 3}, {0.05f, 2}};
  smoke->startLifetime = ParticleSystem::MinMax::Between(0.5f, 0.9f);
  smoke->startSpeed = ParticleSystem::MinMax::Between(0.4f, 1.1f);
  smoke->startSize = ParticleSystem::MinMax::Between(0.14f, 0.26f);
  smoke->startRotation = ParticleSystem::MinMax::Between(0.0f, 360.0f);
  smoke->rotationSpeed = ParticleSystem::MinMax::Between(-60.0f, 60.0f);
  smoke->startColor = Color(0.88f, 0.88f, 0.88f, 0.85f);
  smoke->startColorMax = Color(0.7f, 0.7f, 0.72f, 0.75f);
  smoke->randomizeColor = true;
  // A negative factor turns gravity round, so the smoke drifts slowly upwards.
  smoke->gravityModifier = -0.04f;
  smoke->drag = 1.8f;
  smoke->shape = ParticleSystem::Shape::Cone;
  smoke->shapeAngle = 30.0f;
  // The puffs spread as they fade: one that starts at 0.2 units ends at 0.52.
  smoke->endSizeMultiplier = 2.6f;
  smoke->endColorMultiplier = Color(1, 1, 1, 0.0f);
  smoke->sprite = smokeSprite;
  // Different factors give the three emitters their own random sequences: a seed of 6 yields 7 for
  // the flash, 31 for the sparks and 43 for the smoke.
  smoke->randomSeed = (seed * 7) | 1u;

  auto* chain = muzzle->AddComponent<ParticleChain>();
  chain->leader = flash;
  chain->followers = {sparks, smoke};
  return flash;
}

// Works in two passes, because a joint needs the body of the part it hangs from and that part may
// come later in the order: the hips are 0 and hang from the torso, which is 1. The visual must
// already hold an object at the path of each part.
void BuildRagdoll(HumanRig& rig, const HumanTemplateValues& values) {
  Transform& visual = rig.animAndRagdollRenderObject->transform();
  std::array<Rigidbody2D*, art::FIGURE_PART_COUNT> bodies{};
  for (int i = 0; i < art::FIGURE_PART_COUNT; ++i) {
    const auto part = static_cast<FigurePart>(i);
    const RagdollPartValues& v = values.ragdollParts[static_cast<std::size_t>(i)];
    SceneObject& object = visual.Find(art::JointedFigurePath(part))->gameObject();
    object.SetLayer(HUMAN_RAGDOLL_LAYER);
    auto* body = object.AddComponent<Rigidbody2D>();
    // The animator poses these parts while the human lives, so physics must not move them; the
    // ragdoll needs another body type to go limp.
    body->SetBodyType(RigidbodyType2D::Static);
    body->SetMass(v.mass);
    body->SetDrag(values.ragdollLinearDrag);
    body->SetAngularDrag(values.ragdollAngularDrag);
    const art::FigurePartShape shape = art::JointedFigureShape(part);
    Collider2D* collider = nullptr;
    if (shape.circle) {
      // The shape gives full extents, so the radius is half the width: 0.3 wide makes 0.15.
      collider = object.AddComponent<CircleCollider2D>(shape.size.x * 0.5f);
    } else {
      collider = object.AddComponent<BoxCollider2D>(shape.size);
    }
    collider->SetOffset(shape.center);
    collider->SetFriction(values.ragdollFriction);
    collider->SetBounciness(values.ragdollBounciness);
    // Until the ragdoll takes over, the box on the root stands for the whole human, and limb
    // colliders would add contacts of their own.
    collider->SetEnabled(false);
    bodies[static_cast<std::size_t>(i)] = body;
  }
  rig.torsoBody = bodies[static_cast<std::size_t>(FigurePart::Torso)];
  // The hips hang from the torso in the ragdoll although their transform is the torso's parent.
  for (int i = 0; i < art::FIGURE_PART_COUNT; ++i) {
    const auto part = static_cast<FigurePart>(i);
    // The torso is the root of the joint tree and hangs from nothing, so 11 parts make 10 joints.
    if (part == FigurePart::Torso) continue;
    const RagdollPartValues& v = values.ragdollParts[static_cast<std::size_t>(i)];
    Rigidbody2D* body = bodies[static_cast<std::size_t>(i)];
    auto* joint = body->gameObject().AddComponent<HingeJoint2D>();
    joint->SetConnectedBody(bodies[static_cast<std::size_t>(art::JointedFigureParent(part))]);
    joint->SetUseLimits(true);
    joint->SetLimits({v.minAngle, v.maxAngle});
    joint->SetEnabled(false);
    // Skipping the torso shifts the indices: joint 0 belongs to the hips, joint 1 to the head,
    // which is part 2. A FigurePart value is therefore no index into this list.
    rig.joints.push_back(joint);
  }
}

// Hangs the gun on the front forearm of the standing visual, so the clips that move the arm carry
// it along. Needs normalRenderObject to be set, and fills in the rig's gun fields, the muzzle
// flash among them.
void BuildGun(HumanRig& rig, const HumanTemplateValues& values, std::uint64_t seed) {
  Transform* hand = rig.normalRenderObject->transform().Find(art::JointedFigurePath(FigurePart::ForearmFront));
  rig.gunParentTransform = hand;
  SceneObject* gun = SceneObject::Create("Gun", hand);
  // Sharing the ragdoll's layer keeps the gun from colliding with the limbs it falls past, because
  // that layer ignores itself.
  gun->SetLayer(HUMAN_RAGDOLL_LAYER);
  gun->transform().SetLocalPosition(art::JointedFigureGrip());
  // The barrel along the forearm, the sights away from the body.
  gun->transform().SetLocalEulerAngles({0, 0, -90});
  static const std::shared_ptr<Sprite> pistol = art::MakePistolSprite(FIGURE_PIXELS_PER_UNIT);
  gun->AddComponent<SpriteRenderer>(pistol)->sortingOrder = HUMAN_SORTING_ORDER + 7;
  rig.gunTransform = &gun->transform();
  rig.gunRigidBody = gun->AddComponent<Rigidbody2D>();
  // Static while held: the hand's transform moves the gun, and a dynamic body would fall away from
  // it.
  rig.gunRigidBody->SetBodyType(RigidbodyType2D::Static);
  rig.gunRigidBody->SetMass(values.gunMass);
  rig.gunRigidBody->SetAngularDrag(values.gunAngularDrag);
  auto* collider = gun->AddComponent<BoxCollider2D>(art::PistolSize());
  collider->SetOffset(art::PistolCenter());
  collider->SetFriction(values.gunFriction);
  collider->SetBounciness(values.gunBounciness);
  collider->SetEnabled(false);
  rig.gunCollider = collider;
  // The second body rides on the grip, welded to the gun, so the thrown gun tumbles grip-heavy.
  SceneObject* fake = SceneObject::Create("GunFake", &gun->transform());
  fake->SetLayer(HUMAN_RAGDOLL_LAYER);
  rig.gunRigidBodyFake = fake->AddComponent<Rigidbody2D>();
  rig.gunRigidBodyFake->SetBodyType(RigidbodyType2D::Static);
  // This mass comes on top of the gun's own: with the default values the pair weighs 0.3 + 0.05 =
  // 0.35 kilograms, a seventh of it at the grip.
  rig.gunRigidBodyFake->SetMass(values.gunFakeMass);
  fake->AddComponent<FixedJoint2D>()->SetConnectedBody(rig.gunRigidBody);
  // Parented to the gun rather than the hand, so the flash stays at the muzzle wherever the gun
  // goes.
  rig.fxGunfire = BuildGunfire(gun->transform(), seed);
}

}  // namespace

bool HumanTemplateValues::Parse(std::string_view text, const std::string& file, HumanTemplateValues& out,
                                std::string& error) {
  return DataReader::ReadInto(text, file, out, ReadValues, error);
}

bool HumanTemplateValues::Load(HumanTemplateValues& out, std::string& error) {
  return DataReader::ReadFileInto(DataFolder::PathOf(HUMANS_FILE), out, ReadValues, error);
}

HumanRig BuildHumanRig(const std::string& name, HumanLook look, int variant, const HumanTemplateValues& values,
                       std::uint64_t seed) {
  // Changes the physics world, not the rig, so it holds for all humans; a further build only sets
  // the same rule again.
  Physics2D::IgnoreLayerCollision(HUMAN_RAGDOLL_LAYER, HUMAN_RAGDOLL_LAYER);
  HumanRig rig;
  rig.root = SceneObject::CreateTemplate(name);
  rig.root->SetTag(SceneObjectTag::Human);
  rig.mainBody = rig.root->AddComponent<Rigidbody2D>();
  rig.mainBody->SetMass(values.mainBodyMass);
  // Pushes may move the standing body but not tip it over; tumbling is left to the ragdoll's own
  // bodies.
  rig.mainBody->SetFreezeRotation(true);
  auto* mainCollider = rig.root->AddComponent<BoxCollider2D>(MAIN_COLLIDER_SIZE);
  mainCollider->SetOffset(MAIN_COLLIDER_OFFSET);
  mainCollider->SetFriction(values.mainBodyFriction);
  rig.mainCollider = mainCollider;

  const art::FigureStyle style =
      look == HumanLook::Player ? art::FigureStyle::Player() : art::FigureStyle::Enemy(variant);
  // Both visuals are built from this one set of sprites, so a human looks the same when the second
  // replaces the first.
  const art::JointedFigureSprites sprites = art::MakeJointedFigureSprites(style, FIGURE_PIXELS_PER_UNIT, seed);
  rig.normalRenderObject =
      art::BuildJointedFigure(NORMAL_RENDER, sprites, &rig.root->transform(), HUMAN_SORTING_ORDER, true);
  rig.animAndRagdollRenderObject =
      art::BuildJointedFigure(ANIM_RENDER, sprites, &rig.root->transform(), HUMAN_SORTING_ORDER, false);
  BuildRagdoll(rig, values);
  // Leaves the standing visual as the one shown at first; the other waits, fully built, until it
  // is switched on.
  rig.animAndRagdollRenderObject->SetActive(false);
  BuildGun(rig, values, seed);
  rig.fxBlood = BuildBlood(rig.root->transform(), seed);

  auto* animator = rig.root->AddComponent<Animator>();
  for (const NamedMove& state : HUMAN_STATES) AddState(*animator, state.move, state.name, state.next);
  // The player's rig keeps winAnimNames empty and dodgeRange null, so code that handles both looks
  // has to allow for that.
  if (look == HumanLook::Enemy) {
    for (const WinAnimValues& anim : values.winAnims) {
      // The pose is used as an index without a test here. Values read from data hold 0 to 3, since
      // the name is chosen from WIN_POSES; values filled in by hand must keep to that range.
      AddState(*animator, WIN_MOVES[static_cast<std::size_t>(anim.pose)], anim.name, {});
      rig.winAnimNames.push_back(anim.name);
    }
    SceneObject* range = SceneObject::Create("DodgeRange", &rig.root->transform());
    // Out of the queries' way: explosions and rays look for bodies, not for this range.
    range->SetLayer(IGNORE_RAYCAST_LAYER);
    range->transform().SetLocalPosition(CHEST);
    rig.dodgeRange = range->AddComponent<CircleCollider2D>(values.dodgeRangeRadius);
    // A trigger reports what enters it without pushing back, so projectiles fly through the range.
    rig.dodgeRange->SetTrigger(true);
  }
  // Must be the name of a state added above; this one comes from HUMAN_STATES and so exists for
  // both looks.
  animator->defaultState = "idle";
  rig.animator = animator;
  return rig;
}

GAME_COMPONENT_IMPL(ParticleChain)

void ParticleChain::LateUpdate() {
  // Without a leader nothing is played, and the remembered state stays as it was.
  ParticleSystem* first = leader.Get();
  if (!first) return;
  const bool playing = first->isPlaying();
  // The clock reveals a leader that was played again while still running: 0.08 in the last frame
  // and 0.01 now means a new cycle, though isPlaying was true both times.
  const float time = first->time();
  // A new cycle of the leader: it was not playing, or its time went back to the start.
  if (playing && (!wasPlaying_ || time < lastTime_)) {
    for (const Ref<ParticleSystem>& follower : followers) {
      if (ParticleSystem* system = follower.Get()) {
        // A follower can outlast the leader and still be busy with the previous cycle; stopping it
        // first makes its bursts begin anew.
        system->Stop();
        system->Play();
      }
    }
  }
  // Stored also while the leader is silent, since the next start is recognised by the change from
  // not playing to playing. Both values must be written after the test above, which compares them
  // with the current ones.
  wasPlaying_ = playing;
  lastTime_ = time;
}

}  // namespace game
