/*
 * Builds levels through MapObjectManager and checks what it places, reuses and hides. Woods,
 * stones, round stones and map bombs live in pools that keep their objects between levels, whereas
 * the ground is a new copy of a template for each level. A build is ResetLevel followed by
 * LoadObjectsInMap, and the tests then compare pool sizes with the number of active objects. Most
 * use ManagerFixture and its small grounds; the last one runs the shipped catalogue.
 */
#include "world/map_object_manager.h"

#include "app/assembly/map_template_creator.h"
#include "core/level_info_so.h"
#include "core/scene_object_tag.h"
#include "platform/base/data_folder.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/rigidbody2d.h"
#include "tests/support/core_test_support.h"
#include "tests/world/world_test_support.h"
#include "world/bomb_map.h"
#include "world/ground.h"
#include "world/ground_shapes.h"
#include "world/round_stone.h"
#include "world/stone.h"
#include "world/wood.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using testing::WorldFixture;

// A manager set up as the scene does, with two small fixture grounds.
struct ManagerFixture : WorldFixture {
  MapObjectManager* manager = nullptr;

  ManagerFixture() {
    manager = SceneObject::Create("MapObjectManager")->AddComponent<MapObjectManager>();
    Transform& root = manager->transform();
    // The containers hang under the manager, one for each kind of object; placed objects are
    // expected to be children of theirs.
    manager->groundContainer = &SceneObject::Create("Grounds", &root)->transform();
    manager->woodContainer = &SceneObject::Create("Woods", &root)->transform();
    manager->stoneContainer = &SceneObject::Create("Stones", &root)->transform();
    manager->roundStoneContainer = &SceneObject::Create("Round Stones", &root)->transform();
    manager->bombMapContainer = &SceneObject::Create("Map Bombs", &root)->transform();
    manager->woodTemplate = BuildWoodTemplate(values);
    manager->stoneTemplate = BuildStoneTemplate(values);
    manager->roundStoneTemplate = BuildRoundStoneTemplate(values);
    manager->bombMapTemplate = BuildBombMapTemplate(values);
    auto* creator = manager->gameObject().AddComponent<MapTemplateCreator>();
    creator->groundTemplate = BuildGroundTemplate(values);
    creator->groundParent = &SceneObject::CreateTemplate("Ground Templates")->transform();
    creator->spriteMaps = {testing::FixtureGroundSprite("flat", 600, 150),
                           testing::FixtureGroundSprite("hill", 500, 200)};
    // Needs the template, parent and sprites set just above. Its resulting list is handed to the
    // manager next, and Init comes last, once the manager's fields are filled.
    creator->PrepareGroundTemplates();
    manager->groundTemplates = creator->groundTemplateList;
    manager->Init();
  }

  // Woods stand in a row one unit apart from x = -2, so three are at -2, -1 and 0; at 0.8 wide
  // they leave gaps of 0.2. Stones follow the same columns higher up, at y = 2. The ground's name
  // must be one of the fixture's two, or no ground is placed.
  static LevelInfo Level(int woods, int stones = 0, const std::string& ground = "flat") {
    LevelInfo level;
    level.groundInfo = {{0.0f, -3.0f}, ground};
    for (int i = 0; i < woods; ++i) level.woods.push_back({{-2.0f + static_cast<float>(i), 0.5f}, {0.8f, 0.2f}});
    for (int i = 0; i < stones; ++i) level.stones.push_back({{-2.0f + static_cast<float>(i), 2.0f}, {0.6f, 0.3f}});
    return level;
  }

  // Changes level in the order the manager is used throughout these tests: reset first, then
  // place. Calling it again on the same fixture is how the tests reach the reuse of pooled
  // objects.
  void Build(const LevelInfo& level) {
    ResetLevel();
    manager->LoadObjectsInMap(level);
  }

  // Counts the objects in use, as opposed to the pool's size, which also includes the hidden ones.
  // An empty Ref counts as not shown.
  template <class T>
  static int Shown(const std::vector<Ref<T>>& pool) {
    int shown = 0;
    for (const Ref<T>& object : pool) shown += object && object->isActive ? 1 : 0;
    return shown;
  }
};

// Two levels built one after the other with first and second woods, and as many stones. The pool
// ends at the larger number: 5 then 3 leaves 5, while 5 then 6 creates one more.
struct ReuseCase {
  const char* name;
  int first;
  int second;
  int poolAfter;
  friend void PrintTo(const ReuseCase& c, std::ostream* out) { *out << c.name; }
};

class PoolReuse : public ::testing::TestWithParam<ReuseCase> {};

TEST_P(PoolReuse, ALevelTakesTheFirstObjectsOfThePoolAndCreatesOnlyWhatItLacks) {
  const ReuseCase& c = GetParam();
  ManagerFixture f;
  f.Build(ManagerFixture::Level(c.first, c.first));
  // The addresses are kept to prove later that the same objects come back, in the same order, and
  // not equal ones.
  std::vector<Wood*> firstWoods;
  for (const Ref<Wood>& wood : f.manager->woodList) firstWoods.push_back(wood.Get());
  const int firstStone = f.manager->stoneList[0]->GetInstanceID();
  // The first wood is carved and knocked over during play.
  Wood* carved = firstWoods[0];
  const int whole = carved->destructibleSprite()->solidPixelCount();
  // Centred on the place where Level puts the first wood. The assertion after it makes sure that
  // the cut hit, as otherwise the check that the wood is whole again would prove nothing.
  carved->destructibleSprite()->Stamp(PaintMode::Cut, {-2.0f, 0.5f}, {0.3f, 0.3f}, 0.0f, nullptr);
  ASSERT_LT(carved->destructibleSprite()->solidPixelCount(), whole);
  f.Steps(30);
  carved->transform().SetLocalEulerAngles({0.0f, 0.0f, 80.0f});

  LevelInfo second = ManagerFixture::Level(c.second, c.second);
  // Raised from 0.5 to 1.5, so a reused wood that kept its old place would fail the position
  // check.
  for (MapObjectInfo& wood : second.woods) wood.centerPos.y = 1.5f;
  f.Build(second);
  ASSERT_EQ(static_cast<int>(f.manager->woodList.size()), c.poolAfter);
  ASSERT_EQ(static_cast<int>(f.manager->stoneList.size()), c.poolAfter);
  EXPECT_EQ(ManagerFixture::Shown(f.manager->woodList), c.second);
  EXPECT_EQ(ManagerFixture::Shown(f.manager->stoneList), c.second);
  EXPECT_EQ(f.manager->stoneList[0]->GetInstanceID(), firstStone);
  for (int i = 0; i < c.poolAfter; ++i) {
    SCOPED_TRACE(i);
    Wood* wood = f.manager->woodList[static_cast<std::size_t>(i)].Get();
    // In SixAfterFive the wood at index 5 has no counterpart in the first level, so its identity
    // is not compared.
    if (i < c.first) {
      EXPECT_EQ(wood, firstWoods[static_cast<std::size_t>(i)]) << "reused, in pool order";
    }
    const bool shown = i < c.second;
    EXPECT_EQ(wood->isActive, shown);
    // A pooled wood waits with a static body and must be made dynamic again when it is shown.
    EXPECT_EQ(wood->body()->bodyType(), shown ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static);
    if (shown) {
      EXPECT_EQ(wood->transform().localPosition(), (Vector3{-2.0f + static_cast<float>(i), 1.5f, 0.0f}));
      EXPECT_EQ(wood->gameObject().name(), "WoodLog");
      EXPECT_EQ(wood->gameObject().tag(), SceneObjectTag::DestructibleObjects);
      EXPECT_EQ(wood->transform().parent(), f.manager->woodContainer.Get());
      EXPECT_EQ(f.manager->stoneList[static_cast<std::size_t>(i)]->gameObject().name(), "Stone");
    }
  }
  // The carved wood is the first of the pool and each second level has at least three, so it is in
  // use again here: its pixels and rotation must have been restored for the new level.
  EXPECT_EQ(carved->destructibleSprite()->solidPixelCount(), whole) << "back whole";
  EXPECT_NEAR(carved->transform().localEulerAngles().z, 0.0f, 1e-3f) << "with its first rotation";
}

INSTANTIATE_TEST_SUITE_P(Levels, PoolReuse,
                         ::testing::Values(ReuseCase{"ThreeAfterFive", 5, 3, 5}, ReuseCase{"SixAfterFive", 5, 6, 6},
                                           ReuseCase{"FiveAfterFive", 5, 5, 5}),
                         [](const ::testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

// Objects left hidden in the pools take no part in the next level: none of them is in the physics world, and a
// round stone does not fall for ever without its collider.
TEST(MapObjectManager, HiddenPoolObjectsWaitOutOfTheSimulation) {
  ManagerFixture f;
  LevelInfo full = ManagerFixture::Level(2, 2);
  full.roundStones = {{{1.0f, 1.0f}, {0.6f, 0.6f}}};
  full.bombMapPositions = {{2.0f, 1.0f}};
  f.Build(full);
  f.Steps(5);
  // A level without any objects, so the whole of each pool is left hidden.
  f.Build(ManagerFixture::Level(0));
  std::vector<std::pair<Transform*, Rigidbody2D*>> hidden;
  for (const auto& wood : f.manager->woodList) hidden.emplace_back(&wood->transform(), wood->body());
  for (const auto& stone : f.manager->stoneList) hidden.emplace_back(&stone->transform(), stone->body());
  for (const auto& stone : f.manager->roundStoneList) hidden.emplace_back(&stone->transform(), stone->body());
  for (const auto& bomb : f.manager->bombMapList) {
    hidden.emplace_back(&bomb->transform(), bomb->GetComponent<Rigidbody2D>());
  }
  // Two woods, two stones, one round stone and one bomb.
  ASSERT_EQ(hidden.size(), 6u);
  std::vector<Vector3> waiting;
  for (const auto& [where, body] : hidden) waiting.push_back(where->position());
  f.Steps(600);
  for (std::size_t i = 0; i < hidden.size(); ++i) {
    SCOPED_TRACE(hidden[i].first->gameObject().name());
    ASSERT_NE(hidden[i].second, nullptr);
    EXPECT_FALSE(hidden[i].second->inWorld());
    // Compared exactly, without a tolerance: an object outside the physics world must not drift at
    // all during the 600 steps.
    EXPECT_EQ(hidden[i].first->position(), waiting[i]);
  }
}

TEST(MapObjectManager, TheSameLevelTwiceDestroysTheFirstGroundCopyAndCopiesTheSameTemplateAgain) {
  ManagerFixture f;
  f.Build(ManagerFixture::Level(0, 0, "hill"));
  // A Ref turns empty when its object is destroyed, which a plain pointer could not show. This one
  // is tested after the second build.
  Ref<Ground> first = f.manager->currentGround();
  ASSERT_TRUE(first);
  EXPECT_EQ(f.manager->cachedGroundTemplate->shapeName, "hill");
  EXPECT_EQ(first->transform().localPosition(), (Vector3{0.0f, -3.0f, 0.0f}));
  EXPECT_TRUE(first->isActive);

  f.Build(ManagerFixture::Level(0, 0, "hill"));
  Ref<Ground> second = f.manager->currentGround();
  // A frame is run before looking, so that the removal of the old ground has taken effect and the
  // container's child count is final.
  f.Frames(1);
  EXPECT_FALSE(first) << "destroyed by the second build";
  ASSERT_TRUE(second);
  EXPECT_EQ(f.manager->groundContainer->childCount(), 1);
  EXPECT_EQ(f.manager->cachedGroundTemplate->shapeName, "hill");
  EXPECT_EQ(second->destructibleSprite()->width(), f.manager->cachedGroundTemplate->destructibleSprite()->width());
}

TEST(MapObjectManager, AnUnknownGroundShapeIsLoggedAndPlacesNoGroundButTheRestOfTheLevel) {
  ManagerFixture f;
  // Set up before the build, because the error is logged while the level is being placed. Exactly
  // one is expected, and the two woods must still appear.
  testing::LogCapture log;
  f.Build(ManagerFixture::Level(2, 0, "nowhere"));
  EXPECT_EQ(f.manager->currentGround(), nullptr);
  EXPECT_EQ(f.manager->groundContainer->childCount(), 0);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("\"nowhere\""), std::string::npos);
  EXPECT_EQ(ManagerFixture::Shown(f.manager->woodList), 2);
}

TEST(MapObjectManager, NoBombPositionsPlaceNoBombAndRoundStonesTakeTheirDiameter) {
  ManagerFixture f;
  LevelInfo level = ManagerFixture::Level(0);
  // The height of 3.0 differs from the width of 0.8 to show which one counts: the diameter comes
  // from x, and 3.0 turns up in neither size.
  level.roundStones = {{{1.0f, 1.0f}, {0.8f, 3.0f}}};
  f.Build(level);
  EXPECT_TRUE(f.manager->bombMapList.empty());
  ASSERT_EQ(f.manager->roundStoneList.size(), 1u);
  RoundStone* stone = f.manager->roundStoneList[0].Get();
  EXPECT_EQ(stone->gameObject().name(), "Round Stone");
  EXPECT_FLOAT_EQ(stone->GetSizeRound(), 0.8f);
  EXPECT_EQ(stone->GetSizeSquare(), (Vector2{0.8f, 1.0f}));

  level.bombMapPositions = {{1.0f, 2.0f}, {2.0f, 2.0f}};
  f.Build(level);
  ASSERT_EQ(f.manager->bombMapList.size(), 2u);
  EXPECT_EQ(f.manager->bombMapList[1]->transform().localPosition(), (Vector3{2.0f, 2.0f, 0.0f}));
  // The two bombs made by the previous build stay in the pool, so the number shown is checked here
  // and not the list's size.
  level.bombMapPositions.clear();
  f.Build(level);
  EXPECT_EQ(ManagerFixture::Shown(f.manager->bombMapList), 0) << "pooled bombs stay hidden";
}

// Every level of the catalogue, one after another, twice, in one scene, with
// every wood cut in two during the first pass.
TEST(MapObjectManager, TheWholeCatalogueBuiltTwiceCreatesNothingNewTheSecondTimeAndLeavesNoPiece) {
  // A plain WorldFixture, since this test takes its values, grounds and levels from the shipped
  // data. The values and shapes are loaded before SetUpMapObjectManager, which builds the manager
  // from them.
  WorldFixture f;
  LevelInfoSO catalogue;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error)) << error;
  ASSERT_TRUE(MapObjectValues::Load(f.values, error)) << error;
  ASSERT_TRUE(GroundShapes::Load(error)) << error;
  auto* manager = SceneObject::Create("MapObjectManager")->AddComponent<MapObjectManager>();
  SetUpMapObjectManager(*manager, f.values);
  manager->Init();

  std::size_t woods = 0, stones = 0, rounds = 0, bombs = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const LevelInfo& level : catalogue.levelInfos) {
      SCOPED_TRACE("pass " + std::to_string(pass) + " level " + std::to_string(level.levelID));
      f.ResetLevel();
      // After a reset, the woods of the pool, hidden ones included, must be the only objects with
      // this name; a larger count means that a piece cut off in the previous level survived.
      EXPECT_EQ(f.CountNamed("WoodLog"), static_cast<int>(manager->woodList.size())) << "no split piece left";
      manager->LoadObjectsInMap(level);
      ASSERT_NE(manager->currentGround(), nullptr);
      EXPECT_EQ(manager->currentGround()->shapeName, level.groundInfo.groundSpriteShape);
      EXPECT_EQ(ManagerFixture::Shown(manager->woodList), static_cast<int>(level.woods.size()));
      EXPECT_EQ(ManagerFixture::Shown(manager->stoneList), static_cast<int>(level.stones.size()));
      EXPECT_EQ(ManagerFixture::Shown(manager->roundStoneList), static_cast<int>(level.roundStones.size()));
      f.Steps(10);
      if (pass == 0) {
        for (std::size_t i = 0; i < level.woods.size(); ++i) {
          // The level's own woods are the first ones of the pool, so the index runs over the
          // level's count and leaves the hidden rest alone.
          Wood* wood = manager->woodList[i].Get();
          const Vector3 at = wood->transform().position();
          // Two thin cuts, one along each world axis, cross at the wood's present centre and reach
          // 3 units either way. Having both means that the wood is cut across whichever way it
          // came to lie after the steps above.
          wood->destructibleSprite()->Slice(PaintMode::Cut, {at.x - 3.0f, at.y - 0.02f}, {at.x + 3.0f, at.y + 0.02f},
                                            0.04f, nullptr);
          wood->destructibleSprite()->Slice(PaintMode::Cut, {at.x - 0.02f, at.y - 3.0f}, {at.x + 0.02f, at.y + 3.0f},
                                            0.04f, nullptr);
        }
      }
    }
    // By now each pool has grown to what the largest level needs: levels with 3, 7 and 4 woods
    // would leave 7. The second pass must end with these same sizes.
    if (pass == 0) {
      woods = manager->woodList.size();
      stones = manager->stoneList.size();
      rounds = manager->roundStoneList.size();
      bombs = manager->bombMapList.size();
      // Counted before the next reset, while the pieces of the last level still exist. It shows
      // that the cuts really split woods, without which the checks for leftovers would be empty.
      EXPECT_GT(f.CountNamed("WoodLog"), static_cast<int>(woods)) << "the cuts made pieces";
    }
  }
  EXPECT_EQ(manager->woodList.size(), woods);
  EXPECT_EQ(manager->stoneList.size(), stones);
  EXPECT_EQ(manager->roundStoneList.size(), rounds);
  EXPECT_EQ(manager->bombMapList.size(), bombs);
  f.ResetLevel();
  EXPECT_EQ(f.CountNamed("WoodLog"), static_cast<int>(woods));
  // ResetLevel leaves the current ground standing, and the ground of each earlier build has been
  // destroyed, so one child remains.
  EXPECT_EQ(manager->groundContainer->childCount(), 1) << "only the last level's ground";
}

}  // namespace
}  // namespace game
