/*
 * Exercises the map objects through their templates: sizing and mass, picture choice, contact
 * sound, splitting and reset of wood, ground preparation, contact dispatch, the authoring switcher
 * and loading of values. Apart from the values test, a test starts with a WorldFixture, whose
 * values feed the template builders, so changes to them must come before a Build call. Copies are
 * then instantiated, enabled and given Init before they are sized or hit. Contacts are mostly
 * filled in by hand and passed straight to the code under test, so results don't depend on the
 * solver.
 */
#include "app/assembly/map_template_creator.h"
#include "core/scene_object_tag.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "tests/world/world_test_support.h"
#include "world/ground.h"
#include "world/handle_collide.h"
#include "world/map_objects_base.h"
#include "world/round_stone.h"
#include "world/stone.h"
#include "world/wood.h"
#include "world/wood_stone_switcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::WorldFixture;

template <class T>
T* Place(SceneObject* pattern, Vector3 pos) {
  // Works on a copy, so the template stays untouched for further copies. T must sit on the
  // template's root object, because the result of GetComponent is used without a check.
  auto* object = Instantiate(*pattern)->GetComponent<T>();
  object->Enable(true);
  // Init comes after Enable and gives the start pose; the wood test shows that a reset brings a
  // wood back to the position given here.
  object->Init(pos, Vector3::zero());
  return object;
}

// ---- sizing ----

struct SizingCase {
  // Becomes part of the generated test name, so it must be unique in its suite and hold only
  // letters and digits.
  const char* name;
  const char* kind;  // "stone", "round", "wood"
  Vector2 size;
  bool autoMass;
  float density;
  // Expected local scale. A stone or wood takes the size as x and y and keeps z at 1, while a
  // round stone takes the x size on all three axes.
  Vector3 scale;
  // Expected mass, area times density: 3 x 0.5 x 1 = 1.5 for the manual stone, pi x 1 x 1 x 1 for
  // a round stone of diameter 2, and 2 x 0.25 x 2 = 1 for the wood.
  float mass;
  Vector2 sizeAfter;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case's name in
  // failures instead of its raw bytes.
  friend void PrintTo(const SizingCase& c, std::ostream* out) { *out << c.name; }
};

class PlatformSizing : public ::testing::TestWithParam<SizingCase> {};

TEST_P(PlatformSizing, ScaleMassAndSizeFollowTheKind) {
  const SizingCase& c = GetParam();
  WorldFixture f;
  // Both kinds get the case's values because the kind is picked further down; the templates read
  // them when they are built, so a later change would not count.
  f.values.stone.useAutoMass = c.autoMass;
  f.values.stone.density = c.density;
  f.values.wood.useAutoMass = c.autoMass;
  f.values.wood.density = c.density;
  const std::string kind = c.kind;
  PlatformBase* platform = nullptr;
  // A kind that matches none of the three strings leaves the pointer null, and the assertion below
  // ends the test before it is used.
  if (kind == "stone") platform = Place<Stone>(BuildStoneTemplate(f.values), {0, 0, 0});
  if (kind == "round") platform = Place<RoundStone>(BuildRoundStoneTemplate(f.values), {0, 0, 0});
  if (kind == "wood") platform = Place<Wood>(BuildWoodTemplate(f.values), {0, 0, 0});
  ASSERT_NE(platform, nullptr);
  platform->SetSize(c.size);
  f.Steps(1);
  const Vector3 scale = platform->transform().localScale();
  EXPECT_FLOAT_EQ(scale.x, c.scale.x);
  EXPECT_FLOAT_EQ(scale.y, c.scale.y);
  EXPECT_FLOAT_EQ(scale.z, c.scale.z);
  // The tolerance is relative, 2 percent of the expected mass: 0.03 for a mass of 1.5.
  EXPECT_NEAR(platform->body()->mass(), c.mass, c.mass * 0.02f);
  // For the round stone this is not the requested size: asked for {2, 5}, it reports {2, 1}.
  EXPECT_EQ(platform->GetSizeSquare(), c.sizeAfter);
  if (auto* round = dynamic_cast<RoundStone*>(platform)) {
    EXPECT_FLOAT_EQ(round->GetSizeRound(), c.size.x);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PlatformSizing,
    ::testing::Values(
        SizingCase{"StoneManualMass", "stone", {3.0f, 0.5f}, false, 1.0f, {3.0f, 0.5f, 1.0f}, 1.5f, {3.0f, 0.5f}},
        // A body that computes its mass keeps the mass of its collider: density 2 over 1.5 square units.
        SizingCase{"StoneAutoMass", "stone", {3.0f, 0.5f}, true, 2.0f, {3.0f, 0.5f, 1.0f}, 3.0f, {3.0f, 0.5f}},
        SizingCase{"RoundStoneTakesOnlyX",
                   "round",
                   {2.0f, 5.0f},
                   false,
                   1.0f,
                   {2.0f, 2.0f, 2.0f},
                   std::numbers::pi_v<float>,
                   {2.0f, 1.0f}},
        SizingCase{
            "WoodMassFollowsItsPixels", "wood", {2.0f, 0.25f}, true, 2.0f, {2.0f, 0.25f, 1.0f}, 1.0f, {2.0f, 0.25f}}),
    [](const ::testing::TestParamInfo<SizingCase>& info) { return std::string(info.param.name); });

// ---- pictures per proportion ----

TEST(PlatformPictures, EachSizeShowsThePicturePaintedClosestToItsProportionAndResetKeepsIt) {
  struct Case {
    Vector2 size;
    // Compared with == against the painted pictures' own aspects, so it must be written as the
    // same float expression or value; a rounded 0.333f would find no picture.
    float aspect;
  };
  // Width over height against the picture expected: 0.3 / 1.6 = 0.19 goes to 1/5, 2.4 / 0.25 = 9.6
  // to 8, 1 to 1, 1.5 / 0.25 = 6 to 5 rather than 8, and 0.3 to 1/3.
  const Case cases[] = {{{0.3f, 1.6f}, 1.0f / 5},
                        {{2.4f, 0.25f}, 8.0f},
                        {{1.0f, 1.0f}, 1.0f},
                        {{1.5f, 0.25f}, 5.0f},
                        {{0.3f, 1.0f}, 1.0f / 3}};
  WorldFixture f;
  SceneObject* woodTemplate = BuildWoodTemplate(f.values);
  SceneObject* stoneTemplate = BuildStoneTemplate(f.values);
  auto* wood = Place<Wood>(woodTemplate, {0, 0, 0});
  auto* stone = Place<Stone>(stoneTemplate, {0, 3, 0});
  ASSERT_TRUE(wood->sizedPictures);
  ASSERT_EQ(wood->sizedPictures, woodTemplate->GetComponent<Wood>()->sizedPictures) << "shared, painted once";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    // Declared inside the loop so that an aspect missing from the list leaves a null pointer for
    // the assertion, not the picture of the previous case.
    std::shared_ptr<Sprite> woodPicture, stonePicture;
    for (const SizedPicture& p : *wood->sizedPictures) {
      if (p.aspect == c.aspect) woodPicture = p.sprite;
    }
    for (const SizedPicture& p : *stone->sizedPictures) {
      if (p.aspect == c.aspect) stonePicture = p.sprite;
    }
    ASSERT_TRUE(woodPicture && stonePicture);
    wood->SetSize(c.size);
    stone->SetSize(c.size);
    // The stone's renderer shows the shared picture itself. The wood's renderer shows the
    // destructible sprite's own picture, which is made from the shared one, so carving one wood
    // does not mark the others.
    EXPECT_EQ(stone->spriteRenderer()->sprite, stonePicture);
    EXPECT_EQ(wood->destructibleSprite()->shape(), woodPicture) << "the kit carves the sized picture";
    EXPECT_EQ(wood->spriteRenderer()->sprite, wood->destructibleSprite()->sprite());
    // Counted anew for each case, after SetSize, since the count belongs to the picture now in
    // use.
    const int whole = wood->destructibleSprite()->solidPixelCount();
    // Cuts a hole at the origin, where the wood was placed, so that the reset has pixels to bring
    // back.
    wood->destructibleSprite()->Stamp(PaintMode::Cut, {0.0f, 0.0f}, {0.2f, 0.2f}, 0.0f, nullptr);
    wood->Reset();
    EXPECT_EQ(wood->destructibleSprite()->shape(), woodPicture);
    EXPECT_EQ(wood->destructibleSprite()->solidPixelCount(), whole);
  }
}

// ---- contact sound ----

struct SoundCase {
  const char* name;
  // Its length is what counts, not its separate axes: {30, 40} has length 50 and stays silent at a
  // threshold of 50.
  Vector2 relativeVelocity;
  // Decides only when the relative velocity is zero. A platform moving at 60 with a contact at 10
  // stays silent, because the contact's 10 is compared.
  Vector2 ownVelocity;
  bool plays;
  friend void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }
};

class ContactSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(ContactSound, PlaysOnlyStrictlyAboveTheThreshold) {
  const SoundCase& c = GetParam();
  WorldFixture f;
  auto* stone = Place<Stone>(BuildStoneTemplate(f.values), {0, 0, 0});
  // The rule at the threshold the kind starts with; the shipped templates set their own.
  stone->minForcePlaySound = 50.0f;
  stone->body()->SetGravityScale(0.0f);
  stone->body()->SetVelocity(c.ownVelocity);
  // Serves only to give the contact a collider; no physics step runs, so the box and the stone
  // never really meet.
  SceneObject* other = testing::MakeStaticBox({5.0f, 0.0f}, {1.0f, 1.0f});
  Collision2D contact;
  contact.collider = other->GetComponent<Collider2D>();
  contact.relativeVelocity = c.relativeVelocity;
  EXPECT_EQ(stone->ContactPlaysSound(contact), c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, ContactSound,
    ::testing::Values(SoundCase{"ExactlyFiftyAtRest", {0.0f, -50.0f}, {0.0f, 0.0f}, false},
                      SoundCase{"FiftyPointOneAtRest", {0.0f, -50.1f}, {0.0f, 0.0f}, true},
                      SoundCase{"FiftyAcrossTheAxes", {30.0f, 40.0f}, {0.0f, 0.0f}, false},
                      SoundCase{"NoRelativeSpeedOwnSpeedAbove", {0.0f, 0.0f}, {0.0f, 50.1f}, true},
                      SoundCase{"NoRelativeSpeedOwnSpeedAtThreshold", {0.0f, 0.0f}, {50.0f, 0.0f}, false},
                      SoundCase{"SlowContactOnAFastPlatformGoesByTheContact", {0.0f, 10.0f}, {0.0f, 60.0f}, false}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });

// A hit a player sees is heard with the shipped templates, and a piece settling where it lies is not. Speeds are
// those of a free fall from the given height at this world's gravity (about 9.8 units per second squared).
TEST(ContactSound, TheShippedPlatformsAreHeardWhenAHitIsSeen) {
  struct Drop {
    const char* name;
    float height;
    bool plays;
  };
  // By v = sqrt(2 x 9.81 x height) these give about 0.44, 1.40, 3.13, 4.43 and 34.3 units per
  // second. A kind passes only if its threshold is at least 1.40 and below 3.13; at the 50 used in
  // the test above, even the rocket would be silent.
  const std::vector<Drop> drops = {
      {"settling by a hundredth of a unit", 0.01f, false},
      {"settling by a tenth of a unit", 0.1f, false},
      {"toppling over half a unit", 0.5f, true},
      {"falling a unit", 1.0f, true},
      {"hit by a rocket", 60.0f, true},
  };
  WorldFixture f;
  std::string error;
  // Replaces the defaults with the authored values, and must run before the templates are built
  // below, since the thresholds come from there.
  ASSERT_TRUE(MapObjectValues::Load(f.values, error)) << error;
  const std::vector<std::pair<const char*, PlatformBase*>> kinds = {
      {"wood", Place<Wood>(BuildWoodTemplate(f.values), {0, 0, 0})},
      {"stone", Place<Stone>(BuildStoneTemplate(f.values), {3, 0, 0})},
      {"round stone", Place<RoundStone>(BuildRoundStoneTemplate(f.values), {6, 0, 0})},
  };
  SceneObject* other = testing::MakeStaticBox({0.0f, -5.0f}, {1.0f, 1.0f});
  for (const auto& [kind, platform] : kinds) {
    for (const Drop& drop : drops) {
      SCOPED_TRACE(std::string(kind) + ", " + drop.name);
      platform->body()->SetVelocity(Vector2::zero());
      Collision2D contact;
      contact.collider = other->GetComponent<Collider2D>();
      contact.relativeVelocity = {0.0f, -std::sqrt(2.0f * 9.81f * drop.height)};
      EXPECT_EQ(platform->ContactPlaysSound(contact), drop.plays);
    }
  }
}

// ---- reset of a carved and split wood ----

TEST(Wood, ACarvedWoodSplitInThreeComesBackWholeHiddenAndStaticAtTheNextReset) {
  WorldFixture f;
  // Split pieces become siblings of the wood they came from, so a parent of their own lets the
  // test find them among its children.
  SceneObject* container = SceneObject::Create("Woods");
  auto* wood = Instantiate(*BuildWoodTemplate(f.values), &container->transform())->GetComponent<Wood>();
  wood->Enable(true);
  wood->Init({0.0f, 1.0f, 0.0f}, Vector3::zero());
  wood->SetSize({3.0f, 0.4f});
  DestructibleSprite* sprite = wood->destructibleSprite();
  // Taken after SetSize and before the cuts, as the reference for both the loss and the restored
  // count.
  const int whole = sprite->solidPixelCount();
  ASSERT_GT(whole, 0);
  ASSERT_EQ(wood->spriteRenderer()->sprite, sprite->sprite()) << "the renderer shows the kit's own picture";

  // Two cuts across the plank leave three pieces: the wood and two copies of it.
  for (float x : {-0.5f, 0.5f}) sprite->Slice(PaintMode::Cut, {x, 2.0f}, {x, 0.0f}, 0.06f, nullptr);
  // The plank spans x from -1.5 to 1.5 and the cuts run at -0.5 and 0.5, so three parts of roughly
  // a third each remain. The pieces exist at once, with no frame in between.
  ASSERT_EQ(f.CountNamed("WoodLog"), 3);
  std::vector<Wood*> pieces;
  for (const auto& child : container->children()) {
    auto* piece = child->GetComponent<Wood>();
    if (piece && piece != wood) pieces.push_back(piece);
  }
  ASSERT_EQ(pieces.size(), 2u);
  for (Wood* piece : pieces) {
    // The copied ID links a piece to its origin, while its own instance ID differs. That
    // difference tells a piece, which goes at a reset, from the original, which stays.
    EXPECT_EQ(piece->_instanceIDInit, wood->GetInstanceID()) << "a piece remembers the wood it came from";
    EXPECT_NE(piece->GetInstanceID(), wood->GetInstanceID());
  }
  // The original keeps about one third of its pixels, so half is a bound with room for the width
  // of the cuts.
  EXPECT_LT(sprite->solidPixelCount(), whole / 2);
  // Play moves and turns what is left.
  f.Steps(20);
  // Moves the wood away from its Init pose, so the checks after the reset can't pass just because
  // nothing had moved.
  wood->transform().SetLocalPosition({1.0f, -2.0f, 0.0f});
  wood->transform().SetLocalEulerAngles({0.0f, 0.0f, 35.0f});

  f.ResetLevel();
  EXPECT_EQ(f.CountNamed("WoodLog"), 1) << "the split pieces destroyed themselves";
  EXPECT_EQ(sprite->solidPixelCount(), whole);
  EXPECT_EQ(wood->transform().localPosition(), (Vector3{0.0f, 1.0f, 0.0f}));
  EXPECT_NEAR(wood->transform().localEulerAngles().z, 0.0f, 1e-3f);
  // After a reset the wood is whole again but out of play: not drawn, without collision and
  // static.
  EXPECT_FALSE(wood->isActive);
  EXPECT_FALSE(wood->spriteRenderer()->enabled());
  EXPECT_FALSE(wood->destructibleCollider()->enabled());
  EXPECT_EQ(wood->body()->bodyType(), RigidbodyType2D::Static);
  EXPECT_EQ(wood->body()->drag(), 0.0f);
}

// ---- ground shape ----

TEST(Ground, AShapeFourHundredPixelsHighPutsTheUndergroundTwoUnitsDown) {
  WorldFixture f;
  MapTemplateCreator creator;
  creator.groundTemplate = BuildGroundTemplate(f.values);
  creator.groundParent = &SceneObject::CreateTemplate("Ground Templates")->transform();
  // At 100 pixels per unit, 400 pixels are 4 units high; the underground part hangs half of that
  // below the centre, at y = -2.
  creator.spriteMaps = {testing::FixtureGroundSprite("tall", 300, 400)};
  const std::vector<SceneObject*> made = creator.PrepareGroundTemplates();
  ASSERT_EQ(made.size(), 1u);
  Ground* prepared = made[0]->GetComponent<Ground>();
  EXPECT_EQ(made[0]->name(), "tall");
  EXPECT_EQ(prepared->shapeName, "tall");
  EXPECT_EQ(prepared->spriteShape, creator.spriteMaps[0]);
  ASSERT_TRUE(prepared->underGroundTransform);
  EXPECT_FLOAT_EQ(prepared->underGroundTransform->localPosition().y, -2.0f);
  // The kit data is made and optimised with the template, so copies start from it.
  EXPECT_FLOAT_EQ(prepared->destructibleSprite()->pixelsPerUnit(), 100.0f / 2.0f);
  // One halving by the optimisation turns 300 pixels into 150, and 100 pixels per unit into 50, so
  // the size in world units stays the same.
  EXPECT_EQ(prepared->destructibleSprite()->width(), 150);

  auto* ground = Instantiate(*made[0])->GetComponent<Ground>();
  EXPECT_FALSE(ground->underGroundTransform->gameObject().activeSelf()) << "hidden until placed";
  ground->Enable(true);
  ground->Init({1.0f, -3.0f, 0.0f}, Vector3::zero());
  EXPECT_TRUE(ground->underGroundTransform->gameObject().activeSelf());
  // The reference must follow the copy. If it still pointed into the template, Init would show the
  // template's part and leave the copy's hidden.
  EXPECT_EQ(ground->underGroundTransform.Get(), ground->transform().GetChild(0)) << "the copy's own part";
  EXPECT_EQ(ground->destructibleSprite()->solidPixelCount(), prepared->destructibleSprite()->solidPixelCount());
  EXPECT_EQ(ground->GetSpriteRenderer()->sprite, ground->destructibleSprite()->sprite());
  EXPECT_EQ(ground->body()->bodyType(), RigidbodyType2D::Static);
  EXPECT_EQ(ground->gameObject().tag(), SceneObjectTag::DestructibleObjects);
  EXPECT_GT(ground->destructibleCollider()->shapeCount(), 0);
}

// ---- contact dispatch ----

class HandlerLog : public MapObjectsBase {
 public:
  GAME_COMPONENT_INLINE(HandlerLog)
  void Reset() override {}
  void HandleCollideDestructibleObjects(const Collision2D&) override { calls.push_back("CollideDestructible"); }
  void HandleCollideNoneDestructibleObjects(const Collision2D&) override { calls.push_back("CollideNone"); }
  void HandleCollideBullet(const Collision2D&) override { calls.push_back("CollideBullet"); }
  void HandleCollideHuman(const Collision2D&) override { calls.push_back("CollideHuman"); }
  void HandleCollideBombMap(const Collision2D&) override { calls.push_back("CollideBomb"); }
  void HandleTriggerDestructibleObjects(Collider2D&) override { calls.push_back("TriggerDestructible"); }
  void HandleTriggerNoneDestructibleObjects(Collider2D&) override { calls.push_back("TriggerNone"); }
  void HandleTriggerBullet(Collider2D&) override { calls.push_back("TriggerBullet"); }
  void HandleTriggerHuman(Collider2D&) override { calls.push_back("TriggerHuman"); }
  void HandleTriggerBombMap(Collider2D&) override { calls.push_back("TriggerBomb"); }
  // Calls in the order they arrive. Tests compare the whole list, so an extra call, a missing one
  // or a wrong order fails.
  std::vector<std::string> calls;
};

TEST(MapObjectsBase, EachTagReachesItsOwnHandlerAndOtherTagsNone) {
  struct Case {
    const char* tag;
    std::vector<std::string> calls;
  };
  // The tag is matched exactly, including case: "bullet" reaches no handler, and neither does a
  // tag without one, such as "Player".
  const Case cases[] = {
      {"Bomb", {"CollideBomb", "TriggerBomb"}},
      {"DestructibleObjects", {"CollideDestructible", "TriggerDestructible"}},
      {"NonDestructibleObjects", {"CollideNone", "TriggerNone"}},
      {"Bullet", {"CollideBullet", "TriggerBullet"}},
      {"Human", {"CollideHuman", "TriggerHuman"}},
      {"Untagged", {}},
      {"Player", {}},
      {"bullet", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // A new world for each case, so the log starts empty.
    WorldFixture f;
    auto* log = SceneObject::Create("bomb")->AddComponent<HandlerLog>();
    // The relay on a child passes its contacts to the map object.
    auto* relay = SceneObject::Create("fuse", &log->transform())->AddComponent<HandleCollide>();
    relay->mapObjectsBase = log;
    SceneObject* other = testing::MakeStaticBox({0.0f, 0.0f}, {1.0f, 1.0f}, "other");
    // It is the tag of the object that was hit that picks the handler, not the tag of the relay or
    // the map object.
    other->SetTag(c.tag);
    Collision2D contact;
    contact.collider = other->GetComponent<Collider2D>();
    relay->OnCollisionEnter2D(contact);
    relay->OnTriggerEnter2D(*contact.collider);
    EXPECT_EQ(log->calls, c.calls);
  }
}

TEST(MapObjectsBase, AnEmptyRelayPassesNothingOn) {
  WorldFixture f;
  auto* log = SceneObject::Create("bomb")->AddComponent<HandlerLog>();
  // Its mapObjectsBase is left unset and it has no parent, so the contacts below, though tagged as
  // a bullet, must be dropped without a crash.
  auto* relay = SceneObject::Create("fuse")->AddComponent<HandleCollide>();
  SceneObject* other = testing::MakeStaticBox({0.0f, 0.0f}, {1.0f, 1.0f}, "other");
  other->SetTag(SceneObjectTag::Bullet);
  Collision2D contact;
  contact.collider = other->GetComponent<Collider2D>();
  relay->OnCollisionEnter2D(contact);
  relay->OnTriggerEnter2D(*contact.collider);
  EXPECT_TRUE(log->calls.empty());
}

// ---- authoring switcher ----

TEST(WoodStoneSwitcher, RemovesItselfInTheGameAndSwapsAStoneForAWoodWhileAuthoring) {
  WorldFixture f;
  SceneObject* woodTemplate = BuildWoodTemplate(f.values);
  SceneObject* stoneTemplate = BuildStoneTemplate(f.values);
  stoneTemplate->AddComponent<WoodStoneSwitcher>();

  auto* inGame = Place<Stone>(stoneTemplate, {0, 0, 0});
  // The switcher is checked after one frame, which gives its removal time to take effect.
  f.Frames(1);
  EXPECT_EQ(inGame->GetComponent<WoodStoneSwitcher>(), nullptr);

  WoodStoneSwitcher::keepWhileAuthoring = true;
  SceneObject* parent = SceneObject::Create("Level");
  auto* stone = Instantiate(*stoneTemplate, &parent->transform())->GetComponent<Stone>();
  // The flag is static and outlives this test, so it is switched back right after the one copy
  // that needs it.
  WoodStoneSwitcher::keepWhileAuthoring = false;
  stone->transform().SetPosition({2.0f, 1.0f, 0.0f});
  stone->transform().SetLocalEulerAngles({0.0f, 0.0f, 20.0f});
  stone->SetSize({2.0f, 0.3f});
  auto* switcher = stone->GetComponent<WoodStoneSwitcher>();
  ASSERT_NE(switcher, nullptr);
  switcher->woodTemplate = woodTemplate;
  switcher->stoneTemplate = stoneTemplate;
  // Turns false once the stone is destroyed, which a plain pointer could not show.
  Ref<Stone> old = stone;
  // Destroys the stone, and the switcher with it, so neither plain pointer may be used after this
  // call.
  SceneObject* swapped = switcher->SwithToAnother();
  ASSERT_NE(swapped, nullptr);
  EXPECT_FALSE(old) << "the stone is destroyed at once";
  auto* wood = swapped->GetComponent<Wood>();
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(swapped->transform().parent(), &parent->transform());
  EXPECT_EQ(swapped->transform().position(), (Vector3{2.0f, 1.0f, 0.0f}));
  // Parent, position and size carry over to the wood, but the stone's 20 degree turn does not.
  EXPECT_NEAR(swapped->transform().eulerAngles().z, 0.0f, 1e-3f);
  EXPECT_EQ(wood->GetSizeSquare(), (Vector2{2.0f, 0.3f}));
}

// ---- values ----

TEST(MapObjectValues, TheAuthoredFileLoadsAndFaultsNameTheRecordAndField) {
  MapObjectValues loaded;
  std::string error;
  ASSERT_TRUE(MapObjectValues::Load(loaded, error)) << error;
  EXPECT_EQ(loaded.wood.soundNamePlatform, SoundName::WoodSound);
  EXPECT_EQ(loaded.stone.soundNamePlatform, SoundName::StoneSound);
  EXPECT_GE(loaded.groundOptimizeCount, 1);

  std::string text;
  ASSERT_TRUE(DataFolder::ReadText("map_objects.json", text));
  struct Case {
    const char* name;
    // The text to find, its faulty replacement, and the field the error must name. For the
    // misspelt field that is the correct name the reader missed, not the wrong one it met.
    std::string from, to, field;
  };
  const Case cases[] = {
      {"unknown sound", "\"StoneSound\"", "\"Thud\"", "soundNamePlatform"},
      {"misspelt field", "\"optimizeCount\"", "\"optimiseCount\"", "optimizeCount"},
      {"density not above 0", "\"density\": 1.0", "\"density\": 0", "density"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the authored text each time, so a case holds just its own fault.
    std::string bad = text;
    const auto at = bad.find(c.from);
    // Stops here if the authored file no longer contains the text, for example after a density is
    // edited; otherwise the case would read a file without a fault.
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, c.from.size(), c.to);
    MapObjectValues out;
    // A marker value: if it is still 3 after the failed read, the output was not partly
    // overwritten.
    out.groundOptimizeCount = 3;
    EXPECT_FALSE(MapObjectValues::Read(bad, "map_objects.json", out, error));
    EXPECT_NE(error.find("map_objects.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    EXPECT_EQ(out.groundOptimizeCount, 3) << "never half-loaded";
  }
}

}  // namespace
}  // namespace game
