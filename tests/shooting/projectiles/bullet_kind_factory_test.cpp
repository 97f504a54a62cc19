/*
 * Checks AddBulletComponent from both sides: a table pairs each accepted name with the exact class
 * it must add, and a list of near misses must add nothing. Both tests work on objects made by
 * CreateTemplate and look components up through BulletBaseD2D, the common base. The first also
 * sends each object through Instantiate and compares the class again.
 */
#include "shooting/projectiles/bullet_kind_factory.h"

#include "platform/scene/scene_object.h"
#include "shooting/projectiles/bullet_apache_child.h"
#include "shooting/projectiles/bullet_apache_d2d.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_bounce_d2d.h"
#include "shooting/projectiles/bullet_burst_d2d.h"
#include "shooting/projectiles/bullet_digger_d2d.h"
#include "shooting/projectiles/bullet_grenade_d2d.h"
#include "shooting/projectiles/bullet_hail_bomb_child.h"
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"
#include "shooting/projectiles/bullet_laser_d2d.h"
#include "shooting/projectiles/bullet_short_gun_d2d.h"
#include "shooting/projectiles/bullet_sticky_d2d.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace game {
namespace {

// Every class name gives exactly that class (not a relative of it), added once to the object, and a copy of the
// template (as the pool makes) is of that class too.
TEST(BulletKindFactory, AddsTheClassItsNameNames) {
  struct Case {
    const char* name;
    // A type_info cannot be copied, but the object typeid refers to lives until the program ends,
    // so holding a reference is enough.
    const std::type_info& type;
  };
  const std::vector<Case> cases = {
      {"BulletBaseD2D", typeid(BulletBaseD2D)},         {"BulletApacheD2D", typeid(BulletApacheD2D)},
      {"BulletApacheChild", typeid(BulletApacheChild)}, {"BulletGrenadeD2D", typeid(BulletGrenadeD2D)},
      {"BulletShortGunD2D", typeid(BulletShortGunD2D)}, {"BulletBurstD2D", typeid(BulletBurstD2D)},
      {"BulletDiggerD2D", typeid(BulletDiggerD2D)},     {"BulletStickyD2D", typeid(BulletStickyD2D)},
      {"BulletBounceD2D", typeid(BulletBounceD2D)},     {"BulletLaserD2D", typeid(BulletLaserD2D)},
      {"BulletHailBombD2D", typeid(BulletHailBombD2D)}, {"BulletHailBombChild", typeid(BulletHailBombChild)},
  };
  testing::EngineFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* object = SceneObject::CreateTemplate(c.name);
    BulletBaseD2D* added = AddBulletComponent(*object, c.name);
    // A failed ASSERT ends the test, so later names go unchecked; going on would make typeid throw
    // std::bad_typeid on the null pointer.
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(typeid(*added), c.type);
    std::vector<BulletBaseD2D*> all;
    object->GetComponents(all);
    EXPECT_EQ(all.size(), 1u);
    // Asking for the base also finds a copy of the wrong bullet class, which the typeid check then
    // reports.
    const BulletBaseD2D* copy = Instantiate(*object)->GetComponent<BulletBaseD2D>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(typeid(*copy), c.type);
  }
}

TEST(BulletKindFactory, RefusesOtherNames) {
  testing::EngineFixture f;
  SceneObject* object = SceneObject::CreateTemplate("bullet");
  // Matching is exact: a change of case or one trailing space is enough to be refused.
  for (const char* name : {"", "bulletbased2d", "BulletBaseD2D ", "BulletManager", "D2DExplosionHDX"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(AddBulletComponent(*object, name), nullptr);
  }
  // The object is shared by all the names, so a component left behind by any refusal shows up
  // here.
  std::vector<BulletBaseD2D*> all;
  object->GetComponents(all);
  EXPECT_TRUE(all.empty());
}

}  // namespace
}  // namespace game
