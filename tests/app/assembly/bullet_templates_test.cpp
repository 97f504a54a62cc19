/*
 * Checks the two steps that turn a gun's JSON record into a projectile template. The first group
 * reads records into BulletTemplateValues and compares either the fields or the exact error line.
 * The second hands filled values to BuildBulletTemplate and inspects the scene object it returns:
 * its components, the links between them and the fields of each projectile class. The building
 * tests need a PhysicsFixture alive before the first object is made. A nested child record goes
 * through the same reader and becomes a template of its own.
 */
#include "app/assembly/bullet_templates.h"

#include "characters/stick_component.h"
#include "core/scene_object_tag.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/base/data_reader.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "shooting/projectiles/bullet_apache_child.h"
#include "shooting/projectiles/bullet_apache_d2d.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_bounce_d2d.h"
#include "shooting/projectiles/bullet_digger_d2d.h"
#include "shooting/projectiles/bullet_grenade_d2d.h"
#include "shooting/projectiles/bullet_grenade_physic_component.h"
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"
#include "shooting/projectiles/bullet_laser_d2d.h"
#include "shooting/projectiles/bullet_sticky_d2d.h"
#include "tests/support/core_test_support.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace game {
namespace {

using nlohmann::json;

// Turns the record back into text so that it passes through the same DataReader path as a file.
// "guns.json" is just the name that error lines begin with; no file is opened. On failure it
// returns false and error holds the line.
bool ReadValues(const json& record, BulletTemplateValues& out, std::string& error) {
  return DataReader::ReadInto(record.dump(), "guns.json", out, BulletTemplateValues::Read, error);
}

TEST(BulletTemplateValues, AbsentFieldsKeepTheKindDefaults) {
  BulletTemplateValues values;
  std::string error;
  // "kind" is the one field given, so every other value checked below comes from the struct's own
  // defaults.
  ASSERT_TRUE(ReadValues({{"kind", "BulletBounceD2D"}}, values, error)) << error;
  EXPECT_EQ(values.kind, "BulletBounceD2D");
  EXPECT_EQ(values.bounceAmount, 3);
  EXPECT_EQ(values.detachBulletAmount, 3);
  EXPECT_TRUE(values.explodeSizes.empty());
  EXPECT_EQ(values.child, nullptr);
  EXPECT_EQ(values.bulletExplosionSoundName, SoundName::BulletExplode);
}

TEST(BulletTemplateValues, ReadsTheKindFieldsTheLookAndANestedChild) {
  // The fields chosen cover each form the reader handles: a list, whole and negative numbers, a
  // sound name, a nested look and a nested record.
  const json record = {{"kind", "BulletHailBombD2D"},
                       {"explodeSizes", {1, 2, 3}},
                       {"childBombAmount", 4},
                       {"rangeXLeft", -2},
                       {"rangeXRight", 1},
                       {"explosionSound", "GrenadeExplode"},
                       {"model", {{"shape", "ClusterBomb"}, {"color", "#102030"}, {"accent", "#FF000080"}}},
                       {"child", {{"kind", "BulletHailBombChild"}, {"mass", 0.5}}}};
  BulletTemplateValues values;
  std::string error;
  ASSERT_TRUE(ReadValues(record, values, error)) << error;
  EXPECT_EQ(values.explodeSizes, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(values.childBombAmount, 4);
  EXPECT_EQ(values.rangeXLeft, -2.0f);
  // The JSON field is called "explosionSound" while the member it fills has a longer name.
  EXPECT_EQ(values.bulletExplosionSoundName, SoundName::GrenadeExplode);
  EXPECT_EQ(values.model.shape, BulletModel::ClusterBomb);
  // Six digits are read as pairs: "#102030" gives 0x10, 0x20 and 0x30.
  EXPECT_EQ(values.model.color, Color::FromBytes(0x10, 0x20, 0x30));
  // Eight digits add alpha at the end, so "#FF000080" is full red with alpha 0x80.
  EXPECT_EQ(values.model.accent, Color::FromBytes(255, 0, 0, 0x80));
  // The child is held by pointer and is null without a "child" field, so it must be checked before
  // it is read.
  ASSERT_NE(values.child, nullptr);
  EXPECT_EQ(values.child->kind, "BulletHailBombChild");
  // 0.5 has an exact float form, which makes a plain equality check sound.
  EXPECT_EQ(values.child->mass, 0.5f);
}

// A record with one fault and the full error line it must produce. The name also becomes the
// test's name, so it has to be unique and made of letters, digits or underscores.
struct BadRecord {
  const char* name;
  json record;
  const char* line;
  friend void PrintTo(const BadRecord& c, std::ostream* out) { *out << c.name; }
};

class BadRecords : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadRecords, AreRefusedWithOneLineNamingTheField) {
  BulletTemplateValues values;
  std::string error;
  EXPECT_FALSE(ReadValues(GetParam().record, values, error));
  // The whole line is compared, so rewording a message in the reader means changing the case here
  // too.
  EXPECT_EQ(error, GetParam().line);
}

// A complete child record, so that in the case using it the parent's kind is the sole fault.
const json APACHE_CHILD = {{"kind", "BulletApacheChild"}};

// Faults in nested records carry their path: a child's mass of 0 is reported after "child:", a bad
// colour after "model:". In a list the index is named, so {1, 0} passes at 1 and fails as
// "explodeSizes[1]". Limits show in the lines, such as a mass above 0 and up to 100. A misspelt
// field is refused, since ignoring it would silently leave the default in place.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadRecords,
    ::testing::Values(
        BadRecord{"UnknownKind",
                  {{"kind", "BulletRailgun"}},
                  "guns.json: field \"kind\" names no projectile class: \"BulletRailgun\""},
        BadRecord{"RocketWithoutChild", {{"kind", "BulletApacheD2D"}}, "guns.json: field \"child\" is missing"},
        BadRecord{"ChildOfAKindWithout",
                  {{"kind", "BulletBaseD2D"}, {"child", APACHE_CHILD}},
                  "guns.json: field \"child\" is only read by the rocket and the hail bomb"},
        BadRecord{"FaultInTheChild",
                  {{"kind", "BulletApacheD2D"}, {"child", {{"kind", "BulletApacheChild"}, {"mass", 0}}}},
                  "guns.json: child: field \"mass\" must be above 0 and at most 100, not 0"},
        BadRecord{"ColourWithoutHash",
                  {{"kind", "BulletBaseD2D"}, {"model", {{"shape", "Pellet"}, {"color", "102030"}}}},
                  "guns.json: model: field \"color\" must be a colour written #RRGGBB or #RRGGBBAA, not \"102030\""},
        BadRecord{"UnknownModel",
                  {{"kind", "BulletBaseD2D"}, {"model", {{"shape", "Banana"}}}},
                  "guns.json: model: field \"shape\" must be one of \"Rocket\", \"Grenade\", \"Pellet\", \"Drill\", "
                  "\"Tracer\", \"StickyBlob\", \"BouncyBall\", \"BeamEmitter\", \"ClusterBomb\", \"Bomblet\", not "
                  "\"Banana\""},
        BadRecord{"UnknownSound",
                  {{"kind", "BulletBaseD2D"}, {"explosionSound", "Kaboom"}},
                  "guns.json: field \"explosionSound\" names no sound: \"Kaboom\""},
        BadRecord{"SpreadTheWrongWayRound",
                  {{"kind", "BulletBaseD2D"}, {"rangeXLeft", 1}, {"rangeXRight", -1}},
                  "guns.json: field \"rangeXRight\" is left of rangeXLeft; the children spread from left to right"},
        BadRecord{"BlastMaskBeyondTheKit",
                  {{"kind", "BulletBaseD2D"}, {"blastMask", 3}},
                  "guns.json: field \"blastMask\" must be between 0 and 2, not 3"},
        BadRecord{"HoleSizeOfNothing",
                  {{"kind", "BulletDiggerD2D"}, {"explodeSizes", {1, 0}}},
                  "guns.json: field \"explodeSizes[1]\" must be above 0 and at most 30, not 0"},
        BadRecord{"MisspeltField",
                  {{"kind", "BulletBaseD2D"}, {"bounceAmmount", 2}},
                  "guns.json: field \"bounceAmmount\" is not a known field"}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets values by hand, without the reader, and follows each one to the component that must carry
// it.
TEST(BuildBulletTemplate, MakesAnInactiveTaggedProjectileWiredToItsParts) {
  testing::PhysicsFixture fixture;
  BulletTemplateValues values;
  values.colliderRadius = 0.2f;
  values.isTrigger = true;
  values.mass = 2.0f;
  values.gravityScale = 0.5f;
  values.linearDrag = 0.1f;
  values.angularDrag = 0.3f;
  values.StampSize = {2.0f, 1.5f};
  values.RaycastRadius = 4.0f;
  values.ForcePerRay = 12.0f;
  values.StampRandomDirection = false;
  // 2 is the highest mask index the reader accepts.
  values.blastMask = 2;
  values.bulletExplosionSoundName = SoundName::GrenadeExplode;

  SceneObject* o = BuildBulletTemplate(values);
  ASSERT_NE(o, nullptr);
  EXPECT_FALSE(o->activeInHierarchy()) << "a template never runs";
  EXPECT_EQ(o->tag(), SceneObjectTag::Bullet);

  auto* body = o->GetComponent<Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  // The mass of 2 has to be the one given in the values, so the body must not work out its own.
  EXPECT_FALSE(body->useAutoMass());
  EXPECT_EQ(body->mass(), 2.0f);
  EXPECT_EQ(body->gravityScale(), 0.5f);
  EXPECT_EQ(body->drag(), 0.1f);
  EXPECT_EQ(body->angularDrag(), 0.3f);
  // Continuous detection keeps a fast projectile from passing through thin ground between two
  // physics steps.
  EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
  auto* collider = o->GetComponent<CircleCollider2D>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->radius(), 0.2f);
  EXPECT_TRUE(collider->isTrigger());

  auto* bullet = o->GetComponent<BulletBaseD2D>();
  ASSERT_NE(bullet, nullptr);
  ASSERT_NE(bullet->_physicComponent.Get(), nullptr);
  // The physics component must point at this very body and collider, hence the comparison of
  // pointers and not just of values.
  EXPECT_EQ(bullet->_physicComponent->_rb2D.Get(), body);
  EXPECT_EQ(bullet->_physicComponent->_collider.Get(), collider);
  ASSERT_NE(bullet->_rendererObject.Get(), nullptr);
  EXPECT_NE(bullet->_rendererObject->GetComponent<SpriteRenderer>(), nullptr) << "the model is visible";
  // Each link is asserted before the next is followed through it, so a missing part fails the test
  // instead of crashing it.
  ASSERT_NE(bullet->_fxComponent.Get(), nullptr);
  ASSERT_NE(bullet->_fxComponent->fxTrail.Get(), nullptr);
  EXPECT_NE(bullet->_fxComponent->fxTrail->GetComponent<ParticleSystem>(), nullptr);
  EXPECT_NE(bullet->_fxComponent->fxExplode.Get(), nullptr);
  EXPECT_EQ(bullet->bulletExplosionSoundName, SoundName::GrenadeExplode);

  ASSERT_NE(bullet->explosion.Get(), nullptr);
  const D2DExplosionHDX& explosion = *bullet->explosion;
  EXPECT_EQ(explosion.StampSize, (Vector2{2.0f, 1.5f}));
  EXPECT_EQ(explosion.RaycastRadius, 4.0f);
  EXPECT_EQ(explosion.ForcePerRay, 12.0f);
  EXPECT_FALSE(explosion.StampRandomDirection);
  // The index 2 must have been turned into the matching blast shape.
  EXPECT_EQ(explosion.StampShape, DestructibleShapes::BlastMask(2));
}

TEST(BuildBulletTemplate, CopiesFlyWithTheirOwnParts) {
  testing::PhysicsFixture fixture;
  SceneObject* o = BuildBulletTemplate(BulletTemplateValues{});
  // Copying has to redirect the links inside the template to the copy's own parts. If one still
  // pointed at the template, a flying copy would move or explode the inactive original.
  SceneObject* copy = Instantiate(*o);
  auto* bullet = copy->GetComponent<BulletBaseD2D>();
  ASSERT_NE(bullet, nullptr);
  // The physics component is compared by its owner, the body and explosion by the copy's own
  // components.
  EXPECT_EQ(&bullet->_physicComponent->gameObject(), copy);
  EXPECT_EQ(bullet->_physicComponent->_rb2D.Get(), copy->GetComponent<Rigidbody2D>());
  EXPECT_EQ(bullet->explosion.Get(), copy->GetComponent<D2DExplosionHDX>());
  // The model and the trail are child objects, so their parent must be the copy's transform for
  // them to travel with it.
  EXPECT_EQ(bullet->_rendererObject->transform().parent(), &copy->transform());
  EXPECT_EQ(bullet->_fxComponent->fxTrail->transform().parent(), &copy->transform());
}

// Each kind gets its own class with the fields its template gives, and what it needs to fly: children built as
// templates of their own, the grenade's tumbling body, the sticky bomb's joint, a laser body that touches nothing.
TEST(BuildBulletTemplate, EachKindGetsItsClassItsFieldsAndWhatItFliesWith) {
  testing::PhysicsFixture fixture;
  // One child record serves both the rocket and the hail bomb. make_shared takes a copy, so
  // changing the kind further down does not touch the rocket's child.
  BulletTemplateValues child;
  child.kind = "BulletApacheChild";
  BulletTemplateValues values;
  values.kind = "BulletApacheD2D";
  values.detachBulletAmount = 4;
  values.child = std::make_shared<BulletTemplateValues>(child);
  auto* rocket = BuildBulletTemplate(values)->GetComponent<BulletApacheD2D>();
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(rocket->detachBulletAmount, 4);
  // The child must have been built too and linked to its parent, not just kept as values.
  ASSERT_TRUE(rocket->bulletApacheChild);

  child.kind = "BulletHailBombChild";
  // Starting again from defaults stops one kind's fields and child from carrying over into the
  // next.
  values = {};
  values.kind = "BulletHailBombD2D";
  values.childBombAmount = 7;
  values.rangeXLeft = -2.0f;
  values.rangeXRight = 3.0f;
  values.depthY = -1.0f;
  values.child = std::make_shared<BulletTemplateValues>(child);
  // The left edge of -2 and the right edge of 3 differ in size, so swapped or mirrored edges would
  // show up.
  auto* hail = BuildBulletTemplate(values)->GetComponent<BulletHailBombD2D>();
  ASSERT_NE(hail, nullptr);
  EXPECT_EQ(hail->childBombAmount, 7);
  EXPECT_EQ(hail->rangeXLeft, -2.0f);
  EXPECT_EQ(hail->rangeXRight, 3.0f);
  EXPECT_EQ(hail->depthY, -1.0f);
  EXPECT_TRUE(hail->bulletChildTemplate);

  values = {};
  values.kind = "BulletDiggerD2D";
  values.explodeSizes = {1.0f, 2.0f, 3.0f};
  values.rayRange = 0.8f;
  auto* digger = BuildBulletTemplate(values)->GetComponent<BulletDiggerD2D>();
  ASSERT_NE(digger, nullptr);
  // The whole list is compared, so both the number of hole sizes and their order must survive.
  EXPECT_EQ(digger->explodeSizes, values.explodeSizes);
  EXPECT_EQ(digger->rayRange, 0.8f);

  values = {};
  values.kind = "BulletBounceD2D";
  values.bounceAmount = 5;
  values.minBounceForce = 7.0f;
  auto* bounce = BuildBulletTemplate(values)->GetComponent<BulletBounceD2D>();
  ASSERT_NE(bounce, nullptr);
  EXPECT_EQ(bounce->bounceAmount, 5);
  EXPECT_EQ(bounce->minBounceForce, 7.0f);

  values = {};
  values.kind = "BulletGrenadeD2D";
  values.delayExplodeGrenade = 2.0f;
  SceneObject* grenade = BuildBulletTemplate(values);
  ASSERT_NE(grenade->GetComponent<BulletGrenadeD2D>(), nullptr);
  EXPECT_EQ(grenade->GetComponent<BulletGrenadeD2D>()->delayExplodeGrenade, 2.0f);
  // The grenade carries its own physics component next to its projectile class.
  EXPECT_NE(grenade->GetComponent<BulletGrenadePhysicComponent>(), nullptr);

  values = {};
  values.kind = "BulletStickyD2D";
  values.isTrigger = true;
  auto* sticky = BuildBulletTemplate(values)->GetComponent<BulletStickyD2D>();
  ASSERT_NE(sticky, nullptr);
  // The stick part is reached through the projectile and its joint through the stick, so the first
  // link has to hold before the second is read.
  ASSERT_TRUE(sticky->stick);
  EXPECT_TRUE(sticky->stick->joint2D);

  values = {};
  values.kind = "BulletLaserD2D";
  values.thickness = 0.5f;
  SceneObject* laser = BuildBulletTemplate(values);
  ASSERT_NE(laser->GetComponent<BulletLaserD2D>(), nullptr);
  EXPECT_EQ(laser->GetComponent<BulletLaserD2D>()->thickness, 0.5f);
  // Covers layers 0 to 31, the laser's own among them, so lasers ignore one another as well.
  for (int layer = 0; layer < 32; ++layer) {
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(laser->layer(), layer)) << "layer " << layer;
  }
}

}  // namespace
}  // namespace game
