/*
 * Checks that a level record survives being turned into scene objects and read back. The fixture
 * shares one catalogue with the level instance, so records that a test adds are visible to the
 * instance and records the instance replaces are visible to the test. Most checks go through
 * RoundTrip, which loads a record, runs a frame, refreshes the instance's cache from the objects
 * and assembles a record from that cache. The remaining tests cover indices outside the catalogue,
 * clearing and starting afresh, and how the component behaves outside the authoring scene.
 */
#include "app/level_instance.h"

#include "app/level_authoring_scene.h"
#include "core/level_info_so.h"
#include "platform/base/data_folder.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "tests/support/physics_test_support.h"
#include "world/bomb_map.h"
#include "world/wood.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// One record as the catalogue writes it, so that a difference names the field.
std::string RecordText(const LevelInfo& level) {
  LevelInfoSO one;
  one.levelInfos.push_back(level);
  return one.ToJson();
}

// The authoring objects over the shipped catalogue, headless.
struct AuthoringFixture : testing::PhysicsFixture {
  // Shared with the authoring objects rather than copied, which is why AddLevelData on it below is
  // enough to make a new record loadable.
  std::shared_ptr<LevelInfoSO> catalogue = std::make_shared<LevelInfoSO>();
  LevelInstance* instance = nullptr;

  AuthoringFixture() {
    std::string error;
    EXPECT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), *catalogue, error)) << error;
    instance = BuildLevelAuthoringObjects(catalogue, error);
    EXPECT_NE(instance, nullptr) << error;
  }
  ~AuthoringFixture() {
    // Restores the global time scale and leaves authoring mode, so a later fixture starts from the
    // running game's state.
    Time::SetTimeScale(1.0f);
    LeaveAuthoring();
  }

  // Loads INDEX, lets a frame run as the editor would, and captures it back.
  LevelInfo RoundTrip(int index) {
    EXPECT_TRUE(instance->LoadRecord(index));
    Frames(1);
    // The cache must be refreshed before assembling, because AssembleLevelInfo takes its data from
    // there; the index it is given becomes the levelID of the result.
    instance->UpdateObjectsDataToCache();
    return instance->AssembleLevelInfo(index);
  }
};

TEST(LevelInstance, EveryShippedRecordComesBackFieldForFieldFromTheObjectsItBuilds) {
  AuthoringFixture f;
  ASSERT_NE(f.instance, nullptr);
  ASSERT_FALSE(f.catalogue->levelInfos.empty());
  for (int index = 0; index < static_cast<int>(f.catalogue->levelInfos.size()); ++index) {
    SCOPED_TRACE("record " + std::to_string(index));
    // A copy, not a reference: OverrideLevelDataByIndex below replaces this very entry, and a
    // reference would then compare the new record with itself.
    const LevelInfo shipped = f.catalogue->levelInfos[static_cast<std::size_t>(index)];
    const LevelInfo captured = f.RoundTrip(index);
    EXPECT_EQ(RecordText(captured), RecordText(shipped));

    // Replacing the record with its capture keeps it as it was.
    ASSERT_TRUE(f.instance->OverrideLevelDataByIndex(captured));
    EXPECT_EQ(RecordText(f.catalogue->levelInfos[static_cast<std::size_t>(index)]), RecordText(shipped));
  }
}

TEST(LevelInstance, EqualPlatformsAreCapturedOnceAndEveryBombIsKept) {
  AuthoringFixture f;
  ASSERT_NE(f.instance, nullptr);
  LevelInfo level = f.catalogue->levelInfos.front();
  // The first pair of each wood is its position and the second its size. The first two are equal
  // in both; the third shares only the position, so three woods should be captured as two.
  level.woods = {{{1.0f, 0.5f}, {2.0f, 0.3f}}, {{1.0f, 0.5f}, {2.0f, 0.3f}}, {{1.0f, 0.5f}, {1.0f, 0.3f}}};
  level.bombMapPositions = {{0.5f, -2.0f}, {0.5f, -2.0f}};
  f.catalogue->AddLevelData(level);
  const int index = static_cast<int>(f.catalogue->levelInfos.size()) - 1;
  // The copied record brings the first record's levelID along, so AddLevelData has to overwrite
  // it.
  EXPECT_EQ(f.catalogue->levelInfos.back().levelID, index) << "an added record takes its index";

  const LevelInfo captured = f.RoundTrip(index);
  // Counting the objects in the scene shows that equal woods are merged on capture, not while the
  // level is built.
  std::vector<Wood*> woods;
  f.instance->woodContainer->gameObject().GetComponentsInChildren(woods, true);
  EXPECT_EQ(woods.size(), 3u) << "all three woods are in the scene";
  ASSERT_EQ(captured.woods.size(), 2u) << "the two equal woods are one entry";
  EXPECT_EQ(captured.woods[1].size, (Vector2{1.0f, 0.3f})) << "a wood of another size at the same place stays";
  EXPECT_EQ(captured.bombMapPositions, level.bombMapPositions) << "two bombs at one place are both kept";
  EXPECT_EQ(captured.levelID, index);
}

TEST(LevelInstance, AnIndexOutsideTheCatalogueIsAnErrorThatLeavesTheSceneAsItWas) {
  AuthoringFixture f;
  ASSERT_NE(f.instance, nullptr);
  ASSERT_TRUE(f.instance->LoadRecord(0));
  const int size = static_cast<int>(f.catalogue->levelInfos.size());
  // The baseline is itself a capture of record 0, so the comparison in the loop is between two
  // captures of the same scene.
  const std::string before = RecordText(f.RoundTrip(0));
  // Just below the range, the first index past its end, and one further out.
  for (const int outside : {-1, size, size + 5}) {
    SCOPED_TRACE(outside);
    // LoadLevelToScene takes its index from this field, while LoadRecord is handed one, so both
    // ways in are tried.
    f.instance->indexLevelToChange = outside;
    EXPECT_FALSE(f.instance->LoadLevelToScene());
    // The override takes no index of its own: the target is the levelID that AssembleLevelInfo
    // puts into the record.
    EXPECT_FALSE(f.instance->OverrideLevelDataByIndex(f.instance->AssembleLevelInfo(outside)));
    EXPECT_FALSE(f.instance->LoadRecord(outside));
    EXPECT_EQ(static_cast<int>(f.catalogue->levelInfos.size()), size);
    f.instance->UpdateObjectsDataToCache();
    // Assembled as record 0 so that the levelID matches the baseline; a difference then means that
    // a refused call changed the objects.
    EXPECT_EQ(RecordText(f.instance->AssembleLevelInfo(0)), before);
  }
}

TEST(LevelInstance, ClearingRemovesEveryEditedObjectAndTheStartObjectsAreOneOfEachKind) {
  AuthoringFixture f;
  ASSERT_NE(f.instance, nullptr);
  ASSERT_TRUE(f.instance->LoadRecord(0));
  f.instance->ClearCacheObjects();
  for (const Transform* container :
       {f.instance->groundContainer.Get(), f.instance->woodContainer.Get(), f.instance->stoneContainer.Get(),
        f.instance->roundStoneContainer.Get(), f.instance->enemyContainer.Get(), f.instance->bombContainer.Get()}) {
    ASSERT_NE(container, nullptr);
    // No frame runs between clearing and this check, so the containers must be empty as soon as
    // ClearCacheObjects returns.
    EXPECT_EQ(container->childCount(), 0) << container->gameObject().name();
  }
  f.instance->InitCacheObjects();
  for (const Transform* container :
       {f.instance->groundContainer.Get(), f.instance->woodContainer.Get(), f.instance->stoneContainer.Get(),
        f.instance->roundStoneContainer.Get(), f.instance->enemyContainer.Get(), f.instance->bombContainer.Get()}) {
    EXPECT_EQ(container->childCount(), 1) << container->gameObject().name();
  }
  EXPECT_TRUE(f.instance->ground);
  EXPECT_EQ(f.instance->oneShotSign->position(), Vector3::zero());
}

TEST(LevelInstance, DeactivatesItselfWhenCreatedInTheRunningGame) {
  {
    // The inner scope ends this fixture before the authoring one is built, so the two worlds never
    // exist together.
    testing::PhysicsFixture game;
    SceneObject* inGame = SceneObject::Create("LevelInstance");
    inGame->AddComponent<LevelInstance>();
    EXPECT_FALSE(inGame->activeSelf());
  }
  AuthoringFixture authoring;
  ASSERT_NE(authoring.instance, nullptr);
  // Woken a frame later, as objects of a scene being loaded are, it stays.
  SceneObject* late = SceneObject::Create("Late");
  // Inactive while the component is added, so that it wakes on the later SetActive(true), after
  // the authoring objects have been built.
  late->SetActive(false);
  late->AddComponent<LevelInstance>();
  late->SetActive(true);
  authoring.Frames(1);
  EXPECT_TRUE(late->activeSelf());
  EXPECT_TRUE(authoring.instance->gameObject().activeInHierarchy()) << "the authoring scene keeps it";
}

}  // namespace
}  // namespace game
