#include "shooting/projectiles/bullet_manager.h"

#include "core/event_dispatcher.h"
#include "platform/physics/rigidbody2d.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "tests/support/bullet_test_support.h"
#include "tests/support/core_test_support.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

class InitCounting final : public BulletBaseD2D {
 public:
  GAME_COMPONENT_INLINE(InitCounting)
  void Init() override { ++inits; }
  int inits = 0;
};

// A manager with a projectile template, in a world without gravity.
struct PoolScene : testing::PhysicsFixture {
  PoolScene() {
    world.SetGravity(Vector2::zero());
    testing::BulletParts parts;
    parts.asTemplate = true;
    bulletTemplate = testing::MakeBullet<InitCounting>({0.0f, 0.0f}, parts);
    manager = SceneObject::Create("BulletManager")->AddComponent<BulletManager>();
    manager->Init();
    manager->Init(bulletTemplate);
  }
  // Takes a projectile and wakes it, as a shot does.
  BulletBaseD2D* Shoot() {
    BulletBaseD2D* bullet = manager->GetBullet();
    bullet->EnableBullet(true);
    return bullet;
  }
  testing::TempStore store;
  InitCounting* bulletTemplate = nullptr;
  BulletManager* manager = nullptr;
};

// New projectiles are numbered by the pool size, hang under the manager and are initialised once; a resting
// one is handed out again before anything new is made.
TEST(BulletManager, MakesNumberedProjectilesOnlyWhenNoneRests) {
  PoolScene s;
  BulletBaseD2D* first = s.Shoot();
  BulletBaseD2D* second = s.Shoot();
  EXPECT_EQ(first->gameObject().name(), "Bullet 0");
  EXPECT_EQ(second->gameObject().name(), "Bullet 1");
  EXPECT_EQ(first->transform().parent(), &s.manager->transform());
  EXPECT_EQ(static_cast<InitCounting*>(first)->inits, 1);
  EXPECT_EQ(s.bulletTemplate->inits, 0);

  second->EnableBullet(false);
  EXPECT_EQ(s.manager->GetBullet(), second);
  first->ExplodeImediatly();
  EXPECT_EQ(s.manager->GetBullet(), first);
  EXPECT_EQ(s.manager->bulletPoolList().size(), 2u);
  EXPECT_EQ(static_cast<InitCounting*>(first)->inits, 1);
}

// A level reset rests every projectile, in flight or not, and starts the shot count again.
TEST(BulletManager, LevelResetRestsEveryProjectileAndZeroesTheShots) {
  PoolScene s;
  BulletBaseD2D* flying = s.Shoot();
  flying->Fire({1.0f, 1.0f}, 2.0f);
  BulletBaseD2D* woken = s.Shoot();
  for (int i = 0; i < 3; ++i) EventDispatcher::Instance().PostEvent(EventID::PlayerShot);
  s.Frames(10);
  EXPECT_EQ(s.manager->bulletShootedAmountInLevel(), 3);

  EventDispatcher::Instance().PostEvent(EventID::ResetDataLevel);

  EXPECT_EQ(s.manager->bulletShootedAmountInLevel(), 0);
  for (BulletBaseD2D* bullet : {flying, woken}) {
    SCOPED_TRACE(bullet->gameObject().name());
    EXPECT_FALSE(bullet->isActive);
    EXPECT_TRUE(bullet->hasExploded);
    EXPECT_EQ(bullet->_physicComponent->_rb2D->bodyType(), RigidbodyType2D::Static);
  }
  // Resting, not exploding: the in-flight one left no timer behind.
  s.Frames(9 * 60);
  EXPECT_FALSE(flying->isActive);
}

// A disabled manager hears nothing.
TEST(BulletManager, CountsShotsOnlyWhileEnabled) {
  PoolScene s;
  s.manager->SetEnabled(false);
  EventDispatcher::Instance().PostEvent(EventID::PlayerShot);
  s.manager->SetEnabled(true);
  EventDispatcher::Instance().PostEvent(EventID::PlayerShot);
  EXPECT_EQ(s.manager->bulletShootedAmountInLevel(), 1);
}

// Clearing destroys every projectile (a gun change), so numbering starts over.
TEST(BulletManager, ClearingDestroysThePool) {
  PoolScene s;
  Ref<BulletBaseD2D> first = s.Shoot();
  Ref<BulletBaseD2D> second = s.Shoot();

  s.manager->ClearBulletPool();
  EXPECT_TRUE(s.manager->bulletPoolList().empty());
  s.Frames(1);

  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(s.manager->GetBullet()->gameObject().name(), "Bullet 0");
}

// An entry destroyed elsewhere is dropped when the pool is walked, never handed out.
TEST(BulletManager, DropsDestroyedEntries) {
  PoolScene s;
  BulletBaseD2D* first = s.Shoot();
  BulletBaseD2D* second = s.Shoot();
  second->EnableBullet(false);
  first->EnableBullet(false);
  DestroyImmediate(&first->gameObject());

  EXPECT_EQ(s.manager->GetBullet(), second);
  EXPECT_EQ(s.manager->bulletPoolList().size(), 1u);
}

}  // namespace
}  // namespace game
