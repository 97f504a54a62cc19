#include "characters/stick_component.h"
#include "core/game_manager.h"
#include "core/scene_object_tag.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/physics2d.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/find.h"
#include "platform/scene/time.h"
#include "platform/tween/tween.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_apache_child.h"
#include "shooting/projectiles/bullet_apache_d2d.h"
#include "shooting/projectiles/bullet_bounce_d2d.h"
#include "shooting/projectiles/bullet_digger_d2d.h"
#include "shooting/projectiles/bullet_grenade_d2d.h"
#include "shooting/projectiles/bullet_grenade_physic_component.h"
#include "shooting/projectiles/bullet_hail_bomb_child.h"
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"
#include "shooting/projectiles/bullet_laser_d2d.h"
#include "shooting/projectiles/bullet_manager.h"
#include "shooting/projectiles/bullet_sticky_d2d.h"
#include "tests/support/bullet_test_support.h"
#include "tests/support/core_test_support.h"
#include "tests/support/param_name.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::BulletParts;
using testing::CountExplosions;
using testing::CountingExplosion;
using testing::MakeBullet;

// A world without gravity, with tweens, in which the tests launch hand-made projectiles.
struct KindScene : testing::PhysicsFixture {
  KindScene() {
    world.SetGravity(Vector2::zero());
    engine.SetTweens(&tweens);
  }
  // Runs frames until SECONDS of game time have passed.
  void Seconds(float seconds) {
    const float end = Time::time() + seconds;
    while (Time::time() < end - 1e-4f) Frames(1);
  }
  template <class Kind>
  static Kind* Template(const BulletParts& base = {}) {
    BulletParts parts = base;
    parts.asTemplate = true;
    return MakeBullet<Kind>({0.0f, 0.0f}, parts);
  }
  testing::TempStore store;
  TweenSystem tweens;
};

SceneObject* Tagged(SceneObject* object, const char* tag) {
  object->SetTag(tag);
  return object;
}

float Degrees(Vector2 v) { return std::atan2(v.y, v.x) * 180.0f / 3.14159265f; }

// The split comes 0.8 s after launch, only while the rocket is in flight; the children leave along
// (4 vx, vy + 15 i) with force 4, and the rocket explodes where it split.
TEST(BulletApacheD2D, SplitsIntoAFanFromItsVelocity) {
  for (const bool restFirst : {false, true}) {
    SCOPED_TRACE(restFirst ? "rested before the split" : "in flight");
    KindScene s;
    auto* rocket = MakeBullet<BulletApacheD2D>({0.0f, 0.0f});
    CountingExplosion* counter = CountExplosions(*rocket);
    auto* childTemplate = KindScene::Template<BulletApacheChild>();
    rocket->bulletApacheChild = childTemplate;
    const float childMass = childTemplate->_physicComponent->_rb2D->mass();

    rocket->Fire({1.0f, 0.0f}, 1.0f);
    rocket->_physicComponent->_rb2D->SetVelocity({10.0f, 2.0f});
    rocket->_physicComponent->useDirectionFollowVelocity = false;
    s.Seconds(0.7f);
    EXPECT_TRUE(FindObjectsOfType<BulletApacheChild>().empty());
    if (restFirst) rocket->EnableBullet(false);
    const Vector3 splitAt = rocket->transform().position();
    s.Frames(7);

    const std::vector<BulletApacheChild*> children = FindObjectsOfType<BulletApacheChild>();
    if (restFirst) {
      EXPECT_TRUE(children.empty());
      EXPECT_TRUE(counter->at.empty());
      continue;
    }
    ASSERT_EQ(children.size(), 3u);
    ASSERT_EQ(counter->at.size(), 1u);
    EXPECT_NEAR(counter->at[0].x, rocket->transform().position().x, 1e-4f);
    EXPECT_GT(rocket->transform().position().x, splitAt.x);
    EXPECT_FALSE(rocket->isActive);
    const Vector2 expected[] = {{40.0f, 2.0f}, {40.0f, 17.0f}, {40.0f, 32.0f}};
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const Vector2 velocity = children[i]->_physicComponent->GetCurrentVelocity();
      EXPECT_NEAR(Degrees(velocity), Degrees(expected[i]), 0.01f);
      EXPECT_NEAR(velocity.Magnitude(), 4.0f / childMass, 1e-3f);
      EXPECT_FALSE(children[i]->isActive);
    }
    EXPECT_EQ(rocket->cachedBullet.Get(), children[2]);
  }
}

// A child explodes on contact, not by the lifetime timer, and is gone a second after its explosion.
TEST(BulletApacheChild, ExplodesOnContactOnlyAndThenGoes) {
  KindScene s;
  auto* childTemplate = KindScene::Template<BulletApacheChild>();
  Ref<BulletApacheChild> child = Instantiate(*childTemplate);
  CountingExplosion* counter = CountExplosions(*child);
  child->Fire({1.0f, 0.0f}, 0.1f);
  s.Seconds(9.0f);
  EXPECT_TRUE(counter->at.empty());

  Tagged(testing::MakeStaticBox(Vector2(child->transform().position()) + Vector2{1.0f, 0.0f}, {1.0f, 1.0f}),
         SceneObjectTag::NonDestructibleObjects);
  child->_physicComponent->_rb2D->SetVelocity({5.0f, 0.0f});
  while (counter->at.empty() && Time::time() < 12.0f) s.Frames(1);
  ASSERT_EQ(counter->at.size(), 1u);
  s.Seconds(0.9f);
  EXPECT_TRUE(child);
  s.Seconds(0.2f);
  EXPECT_FALSE(child);
}

// The model turns by 30 degrees every 0.04 s: positive to the left, negative to the right.
TEST(BulletApacheD2D, ModelSpinsAgainstTheFlight) {
  for (const float dx : {-1.0f, 1.0f}) {
    SCOPED_TRACE(dx);
    KindScene s;
    auto* rocket = MakeBullet<BulletApacheD2D>({0.0f, 0.0f});
    rocket->Fire({dx, 0.0f}, 0.1f);
    EXPECT_FLOAT_EQ(rocket->cachedRotZ, -30.0f * dx);
    s.Frames(12);
    const float turned = std::remainder(rocket->_rendererObject->transform().localEulerAngles().z, 360.0f);
    // 0.2 s: five steps of 30 degrees.
    EXPECT_NEAR(turned, std::remainder(-150.0f * dx, 360.0f), 1.0f);
  }
}

struct BounceCase {
  const char* name;
  float minBounceForce;
  // The speed a bounce leaves with; the walls give back half of the speed.
  float leaveSpeed;
  friend void PrintTo(const BounceCase& c, std::ostream* out) { *out << c.name; }
};

class BounceBomb : public ::testing::TestWithParam<BounceCase> {};

// Between two walls the bomb explodes at each of its first three contacts, where it touched, and rests at the
// third; a bounce slower than the minimum leaves at exactly the minimum.
TEST_P(BounceBomb, ExplodesAtThreeContactsThenRests) {
  const BounceCase& c = GetParam();
  KindScene s;
  for (const float x : {-3.0f, 3.0f})
    testing::MakeStaticBox({x, 0.0f}, {1.0f, 4.0f})->GetComponent<BoxCollider2D>()->SetBounciness(0.5f);
  auto* bomb = MakeBullet<BulletBounceD2D>({0.0f, 0.0f});
  bomb->minBounceForce = c.minBounceForce;
  CountingExplosion* counter = CountExplosions(*bomb);
  Rigidbody2D& body = *bomb->_physicComponent->_rb2D;

  bomb->Fire({1.0f, 0.0f}, 8.0f * body.mass());
  while (counter->at.empty() && Time::time() < 5.0f) s.Frames(1);
  ASSERT_EQ(counter->at.size(), 1u);
  EXPECT_NEAR(body.velocity().Magnitude(), c.leaveSpeed, 0.05f);
  EXPECT_LT(body.velocity().x, 0.0f);
  s.Seconds(20.0f);

  ASSERT_EQ(counter->at.size(), 3u);
  const float walls[] = {2.5f, -2.5f, 2.5f};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(counter->at[i].x, walls[i], 0.05f) << i;
  EXPECT_FALSE(bomb->isActive);
  EXPECT_EQ(body.bodyType(), RigidbodyType2D::Static);
  EXPECT_EQ(bomb->cachedBounceAmount, 0);
}

INSTANTIATE_TEST_SUITE_P(BulletBounceD2D, BounceBomb,
                         ::testing::Values(BounceCase{"slow bounce raised to the minimum", 6.0f, 6.0f},
                                           BounceCase{"fast bounce kept", 2.0f, 4.0f}),
                         [](const auto& info) { return testing::ParamName(info.param.name); });

// Flying through three pieces of ground the digger cuts holes of the sizes from the last down, and rests after
// the third; solid scenery ends it at once with the size it has.
TEST(BulletDiggerD2D, DigsHolesOfShrinkingSizeThroughTheGround) {
  struct Case {
    const char* name;
    const char* secondTag;
    std::vector<float> sizes;
  };
  const std::vector<Case> cases = {
      {"three pieces of ground", SceneObjectTag::DestructibleObjects, {3.0f, 2.0f, 1.0f}},
      {"solid scenery second", SceneObjectTag::NonDestructibleObjects, {3.0f, 3.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KindScene s;
    for (int i = 0; i < 3; ++i) {
      Tagged(testing::MakeStaticBox({2.0f + 2.0f * static_cast<float>(i), 0.0f}, {0.3f, 2.0f}),
             i == 1 ? c.secondTag : SceneObjectTag::DestructibleObjects);
    }
    BulletParts parts;
    parts.trigger = true;
    auto* digger = MakeBullet<BulletDiggerD2D>({0.0f, 0.0f}, parts);
    digger->explodeSizes = {1.0f, 2.0f, 3.0f};
    CountingExplosion* counter = CountExplosions(*digger);

    digger->Fire({1.0f, 0.0f}, 10.0f * digger->_physicComponent->_rb2D->mass());
    s.Seconds(1.5f);

    ASSERT_EQ(counter->sizes.size(), c.sizes.size());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      EXPECT_EQ(counter->sizes[i], (Vector2{c.sizes[i], c.sizes[i]})) << i;
      EXPECT_NEAR(counter->at[i].x, 2.0f + 2.0f * static_cast<float>(i), 0.4f) << i;
    }
    EXPECT_FALSE(digger->isActive);
  }
}

// With the count out of range (never launched) the first size is used and that explosion ends the digger.
TEST(BulletDiggerD2D, CountOutOfRangeUsesTheFirstSizeAndEnds) {
  KindScene s;
  auto* digger = MakeBullet<BulletDiggerD2D>({0.0f, 0.0f});
  digger->explodeSizes = {1.5f, 2.0f};
  CountingExplosion* counter = CountExplosions(*digger);
  digger->cachedExplodeCount = 7;
  digger->Explode({1.0f, 1.0f, 0.0f});
  ASSERT_EQ(counter->sizes.size(), 1u);
  EXPECT_EQ(counter->sizes[0], (Vector2{1.5f, 1.5f}));
  EXPECT_EQ(counter->at[0], (Vector2{1.0f, 1.0f}));
  EXPECT_FALSE(digger->isActive);
}

// Only the first explosion lights the fuse; the blast comes a fuse later where the grenade has rolled to, unless
// it was put to rest or destroyed meanwhile.
TEST(BulletGrenadeD2D, LightsOneFuseAndExplodesWhereItRolledTo) {
  enum class During { Nothing, Rest, Destroy };
  for (const During during : {During::Nothing, During::Rest, During::Destroy}) {
    SCOPED_TRACE(static_cast<int>(during));
    KindScene s;
    auto* grenade = MakeBullet<BulletGrenadeD2D>({0.0f, 0.0f});
    grenade->delayExplodeGrenade = 1.0f;
    CountingExplosion* counter = CountExplosions(*grenade);
    auto* ground = Tagged(testing::MakeStaticBox({0.0f, -5.0f}, {1.0f, 1.0f}), SceneObjectTag::DestructibleObjects);
    grenade->Fire({1.0f, 0.0f}, 2.0f * grenade->_physicComponent->_rb2D->mass());
    const float litAt = Time::time();
    grenade->OnTriggerEnter2D(*ground->GetComponent<BoxCollider2D>());
    s.Seconds(0.5f);
    grenade->OnTriggerEnter2D(*ground->GetComponent<BoxCollider2D>());
    EXPECT_TRUE(grenade->isActive);
    if (during == During::Rest) grenade->EnableBullet(false);
    if (during == During::Destroy) DestroyImmediate(&grenade->gameObject());
    s.Seconds(8.0f);

    // A destroyed grenade took its counter with it: the fuse must simply find nothing to explode.
    if (during == During::Destroy) continue;
    if (during == During::Rest) {
      EXPECT_TRUE(counter->at.empty());
      continue;
    }
    ASSERT_EQ(counter->at.size(), 1u);
    EXPECT_NEAR(counter->times[0] - litAt, 1.0f, 0.05f);
    EXPECT_NEAR(counter->at[0].x, 2.0f, 0.1f);
  }
}

// The second touch lit no fuse of its own: a grenade taken for the next shot right after its blast flies on.
TEST(BulletGrenadeD2D, SecondTouchLeavesNoFuseForTheNextShot) {
  KindScene s;
  auto* grenade = MakeBullet<BulletGrenadeD2D>({0.0f, 0.0f});
  grenade->delayExplodeGrenade = 1.0f;
  CountingExplosion* counter = CountExplosions(*grenade);
  grenade->Fire({1.0f, 0.0f}, 0.1f);
  grenade->ExplodeImediatly();
  s.Seconds(0.5f);
  grenade->ExplodeImediatly();
  s.Seconds(0.6f);
  ASSERT_EQ(counter->at.size(), 1u);

  grenade->EnableBullet(true);
  grenade->Fire({1.0f, 0.0f}, 0.1f);
  s.Seconds(1.0f);
  EXPECT_EQ(counter->at.size(), 1u);
  EXPECT_TRUE(grenade->isActive);
}

// A grenade tumbles as the physics turns it: its nose is not set along the flight.
TEST(BulletGrenadePhysicComponent, LeavesTheTurnToThePhysics) {
  KindScene s;
  auto* grenade = MakeBullet<BulletGrenadeD2D, BulletGrenadePhysicComponent>({0.0f, 0.0f});
  Rigidbody2D& body = *grenade->_physicComponent->_rb2D;
  body.SetVelocity({0.0f, 3.0f});
  body.SetAngularVelocity(90.0f);
  s.Steps(10);
  EXPECT_NEAR(grenade->transform().eulerAngles().z, 18.0f, 0.5f);
}

// The sticky bomb sticks to a moving enemy, rides along with it, swells and goes off where the enemy then is,
// about 0.8 s after the touch.
TEST(BulletStickyD2D, StuckToAMovingEnemyExplodesWhereItIs) {
  KindScene s;
  SceneObject* enemy = Tagged(testing::MakeBall({2.0f, 0.0f}, 0.4f, "enemy"), SceneObjectTag::Human);
  auto* enemyBody = enemy->GetComponent<Rigidbody2D>();
  enemyBody->SetMass(50.0f);
  BulletParts parts;
  parts.trigger = true;
  auto* bomb = MakeBullet<BulletStickyD2D>({0.0f, 0.0f}, parts);
  bomb->_rendererObject->transform().SetLocalScale({2.0f, 2.0f, 1.0f});
  bomb->Init();
  CountingExplosion* counter = CountExplosions(*bomb);
  s.Frames(1);

  enemyBody->SetVelocity({0.0f, 1.0f});
  bomb->Fire({1.0f, 0.0f}, 5.0f * bomb->_physicComponent->_rb2D->mass());
  while (!bomb->stick->hasSticking && Time::time() < 3.0f) s.Frames(1);
  ASSERT_TRUE(bomb->stick->hasSticking);
  const float touchedAt = Time::time();
  const Vector2 offset = Vector2(bomb->transform().position()) - enemyBody->position();
  while (counter->at.empty() && Time::time() < touchedAt + 3.0f) {
    s.Frames(1);
    if (counter->at.empty() && Time::time() > touchedAt + 0.6f) {
      EXPECT_GT(bomb->_rendererObject->transform().localScale().x, 2.5f);
    }
  }

  ASSERT_EQ(counter->at.size(), 1u);
  EXPECT_NEAR(counter->times[0] - touchedAt, 0.8f, 0.05f);
  const Vector2 expected = enemyBody->position() + offset;
  EXPECT_NEAR(counter->at[0].x, expected.x, 0.05f);
  EXPECT_NEAR(counter->at[0].y, expected.y, 0.05f);
  EXPECT_GT(counter->at[0].y, 0.5f);
  EXPECT_FALSE(bomb->isActive);

  // Waking it again (the next shot) unsticks it and gives the model its own scale back.
  bomb->EnableBullet(true);
  EXPECT_FALSE(bomb->stick->hasSticking);
  EXPECT_EQ(bomb->_rendererObject->transform().localScale(), (Vector3{2.0f, 2.0f, 1.0f}));
}

// 2 x 2 world units of solid ground at 100 pixels a unit, centred on the origin.
DestructibleSprite* MakeGround() {
  auto texture = std::make_shared<Texture2D>(200, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) texture->Pixel(x, y)[3] = 255;
  }
  SceneObject* o = SceneObject::Create("ground");
  return o->AddComponent<DestructibleSprite>(Sprite::FromTexture(texture, 100.0f, {0.5f, 0.5f}, "ground"));
}

bool SolidAt(const DestructibleSprite& sprite, Vector2 world) {
  const Vector2 p = sprite.WorldToLattice(world);
  return sprite.IsSolid(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The laser cuts from the player's muzzle to normalised direction x force taken as a world point: from (-3, 1)
// along (1, 0) with force 20 the band runs down to (20, 0). It never explodes.
TEST(BulletLaserD2D, CutsFromTheMuzzleToTheAimedPoint) {
  KindScene s;
  DestructibleSprite* ground = MakeGround();
  auto* gameManager = SceneObject::Create("GameManager")->AddComponent<GameManager>();
  gameManager->SetEnabled(false);
  auto* player = SceneObject::Create("Player")->AddComponent<Player>();
  player->gunMuzzleTransform = &SceneObject::Create("Muzzle")->transform();
  player->gunMuzzleTransform->SetPosition({-3.0f, 1.0f, 0.0f});
  gameManager->_player = player;
  auto* laser = MakeBullet<BulletLaserD2D>({-3.0f, 1.0f});
  laser->thickness = 0.1f;
  CountingExplosion* counter = CountExplosions(*laser);

  laser->Fire({1.0f, 0.0f}, 20.0f);

  // The band drops 1/23 of a unit per unit across.
  for (const float x : {-0.8f, 0.0f, 0.8f}) {
    SCOPED_TRACE(x);
    const float y = 1.0f - (x + 3.0f) / 23.0f;
    EXPECT_FALSE(SolidAt(*ground, {x, y}));
    EXPECT_TRUE(SolidAt(*ground, {x, y - 0.15f}));
  }
  EXPECT_TRUE(SolidAt(*ground, {0.0f, 0.97f}));
  laser->ExplodeImediatly();
  laser->Explode({0.0f, 0.0f, 0.0f});
  s.Seconds(9.0f);
  EXPECT_TRUE(counter->at.empty());
  EXPECT_TRUE(laser->isActive);
}

// Every shot flashes a beam along the band it cuts, from the muzzle to the aimed point, that fades out in 0.2 s
// and takes the emitter's model with it; the next shot flashes the same beam again.
TEST(BulletLaserD2D, FlashesABeamAlongItsCutThatFades) {
  KindScene s;
  auto* gameManager = SceneObject::Create("GameManager")->AddComponent<GameManager>();
  gameManager->SetEnabled(false);
  auto* player = SceneObject::Create("Player")->AddComponent<Player>();
  player->gunMuzzleTransform = &SceneObject::Create("Muzzle")->transform();
  player->gunMuzzleTransform->SetPosition({-3.0f, 1.0f, 0.0f});
  gameManager->_player = player;
  auto* laser = MakeBullet<BulletLaserD2D>({-3.0f, 1.0f});
  laser->EnableBullet(true);

  for (int shot = 0; shot < 2; ++shot) {
    SCOPED_TRACE(shot == 0 ? "first shot" : "second shot");
    laser->Fire({1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(laser->beam);
    EXPECT_TRUE(laser->beam->activeInHierarchy());
    for (LineRenderer* band : {laser->beamGlow.Get(), laser->beamCore.Get()}) {
      ASSERT_EQ(band->positionCount(), 2);
      EXPECT_EQ(band->GetPosition(0), Vector3(-3.0f, 1.0f, 0.0f));
      EXPECT_EQ(band->GetPosition(1), Vector3(20.0f, 0.0f, 0.0f));
    }
    const float bright = laser->beamCore->startColor.a;
    EXPECT_GT(bright, 0.9f);
    s.Seconds(0.1f);
    EXPECT_TRUE(laser->beam->activeInHierarchy());
    EXPECT_LT(laser->beamCore->startColor.a, bright);
    s.Seconds(0.15f);
    EXPECT_FALSE(laser->beam->activeInHierarchy());
    EXPECT_FALSE(laser->_rendererObject->activeSelf());
  }
  EXPECT_TRUE(laser->isActive);
}

// Once its cut is made the laser's projectile is out of the world: the aim line's and a blast's circle queries and
// the rays do not find it at the muzzle, and it does not fall from there while it waits for the next shot.
TEST(BulletLaserD2D, IsOutOfEveryQueryOnceItHasCut) {
  KindScene s;
  auto* gameManager = SceneObject::Create("GameManager")->AddComponent<GameManager>();
  gameManager->SetEnabled(false);
  auto* player = SceneObject::Create("Player")->AddComponent<Player>();
  const Vector2 muzzle{-3.0f, 1.0f};
  player->gunMuzzleTransform = &SceneObject::Create("Muzzle")->transform();
  player->gunMuzzleTransform->SetPosition({muzzle.x, muzzle.y, 0.0f});
  gameManager->_player = player;
  auto* laser = MakeBullet<BulletLaserD2D>(muzzle, {.radius = 0.2f});

  laser->Fire({1.0f, 0.0f}, 20.0f);
  s.Seconds(1.0f);

  std::array<Collider2D*, 8> found{};
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc(muzzle, 0.5f, found), 0);
  EXPECT_FALSE(Physics2D::Raycast(muzzle + Vector2{-2.0f, 0.0f}, {1.0f, 0.0f}, 4.0f));
  const Vector3 at = laser->transform().position();
  EXPECT_NEAR(at.x, muzzle.x, 1e-4f);
  EXPECT_NEAR(at.y, muzzle.y, 1e-4f);
  EXPECT_TRUE(laser->isActive);
}

// A hail bomb fired level (or down) no longer rises, so it explodes at once and drops its children 10 ms apart
// below it, each launched away from the bomb.
TEST(BulletHailBombD2D, FiredLevelSplitsAtOnce) {
  for (const Vector2 direction : {Vector2{1.0f, 0.0f}, Vector2{1.0f, -1.0f}}) {
    SCOPED_TRACE(Degrees(direction));
    KindScene s;
    auto* bomb = MakeBullet<BulletHailBombD2D>({0.0f, 0.0f});
    bomb->bulletChildTemplate = KindScene::Template<BulletHailBombChild>();
    bomb->childBombAmount = 4;
    bomb->rangeXLeft = -1.0f;
    bomb->rangeXRight = 1.0f;
    bomb->depthY = -0.5f;
    CountingExplosion* counter = CountExplosions(*bomb);

    bomb->Fire(direction, 1.0f);
    s.Frames(1);
    ASSERT_EQ(counter->at.size(), 1u);
    EXPECT_LT(counter->at[0].x, 0.1f);
    EXPECT_FALSE(bomb->isActive);
    s.Frames(4);

    ASSERT_EQ(bomb->childList.size(), 4u);
    const Vector2 center = bomb->transform().position();
    for (const Ref<BulletHailBombChild>& child : bomb->childList) {
      ASSERT_TRUE(child);
      EXPECT_EQ(child->transform().parent(), &bomb->transform());
      const Vector2 velocity = child->_physicComponent->GetCurrentVelocity();
      const Vector2 away = Vector2(child->transform().position()) - center;
      EXPECT_LT(velocity.y, 0.0f);
      EXPECT_NEAR(Vector2::Dot(velocity.Normalized(), away.Normalized()), 1.0f, 1e-2f);
      EXPECT_FALSE(child->isActive);
    }
  }
}

// A second shot takes the resting hail bomb from the pool again, and waking it destroys the children of its last
// split while they are still flying.
TEST(BulletHailBombD2D, NextShotDestroysThePreviousHail) {
  KindScene s;
  auto* bombTemplate = KindScene::Template<BulletHailBombD2D>();
  bombTemplate->bulletChildTemplate = KindScene::Template<BulletHailBombChild>();
  bombTemplate->childBombAmount = 3;
  auto* manager = SceneObject::Create("BulletManager")->AddComponent<BulletManager>();
  manager->Init();
  manager->Init(bombTemplate);

  BulletBaseD2D* first = manager->GetBullet();
  first->EnableBullet(true);
  first->Fire({1.0f, 0.0f}, 1.0f);
  s.Frames(5);
  auto* hail = static_cast<BulletHailBombD2D*>(first);
  ASSERT_EQ(hail->childList.size(), 3u);
  std::vector<Ref<BulletHailBombChild>> flying = hail->childList;

  BulletBaseD2D* second = manager->GetBullet();
  EXPECT_EQ(second, first);
  second->EnableBullet(true);
  s.Frames(1);

  for (const Ref<BulletHailBombChild>& child : flying) EXPECT_FALSE(child);
  EXPECT_TRUE(hail->childList.empty());
  EXPECT_FALSE(hail->hasDetach);
}

}  // namespace
}  // namespace game
