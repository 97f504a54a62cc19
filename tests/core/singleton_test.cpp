/*
 * Checks the four ways of having one shared instance: a plain object, a component that keeps the
 * first copy, a component that is found in the scenes or made on demand, and a data asset read
 * from a file. The counters and the quitting flag are static, so they outlive each EngineFixture
 * and the tests set them back by hand. The component tests follow an instance through scene loads,
 * destruction and engine shutdown, while the asset tests redirect the data folder to a temporary
 * one.
 */
#include "core/singleton.h"

#include "core/singleton_component.h"
#include "core/singleton_data_asset.h"
#include "core/singleton_object.h"
#include "platform/base/data_folder.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace game {
namespace {

using testing::LogCapture;
using testing::TempStore;

// Counts its constructor and its OnCreated hook separately, so a second construction shows up even
// if the hook ran once. The counters are atomic because the test reaches them from several
// threads.
class Counted : public SingletonObject<Counted> {
 public:
  Counted() { ++constructions; }
  static inline std::atomic<int> constructions{0};
  static inline std::atomic<int> created{0};

 protected:
  void OnCreated() override { ++created; }
};

TEST(SingletonObject, FirstUseFromManyThreadsMakesOneInstance) {
  std::atomic<bool> go{false};
  std::vector<Counted*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop goes on changing it. The vector already has
    // its full size, so each thread writes its own element and nothing is reallocated. The threads
    // spin on the flag until all have been started, so that their first calls fall close together.
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = &Counted::Instance();
    });
  }
  go = true;
  // Joining first makes the threads' writes to seen visible here and ends their use of the local
  // variables.
  for (auto& t : threads) t.join();
  EXPECT_EQ(Counted::constructions, 1);
  EXPECT_EQ(Counted::created, 1);
  for (Counted* p : seen) EXPECT_EQ(p, seen[0]);
}

class Keeper : public SingletonComponent<Keeper> {
 public:
  GAME_COMPONENT_INLINE(Keeper)
  void OnEnable() override { ++enables; }
  static inline int enables = 0;
  static inline int awakes = 0;

 protected:
  void OnAwake() override { ++awakes; }
};

TEST(SingletonComponent, ASecondCopyDestroysItselfUntilTheFirstIsGone) {
  // Static counts carry over from other tests in the same process, so they start from zero here.
  Keeper::enables = Keeper::awakes = 0;
  testing::EngineFixture f;
  SceneObject* second = nullptr;
  // The order matters: the component on "first" registers before the one on "second" is added,
  // which makes the latter the surplus copy.
  f.engine.RegisterScene("A", {[&](Scene&) {
                           SceneObject::Create("first")->AddComponent<Keeper>();
                           second = SceneObject::Create("second");
                           second->AddComponent<Keeper>();
                         }});
  f.engine.RegisterScene("B", {[](Scene&) { SceneObject::Create("next")->AddComponent<Keeper>(); }});

  f.engine.LoadScene("A");
  ASSERT_NE(Keeper::instance(), nullptr);
  EXPECT_EQ(Keeper::instance()->gameObject().name(), "first");
  EXPECT_FALSE(second->activeSelf()) << "the copy stops at once, before its destroy at the end of the frame";
  // One enable and one awake for two components: the surplus copy ran neither hook.
  EXPECT_EQ(Keeper::enables, 1);
  EXPECT_EQ(Keeper::awakes, 1);
  // Taken while the object still exists. The Ref tests false once the object is destroyed, whereas
  // the raw pointer would dangle after the next frame.
  Ref<SceneObject> secondRef = second;
  f.Frames(1);
  EXPECT_FALSE(secondRef) << "the copy destroyed its whole object";

  f.engine.LoadScene("B");
  f.Frames(1);
  ASSERT_NE(Keeper::instance(), nullptr);
  EXPECT_EQ(Keeper::instance()->gameObject().name(), "next") << "the copy in the next scene took over";
  EXPECT_EQ(Keeper::awakes, 2);
}

TEST(SingletonComponent, AnswersNothingUntilOneRegisters) {
  testing::EngineFixture f;
  EXPECT_EQ(Keeper::instance(), nullptr);
}

class Service : public Singleton<Service> {
 public:
  GAME_COMPONENT_INLINE(Service)
  static constexpr const char* TYPE_NAME = "game::Service";
  static inline int created = 0;

 protected:
  void OnCreated() override { ++created; }
};

TEST(Singleton, MakesItsOwnObjectOnceAndKeepsItAcrossScenes) {
  Service::created = 0;
  // A fixture that went down earlier may have left the flag set, and then Instance() would return
  // null.
  Service::applicationIsQuitting = false;
  {
    testing::EngineFixture f;
    // The scene has no Service of its own, so the same pointer after the load means that the made
    // object survived it.
    f.engine.RegisterScene("Other", {[](Scene&) { SceneObject::Create("x"); }});
    Service* made = Service::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "game::Service");
    EXPECT_EQ(Service::Instance(), made);
    f.engine.LoadScene("Other");
    f.Frames(1);
    EXPECT_EQ(Service::Instance(), made) << "kept across the scene load";
    EXPECT_EQ(Service::created, 1);
  }
  // The instance went with its engine: the app is shutting down, and an
  // instance made now (say from another object's OnDestroy) would outlive everything.
  EXPECT_TRUE(Service::applicationIsQuitting);
  {
    // A new engine alone does not clear the flag: Instance() still refuses, with one warning,
    // until the flag is reset by hand.
    testing::EngineFixture next;
    LogCapture log;
    EXPECT_EQ(Service::Instance(), nullptr);
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0], "applicationIsQuitting");
    Service::applicationIsQuitting = false;  // a new run
    EXPECT_NE(Service::Instance(), nullptr);
    EXPECT_EQ(Service::created, 2);
  }
  // The second instance went with its engine as well, so the flag is cleared again for later
  // tests.
  Service::applicationIsQuitting = false;
}

TEST(Singleton, TakesTheFirstOneInTheLoadedScenes) {
  Service::created = 0;
  Service::applicationIsQuitting = false;
  testing::EngineFixture f;
  SceneObject::Create("placed")->AddComponent<Service>();
  // Two candidates are present, and the one created first must be returned.
  SceneObject::Create("another")->AddComponent<Service>();
  Service* found = Service::Instance();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->gameObject().name(), "placed");
  EXPECT_EQ(Service::created, 0) << "OnCreated is only for an instance it had to make";
}

TEST(Singleton, OneFoundInAnUnloadedSceneIsFoundOrMadeAgain) {
  Service::created = 0;
  Service::applicationIsQuitting = false;
  testing::EngineFixture f;
  f.engine.RegisterScene("WithOne", {[](Scene&) { SceneObject::Create("placed")->AddComponent<Service>(); }});
  f.engine.RegisterScene("Empty", {[](Scene&) { SceneObject::Create("x"); }});
  f.engine.LoadScene("WithOne");
  f.Frames(1);
  Service* first = Service::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "placed");

  // Loading the same scene again replaces its objects, so first must not be used from here on. The
  // test compares names and not pointers, since a new object could get the old address.
  f.engine.LoadScene("WithOne");
  f.Frames(1);
  EXPECT_FALSE(Service::applicationIsQuitting) << "a scene unload is no quit";
  Service* second = Service::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->gameObject().name(), "placed") << "the copy in the newly loaded scene";
  EXPECT_EQ(Service::created, 0);

  // Now there is no copy to find, so Instance() makes one, and created goes from 0 to 1.
  f.engine.LoadScene("Empty");
  f.Frames(1);
  Service* made = Service::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "game::Service");
  EXPECT_EQ(Service::created, 1);
  Service::applicationIsQuitting = false;
}

TEST(Singleton, OneFoundInASceneGoneAfterAQuitRequestMeansQuitting) {
  Service::applicationIsQuitting = false;
  testing::EngineFixture f;
  f.engine.RegisterScene("Empty", {[](Scene&) { SceneObject::Create("x"); }});
  SceneObject* placed = SceneObject::Create("placed");
  placed->AddComponent<Service>();
  ASSERT_EQ(Service::Instance(), placed->GetComponent<Service>());
  // The request is what separates this from a scene unload, after which the flag stays false. It
  // has to come before the object is destroyed.
  f.engine.RequestQuit();
  // Destroys the object within the call, so the flag can be checked without running a frame.
  DestroyImmediate(placed);
  EXPECT_TRUE(Service::applicationIsQuitting);
  Service::applicationIsQuitting = false;
}

// Each data-asset type loads once per process, so every case has its own type.
template <int N>
class Asset : public SingletonDataAsset<Asset<N>> {
 public:
  // The name decides which file is looked for: "PresentAsset" leads to PresentAsset.json in the
  // data folder.
  static constexpr const char* TYPE_NAME = N == 0 ? "MissingAsset" : N == 1 ? "PresentAsset" : "BrokenAsset";
  // Differs from the 5 in the stored files, so a value that was read can be told from an untouched
  // one.
  int value = -1;
  int onCreate = 0;

 protected:
  // Runs for an instance made empty and not for a loaded one, so onCreate is 1 or 0 and tells
  // which way the instance came about.
  void OnCreate() override { ++onCreate; }
  void ReadAsset(DataRecord& root) override { root.Read("value", value); }
};

class DataAssetTest : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of the statement, so the text is in the file
  // before the asset is loaded.
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder.dir() / name) << text; }
  TempStore folder;
  // Must be declared after folder, since members are initialised in order of declaration and this
  // one needs the path. It is also destroyed first, while the folder still exists.
  DataFolderOverride redirected{folder.dir().string()};
};

TEST_F(DataAssetTest, WithoutAStoredAssetAnEmptyInstanceIsCreatedOnce) {
  Asset<0>& first = Asset<0>::Instance();
  EXPECT_EQ(&Asset<0>::Instance(), &first);
  EXPECT_EQ(first.onCreate, 1);
  EXPECT_EQ(first.value, -1);
  EXPECT_EQ(Asset<0>::FileName(), "MissingAsset");
  EXPECT_EQ(Asset<0>::ResourcePath(), "MissingAsset");
}

TEST_F(DataAssetTest, AStoredAssetIsLoadedByTheTypeName) {
  Write("PresentAsset.json", R"({"value": 5})");
  EXPECT_EQ(Asset<1>::Instance().value, 5);
  EXPECT_EQ(Asset<1>::Instance().onCreate, 0);
}

TEST_F(DataAssetTest, AnUnreadableAssetIsReportedAndReplacedByAnEmptyOne) {
  // "value" reads before the misspelt field is found: the instance must not keep it.
  Write("BrokenAsset.json", R"({"value": 5, "valeu": 6})");
  LogCapture log;
  // The stored 5 had been read before the load failed, so -1 with one OnCreate call means a fresh
  // instance took the place of the half-filled one.
  EXPECT_EQ(Asset<2>::Instance().value, -1);
  EXPECT_EQ(Asset<2>::Instance().onCreate, 1);
  EXPECT_EQ(log.errors,
            (std::vector<std::string>{DataFolder::PathOf("BrokenAsset.json") +
                                      ": field \"valeu\" is not a known field; using an empty BrokenAsset"}));
}

}  // namespace
}  // namespace game
