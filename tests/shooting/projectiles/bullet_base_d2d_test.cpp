#include "shooting/projectiles/bullet_base_d2d.h"

#include "characters/human.h"
#include "core/scene_object_tag.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/time.h"
#include "platform/system/haptics.h"
#include "tests/support/bullet_test_support.h"
#include "tests/support/core_test_support.h"
#include "tests/support/param_name.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::MakeBullet;
using testing::PhysicsFixture;

// A human that tells how it was hit.
class HitHuman final : public Human {
 public:
  GAME_COMPONENT_INLINE(HitHuman)
  void Death() override {
    ++deaths;
    isDie = true;
  }
  void GetBulletAffect(Vector3 pos, float radius, float force) override {
    ++affects;
    affectPos = pos;
    affectRadius = radius;
    affectForce = force;
  }
  int deaths = 0;
  int affects = 0;
  Vector3 affectPos;
  float affectRadius = 0.0f;
  float affectForce = 0.0f;
};

// A projectile in a world without gravity, with an explosion that only counts.
struct BulletScene : PhysicsFixture {
  BulletScene() {
    world.SetGravity(Vector2::zero());
    bullet = MakeBullet<BulletBaseD2D>({0.0f, 0.0f});
    counter = testing::CountExplosions(*bullet);
    counter->StampSize = {2.5f, 1.0f};
    counter->ForcePerRay = 7.0f;
  }
  testing::TempStore store;
  BulletBaseD2D* bullet = nullptr;
  testing::CountingExplosion* counter = nullptr;
};

enum class Contact { Trigger, Physical };

struct RouteCase {
  const char* name;
  Contact contact;
  const char* tag;
  // Tag of the target's parent object; the target's body sits on the parent when bodyOnParent.
  const char* parentTag;
  bool bodyOnParent;
  bool targetTrigger;
  enum { NoHuman, Alive, Dead } human;
  int explosions;
  bool dies;
  // The target's body takes the projectile's flight velocity as an impulse.
  bool pushed;
  friend void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }
};

class BulletRouting : public ::testing::TestWithParam<RouteCase> {};

// Each contact is routed by the tags of what was touched: ground, human, bomb, solid scenery, in that order.
TEST_P(BulletRouting, ExplodesPushesAndKillsByTheTagTouched) {
  const RouteCase& c = GetParam();
  BulletScene s;
  const Vector2 flight{4.0f, 0.0f};
  s.bullet->_physicComponent->_rb2D->SetVelocity(flight);

  SceneObject* parent = SceneObject::Create("parent");
  parent->SetTag(c.parentTag);
  parent->transform().SetPosition(Vector3{5.0f, 0.0f, 0.0f});
  SceneObject* target = SceneObject::Create("target", &parent->transform());
  target->SetTag(c.tag);
  SceneObject* bodyObject = c.bodyOnParent ? parent : target;
  auto* body = bodyObject->AddComponent<Rigidbody2D>();
  body->SetMass(1.0f);
  auto* collider = target->AddComponent<CircleCollider2D>(0.2f);
  collider->SetTrigger(c.targetTrigger);
  HitHuman* human = nullptr;
  if (c.human != RouteCase::NoHuman) {
    human = bodyObject->AddComponent<HitHuman>();
    human->isDie = c.human == RouteCase::Dead;
  }

  if (c.contact == Contact::Trigger) {
    s.bullet->OnTriggerEnter2D(*collider);
  } else {
    Collision2D contact;
    contact.collider = collider;
    contact.otherCollider = s.bullet->_physicComponent->_collider.Get();
    contact.rigidbody = body;
    contact.otherRigidbody = s.bullet->_physicComponent->_rb2D.Get();
    s.bullet->OnCollisionEnter2D(contact);
  }

  ASSERT_EQ(static_cast<int>(s.counter->at.size()), c.explosions);
  for (Vector2 at : s.counter->at) EXPECT_EQ(at, (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(s.bullet->isActive, c.explosions == 0);
  EXPECT_EQ(s.bullet->hasExploded, c.explosions > 0);
  EXPECT_EQ(body->velocity(), c.pushed ? flight : Vector2::zero());
  if (human != nullptr) {
    EXPECT_EQ(human->deaths, c.dies ? 1 : 0);
    EXPECT_EQ(human->affects, c.dies ? 1 : 0);
    if (c.dies) {
      EXPECT_EQ(human->affectPos, (Vector3{0.0f, 0.0f, 0.0f}));
      EXPECT_FLOAT_EQ(human->affectRadius, 2.5f);
      EXPECT_FLOAT_EQ(human->affectForce, 7.0f);
    }
  }
}

using enum Contact;
constexpr const char* GROUND = SceneObjectTag::DestructibleObjects;
constexpr const char* SOLID = SceneObjectTag::NonDestructibleObjects;
constexpr const char* BOMB = SceneObjectTag::BombMap;
constexpr const char* HUMAN = SceneObjectTag::Human;

INSTANTIATE_TEST_SUITE_P(
    BulletBaseD2D, BulletRouting,
    ::testing::Values(
        RouteCase{"trigger ground", Trigger, GROUND, "", false, false, RouteCase::NoHuman, 1, false, true},
        RouteCase{"trigger ground that is a trigger", Trigger, GROUND, "", false, true, RouteCase::NoHuman, 0, false,
                  false},
        RouteCase{"trigger piece of ground even as a trigger", Trigger, "", GROUND, false, true, RouteCase::NoHuman, 1,
                  false, true},
        RouteCase{"trigger human", Trigger, HUMAN, "", false, false, RouteCase::Alive, 1, true, false},
        RouteCase{"trigger human collider that is a trigger", Trigger, HUMAN, "", false, true, RouteCase::Alive, 0,
                  false, false},
        RouteCase{"trigger human tag without a human", Trigger, HUMAN, "", false, false, RouteCase::NoHuman, 1, false,
                  false},
        RouteCase{"trigger dead human", Trigger, HUMAN, "", false, false, RouteCase::Dead, 1, false, false},
        // The ground comes first: it pushes with the flight still on, then the human explodes it again.
        RouteCase{"trigger human on a piece of ground", Trigger, HUMAN, GROUND, false, false, RouteCase::Alive, 2, true,
                  true},
        RouteCase{"trigger bomb", Trigger, BOMB, "", false, false, RouteCase::NoHuman, 1, false, true},
        RouteCase{"trigger bomb that is a trigger", Trigger, BOMB, "", false, true, RouteCase::NoHuman, 0, false,
                  false},
        RouteCase{"trigger solid scenery", Trigger, SOLID, "", false, false, RouteCase::NoHuman, 1, false, false},
        RouteCase{"trigger untagged", Trigger, "", "", false, false, RouteCase::NoHuman, 0, false, false},
        RouteCase{"contact ground", Physical, GROUND, "", false, false, RouteCase::NoHuman, 1, false, false},
        RouteCase{"contact piece of ground", Physical, "", GROUND, false, false, RouteCase::NoHuman, 1, false, false},
        RouteCase{"contact human", Physical, HUMAN, "", false, false, RouteCase::Alive, 1, true, false},
        RouteCase{"contact human tag without a human", Physical, HUMAN, "", false, false, RouteCase::NoHuman, 1, false,
                  false},
        RouteCase{"contact dead human", Physical, HUMAN, "", false, false, RouteCase::Dead, 1, false, false},
        RouteCase{"contact limb of a human", Physical, HUMAN, "", true, false, RouteCase::Alive, 1, true, false},
        RouteCase{"contact bomb", Physical, BOMB, "", false, false, RouteCase::NoHuman, 1, false, true},
        // The body's object carries the tag, not the touched collider's.
        RouteCase{"contact part of a bomb", Physical, "", BOMB, true, false, RouteCase::NoHuman, 1, false, true},
        RouteCase{"contact part of solid scenery", Physical, "", SOLID, true, false, RouteCase::NoHuman, 1, false,
                  false},
        RouteCase{"contact untagged", Physical, "", "", false, false, RouteCase::NoHuman, 0, false, false}),
    [](const auto& info) { return testing::ParamName(info.param.name); });

// A real flight into the ground: the contact from the physics step explodes it where it is and puts it to
// rest: static, collider off, model hidden, trail off, and the explosion's particles playing.
TEST(BulletBaseD2D, FlightIntoTheGroundExplodesAndRests) {
  BulletScene s;
  testing::MakeStaticBox({3.0f, 0.0f}, {1.0f, 4.0f})->SetTag(SceneObjectTag::DestructibleObjects);
  int pulses = 0;
  const int listener = Haptics::AddListener([&](std::int64_t ms) { pulses += ms == 90 ? 1 : 100; });

  s.bullet->Fire({1.0f, 0.0f}, 2.0f);
  EXPECT_TRUE(s.bullet->_fxComponent->fxTrail->activeSelf());
  s.Frames(120);
  Haptics::RemoveListener(listener);

  ASSERT_EQ(s.counter->at.size(), 1u);
  EXPECT_NEAR(s.counter->at[0].x, 2.4f, 0.1f);
  EXPECT_FALSE(s.bullet->isActive);
  EXPECT_EQ(pulses, 1);
  auto& physics = *s.bullet->_physicComponent;
  EXPECT_EQ(physics._rb2D->bodyType(), RigidbodyType2D::Static);
  EXPECT_FALSE(physics._collider->enabled());
  EXPECT_FALSE(s.bullet->_rendererObject->activeSelf());
  EXPECT_FALSE(s.bullet->_fxComponent->fxTrail->activeSelf());
  std::vector<ParticleSystem*> systems;
  s.bullet->_fxComponent->fxExplode->gameObject().GetComponentsInChildren(systems, true);
  ASSERT_GT(systems.size(), 1u);
  for (ParticleSystem* system : systems) EXPECT_TRUE(system->isPlaying());
}

// Carved ground six units wide and four deep whose top is at y = 0, with a square crater two units wide and one
// deep dug into the middle of it: its walls stand at x = -1 and x = 1, its floor at y = -1. The outline of
// carved ground is made of chains, which have no inside.
DestructibleSprite* DigCrateredGround() {
  auto texture = std::make_shared<Texture2D>(600, 400);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 600; ++x) texture->Pixel(x, y)[3] = 255;
  }
  SceneObject* ground = SceneObject::Create("Ground");
  ground->SetTag(SceneObjectTag::DestructibleObjects);
  ground->transform().SetPosition({0.0f, -2.0f, 0.0f});
  auto* sprite = ground->AddComponent<DestructibleSprite>(Sprite::FromTexture(texture, 100.0f, {0.5f, 0.5f}, "dirt"));
  ground->AddComponent<DestructibleCollider>();
  sprite->Stamp(PaintMode::Cut, {0.0f, 0.0f}, {2.0f, 2.0f}, 0.0f, nullptr);
  return sprite;
}

// A projectile that starts inside the dirt of the crater's wall (the muzzle of a character standing in the
// crater, aiming into the wall) meets the wall at once, where it is, instead of flying on through the solid
// ground to its far edge; one that starts in the crater's air still flies to the wall and explodes there.
TEST(BulletBaseD2D, FromInsideACraterItExplodesAtTheCratersWall) {
  struct Case {
    const char* name;
    Vector2 start;
    float angle;
    bool trigger;
    Vector2 explodesAt;
  };
  const Case cases[] = {
      {"starting in the wall", {1.3f, -0.5f}, -30.0f, false, {1.3f, -0.5f}},
      {"starting in the wall, a trigger", {1.3f, -0.5f}, -30.0f, true, {1.3f, -0.5f}},
      {"starting in the air", {0.3f, -0.5f}, 0.0f, false, {0.9f, -0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    f.world.SetGravity(Vector2::zero());
    DigCrateredGround();
    testing::BulletParts parts;
    parts.trigger = c.trigger;
    auto* bullet = MakeBullet<BulletBaseD2D>(c.start, parts);
    testing::CountingExplosion* counter = testing::CountExplosions(*bullet);
    const float radians = c.angle * std::numbers::pi_v<float> / 180.0f;
    bullet->Fire({std::cos(radians), std::sin(radians)}, 3.0f);
    f.Steps(60);
    ASSERT_EQ(counter->at.size(), 1u);
    EXPECT_NEAR(counter->at[0].x, c.explodesAt.x, 0.06f);
    EXPECT_NEAR(counter->at[0].y, c.explodesAt.y, 0.06f);
  }
}

// Resting kills the effects at once; waking shows the model and turns the physics back on at rest.
TEST(BulletBaseD2D, RestingAndWakingSwitchEverythingTogether) {
  BulletScene s;
  s.bullet->_fxComponent->PlayExplodeFX();
  s.bullet->_fxComponent->EnableFXTrail(true);
  s.bullet->EnableBullet(false);
  std::vector<ParticleSystem*> systems;
  s.bullet->_fxComponent->fxExplode->gameObject().GetComponentsInChildren(systems, true);
  for (ParticleSystem* system : systems) {
    EXPECT_FALSE(system->isPlaying());
    EXPECT_EQ(system->particleCount(), 0);
  }
  EXPECT_TRUE(s.bullet->hasExploded);

  s.bullet->EnableBullet(true);
  auto& physics = *s.bullet->_physicComponent;
  EXPECT_TRUE(s.bullet->isActive);
  EXPECT_FALSE(s.bullet->hasExploded);
  EXPECT_EQ(physics._rb2D->bodyType(), RigidbodyType2D::Dynamic);
  EXPECT_TRUE(physics._collider->enabled());
  EXPECT_TRUE(s.bullet->_rendererObject->activeSelf());
  EXPECT_EQ(physics._rb2D->velocity(), Vector2::zero());
}

TEST(BulletBaseD2D, SetInfoPlacesOnThePlaneAndTurns) {
  BulletScene s;
  s.bullet->SetInfo({1.0f, 2.0f, 5.0f}, {0.0f, 0.0f, 45.0f});
  EXPECT_EQ(s.bullet->transform().position(), (Vector3{1.0f, 2.0f, 0.0f}));
  EXPECT_NEAR(s.bullet->transform().localEulerAngles().z, 45.0f, 1e-3f);
}

// The nose follows the flight unless told not to.
TEST(BulletBaseD2D, NoseFollowsTheVelocity) {
  for (const bool follow : {true, false}) {
    SCOPED_TRACE(follow ? "following" : "not following");
    BulletScene s;
    s.bullet->_physicComponent->useDirectionFollowVelocity = follow;
    s.bullet->_physicComponent->_rb2D->SetVelocity({0.0f, 3.0f});
    s.Steps(2);
    EXPECT_NEAR(s.bullet->transform().eulerAngles().z, follow ? 90.0f : 0.0f, 1e-3f);
  }
}

struct TimerCase {
  const char* name;
  // Seconds after the first launch; below 0 for never.
  float secondFireAt;
  float restAt;
  float explodesAt;
  friend void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }
};

class BulletLifetime : public ::testing::TestWithParam<TimerCase> {};

// A projectile that touches nothing explodes where it is 8 s after its last launch, unless it rests first.
TEST_P(BulletLifetime, ExplodesEightSecondsAfterTheLastLaunch) {
  const TimerCase& c = GetParam();
  BulletScene s;
  const float start = Time::time();
  s.bullet->Fire({1.0f, 0.0f}, 0.5f);
  bool firedAgain = false;
  bool rested = false;
  while (Time::time() - start < 15.0f) {
    s.Frames(1);
    const float t = Time::time() - start;
    if (c.secondFireAt >= 0.0f && !firedAgain && t >= c.secondFireAt) {
      firedAgain = true;
      s.bullet->Fire({1.0f, 0.0f}, 0.5f);
    }
    if (c.restAt >= 0.0f && !rested && t >= c.restAt) {
      rested = true;
      s.bullet->EnableBullet(false);
    }
  }
  if (c.explodesAt < 0.0f) {
    EXPECT_TRUE(s.counter->at.empty());
    return;
  }
  ASSERT_EQ(s.counter->at.size(), 1u);
  EXPECT_NEAR(s.counter->times[0] - start, c.explodesAt, 0.05f);
  EXPECT_NEAR(s.counter->at[0].x, s.bullet->transform().position().x, 1e-4f);
  EXPECT_GT(s.counter->at[0].x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(BulletBaseD2D, BulletLifetime,
                         ::testing::Values(TimerCase{"untouched", -1.0f, -1.0f, 8.0f},
                                           TimerCase{"fired again at 5 s", 5.0f, -1.0f, 13.0f},
                                           TimerCase{"put to rest at 2 s", -1.0f, 2.0f, -1.0f}),
                         [](const auto& info) { return testing::ParamName(info.param.name); });

}  // namespace
}  // namespace game
