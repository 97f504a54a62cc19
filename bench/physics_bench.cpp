#include "bench/figure.h"
#include "characters/human_rig.h"
#include "platform/art/figure_kit.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/animator.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr int RAGDOLL_LAYER = 9;

std::shared_ptr<Sprite> Picture(int width, int height) {
  auto texture = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) texture->Pixel(x, y)[3] = 255;
  }
  return Sprite::FromTexture(texture);
}

SceneObject* Part(const std::string& name, Transform* parent, Vector2 localPosition, Vector2 size,
                  Rigidbody2D* connectTo, Vector2 anchor, float limit) {
  SceneObject* o = SceneObject::Create(name, parent);
  o->SetLayer(RAGDOLL_LAYER);
  o->transform().SetLocalPosition(localPosition);
  o->AddComponent<Rigidbody2D>()->SetUseAutoMass(true);
  o->AddComponent<BoxCollider2D>(size);
  if (connectTo) {
    auto* hinge = o->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(connectTo);
    hinge->SetAnchor(anchor);
    hinge->SetUseLimits(true);
    hinge->SetLimits({-limit, limit});
  }
  return o;
}

void MakeWall(Vector2 at) {
  SceneObject* wall = SceneObject::Create("wall");
  wall->transform().SetPosition(at);
  wall->AddComponent<BoxCollider2D>(Vector2{1.0f, 12.0f});
}

// Eleven parts: torso, head, pelvis, upper and lower arms and legs, each a
// child of the part it hangs from, as a character's ragdoll is built.
void Ragdoll(Vector2 at) {
  SceneObject* torso = Part("torso", nullptr, at, {0.3f, 0.5f}, nullptr, {}, 0.0f);
  auto* torsoBody = torso->GetComponent<Rigidbody2D>();
  Part("head", &torso->transform(), {0.0f, 0.4f}, {0.25f, 0.25f}, torsoBody, {0.0f, -0.12f}, 30.0f);
  SceneObject* pelvis =
      Part("pelvis", &torso->transform(), {0.0f, -0.35f}, {0.28f, 0.2f}, torsoBody, {0.0f, 0.1f}, 20.0f);
  auto* pelvisBody = pelvis->GetComponent<Rigidbody2D>();
  for (const float side : {-1.0f, 1.0f}) {
    SceneObject* upperArm =
        Part("upperArm", &torso->transform(), {side * 0.22f, 0.05f}, {0.1f, 0.3f}, torsoBody, {0.0f, 0.15f}, 80.0f);
    Part("lowerArm", &upperArm->transform(), {0.0f, -0.3f}, {0.08f, 0.3f}, upperArm->GetComponent<Rigidbody2D>(),
         {0.0f, 0.15f}, 70.0f);
    SceneObject* upperLeg = Part("upperLeg", &pelvis->transform(), {side * 0.08f, -0.28f}, {0.12f, 0.35f}, pelvisBody,
                                 {0.0f, 0.17f}, 60.0f);
    Part("lowerLeg", &upperLeg->transform(), {0.0f, -0.35f}, {0.1f, 0.35f}, upperLeg->GetComponent<Rigidbody2D>(),
         {0.0f, 0.17f}, 60.0f);
  }
}

// 200 boxes and balls and 10 ragdolls settled on a carved ground.
struct SettledScene {
  ManualFrameClock clock;
  Engine engine{&clock};
  PhysicsWorld world;

  SettledScene() {
    engine.SetPhysics(&world);
    Physics2D::IgnoreLayerCollision(RAGDOLL_LAYER, RAGDOLL_LAYER);

    SceneObject* ground = SceneObject::Create("ground");
    ground->transform().SetPosition({0.0f, -4.0f, 0.0f});
    auto* sprite = ground->AddComponent<DestructibleSprite>(Picture(4000, 800));
    ground->AddComponent<DestructibleCollider>();
    for (int i = 0; i < 8; ++i) {
      sprite->Stamp(PaintMode::Cut, {-17.0f + 4.8f * static_cast<float>(i), 0.0f}, {2.0f, 1.6f}, 0.0f,
                    DestructibleShapes::SoftCircle());
    }
    for (int i = 0; i < 200; ++i) {
      SceneObject* o = SceneObject::Create("body" + std::to_string(i));
      o->transform().SetPosition({-18.0f + 0.18f * static_cast<float>(i), 1.0f + 0.4f * static_cast<float>(i % 3)});
      o->AddComponent<Rigidbody2D>()->SetUseAutoMass(true);
      if (i % 2 == 0) {
        o->AddComponent<BoxCollider2D>(Vector2{0.25f, 0.25f});
      } else {
        o->AddComponent<CircleCollider2D>(0.13f);
      }
    }
    for (int i = 0; i < 10; ++i) Ragdoll({-16.0f + 3.5f * static_cast<float>(i), 4.0f});
    for (int i = 0; i < 600; ++i) world.Step(PHYSICS_TIME_STEP);
  }

  int Awake() {
    int awake = 0;
    engine.ForEachObject([&](SceneObject& o) {
      if (auto* rb = o.GetComponent<Rigidbody2D>(); rb && rb->IsAwake()) ++awake;
    });
    return awake;
  }

  void Report(benchmark::State& state) {
    state.counters["bodies"] = world.bodyCount();
    state.counters["awake"] = Awake();
  }
};

// The settled scene, one world step: most bodies are asleep.
void BM_WorldStep200Bodies10Ragdolls(benchmark::State& state) {
  SettledScene scene;
  for (auto _ : state) scene.world.Step(PHYSICS_TIME_STEP);
  scene.Report(state);
}
BENCHMARK(BM_WorldStep200Bodies10Ragdolls)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_WorldStep200Bodies10Ragdolls", "physics_step_200_bodies_10_ragdolls", "ms");

// Steps this long after a blast keep every body awake: a body sleeps only after
// half a second at rest.
constexpr int STEPS_PER_BLAST = 25;

// A blast under the middle of the ground: every body gets a kick away from
// the centre, mostly upwards, falling off with distance.
void Blast(SettledScene& scene, Vector2 centre) {
  scene.engine.ForEachObject([&](SceneObject& o) {
    auto* rb = o.GetComponent<Rigidbody2D>();
    if (!rb) return;
    const Vector2 away = rb->position() - centre;
    const float falloff = std::max(0.3f, 1.0f - away.Magnitude() / 30.0f);
    const Vector2 kick = Vector2{0.3f * away.Normalized().x, 1.0f} * (6.0f * falloff);
    rb->AddForce(kick * rb->mass(), ForceMode2D::Impulse);
  });
}

// The same scene in the steps just after an explosion, every body awake and
// moving: the cost the frame budget has to hold when the player fires. The
// blast is repeated (untimed) every STEPS_PER_BLAST steps, alternating sides,
// and walls keep the bodies over the ground.
void BM_WorldStepAfterExplosion200Bodies10Ragdolls(benchmark::State& state) {
  SettledScene scene;
  for (const float x : {-20.5f, 20.5f}) MakeWall({x, 2.0f});
  int step = 0;
  for (auto _ : state) {
    if (step % STEPS_PER_BLAST == 0) {
      state.PauseTiming();
      Blast(scene, {(step / STEPS_PER_BLAST) % 2 == 0 ? -6.0f : 6.0f, -1.0f});
      state.ResumeTiming();
    }
    scene.world.Step(PHYSICS_TIME_STEP);
    ++step;
  }
  scene.Report(state);
}
BENCHMARK(BM_WorldStepAfterExplosion200Bodies10Ragdolls)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_WorldStepAfterExplosion200Bodies10Ragdolls", "physics_step_after_explosion_200_bodies_10_ragdolls",
            "ms");

// The game's own human figures: ten of them dropped from 3 units onto a carved
// ground, going limp as a death makes them, timed while they fall, tumble and
// settle. They are dropped again (untimed) every STEPS_PER_DROP steps.
constexpr int STEPS_PER_DROP = 150;

struct FallingHumans {
  ManualFrameClock clock;
  Engine engine{&clock};
  PhysicsWorld world;
  HumanRig rig;
  std::vector<SceneObject*> humans;
  RandomSource random{7};

  FallingHumans() {
    engine.SetPhysics(&world);
    SceneObject* ground = SceneObject::Create("ground");
    ground->transform().SetPosition({0.0f, -4.0f, 0.0f});
    auto* sprite = ground->AddComponent<DestructibleSprite>(Picture(4000, 800));
    ground->AddComponent<DestructibleCollider>();
    for (int i = 0; i < 8; ++i) {
      sprite->Stamp(PaintMode::Cut, {-17.0f + 4.8f * static_cast<float>(i), 0.0f}, {2.0f, 1.6f}, 0.0f,
                    DestructibleShapes::SoftCircle());
    }
    HumanTemplateValues values;
    std::string error;
    if (!HumanTemplateValues::Load(values, error)) Log::Error(error);
    rig = BuildHumanRig("Enemy", HumanLook::Enemy, 0, values, 1);
  }

  void Drop() {
    for (SceneObject* human : humans) DestroyImmediate(human);
    humans.clear();
    for (int i = 0; i < 10; ++i) {
      SceneObject* human = Instantiate(*rig.root);
      human->transform().SetPosition({-16.0f + 3.5f * static_cast<float>(i), 3.0f});
      GoLimp(*human);
      humans.push_back(human);
    }
  }

  // What a death does to the bodies: the standing body static without its
  // collider, the ragdoll shown and limp with a small random kick.
  void GoLimp(SceneObject& human) {
    human.GetComponent<Animator>()->SetEnabled(false);
    human.transform().Find("NormalRender")->gameObject().SetActive(false);
    human.transform().Find("AnimAndRagdollRender")->gameObject().SetActive(true);
    human.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    human.GetComponent<Collider2D>()->SetEnabled(false);
    for (int i = 0; i < art::FIGURE_PART_COUNT; ++i) {
      SceneObject& part =
          human.transform()
              .Find(std::string("AnimAndRagdollRender/") + art::JointedFigurePath(static_cast<art::FigurePart>(i)))
              ->gameObject();
      auto* body = part.GetComponent<Rigidbody2D>();
      body->SetBodyType(RigidbodyType2D::Dynamic);
      part.GetComponent<Collider2D>()->SetEnabled(true);
      if (auto* joint = part.GetComponent<HingeJoint2D>()) joint->SetEnabled(true);
      body->AddForce({random.Range(-0.4f, 0.4f), random.Range(-0.4f, 0.4f)}, ForceMode2D::Impulse);
    }
  }
};

void BM_WorldStep10RagdollsFallingOnCarvedGround(benchmark::State& state) {
  FallingHumans scene;
  int step = 0;
  for (auto _ : state) {
    if (step % STEPS_PER_DROP == 0) {
      state.PauseTiming();
      scene.Drop();
      scene.world.Step(PHYSICS_TIME_STEP);
      state.ResumeTiming();
    }
    scene.world.Step(PHYSICS_TIME_STEP);
    ++step;
  }
  state.counters["bodies"] = scene.world.bodyCount();
}
BENCHMARK(BM_WorldStep10RagdollsFallingOnCarvedGround)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_WorldStep10RagdollsFallingOnCarvedGround", "physics_step_10_ragdolls_falling_on_carved_ground", "ms");

}  // namespace
}  // namespace game
