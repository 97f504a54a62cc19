/*
 * Runs a test engine frame by frame and checks what components observe: the order of their steps,
 * when destroyed objects vanish, how trees are copied, how poses combine and how scenes load. Step
 * order is read from a Journal, to which Recorder components append entries such as "a:Update",
 * tagged with the label they were given. Each test builds its EngineFixture before it creates
 * objects, then alternates changes with Frames calls. A frame lasts 1/60 s and a physics step 0.02
 * s, so whether a frame holds a FixedUpdate depends on the time gathered so far, and many expected
 * numbers rest on that ratio.
 */
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/scene_object.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using testing::EngineFixture;
using testing::Recorder;
using Journal = std::vector<std::string>;

// Matches by substring anywhere in the entry, so the step name has to be specific: "FixedUpdate"
// removes only physics steps, while "Update" would also remove "a:LateUpdate" and "a:FixedUpdate".
Journal Without(const Journal& journal, const std::string& step) {
  Journal out;
  for (const auto& entry : journal) {
    if (entry.find(step) == std::string::npos) out.push_back(entry);
  }
  return out;
}

TEST(ComponentSteps, RunInTheDocumentedOrderOverAnObjectsLife) {
  Journal journal;  // outlives the engine, whose teardown still reports steps
  EngineFixture f;
  SceneObject* object = SceneObject::Create("a");
  object->AddComponent<Recorder>(&journal, "a");
  // Both steps run inside AddComponent, before any frame; Start is absent because it waits for the
  // first frame.
  EXPECT_EQ(journal, (Journal{"a:Awake", "a:OnEnable"}));

  f.Frames(2);  // 2/60 s: one 0.02 s physics step happens in the second frame
  EXPECT_EQ(journal, (Journal{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:FixedUpdate",
                              "a:Update", "a:LateUpdate"}));

  journal.clear();
  Destroy(object);
  EXPECT_TRUE(journal.empty()) << "Destroy waits for the end of the frame";
  f.Frames(1);
  // By this third frame 3/60 = 0.05 s have passed, enough for a second physics step at 0.04 s. It
  // is filtered out because only the order of the destruction steps matters here.
  EXPECT_EQ(Without(journal, "FixedUpdate"), (Journal{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST(ComponentSteps, AddedToAnInactiveObjectWaitsForActivation) {
  Journal journal;  // outlives the engine, whose teardown still reports steps
  EngineFixture f;
  SceneObject* parent = SceneObject::Create("parent");
  parent->SetActive(false);
  SceneObject* child = SceneObject::Create("child", &parent->transform());
  auto* recorder = child->AddComponent<Recorder>(&journal, "c");
  // Disabled while still asleep, so the later activation can show Awake and OnEnable apart; an
  // enabled component would get both at once.
  recorder->SetEnabled(false);
  f.Frames(1);
  EXPECT_TRUE(journal.empty());

  parent->SetActive(true);
  EXPECT_EQ(journal, (Journal{"c:Awake"})) << "a disabled component wakes but is not enabled";
  recorder->SetEnabled(true);
  f.Frames(1);
  EXPECT_EQ(Without(journal, "FixedUpdate"), (Journal{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate"}));

  journal.clear();
  parent->SetActive(false);
  f.Frames(1);
  // Compared unfiltered on purpose: once the parent is off, not even a FixedUpdate may reach the
  // child. OnDisable arrives although only an ancestor was switched.
  EXPECT_EQ(journal, (Journal{"c:OnDisable"}));
}

TEST(ComponentSteps, ChangesDuringUpdateTakeEffectInTheirDocumentedStep) {
  Journal journal;  // outlives the engine, whose teardown still reports steps
  EngineFixture f;
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  auto* ra = a->AddComponent<Recorder>(&journal, "a");
  auto* rb = b->AddComponent<Recorder>(&journal, "b");
  f.Frames(1);
  journal.clear();

  // During a's Update: disable b, create c, destroy a itself.
  SceneObject* c = nullptr;
  // Runs in the middle of the frame's Update pass, with b still due after a. The journal then
  // shows which changes act at once (b's OnDisable, c's Awake and OnEnable) and which wait (c's
  // Start, a's own destruction).
  ra->onUpdate = [&](Recorder& self) {
    rb->SetEnabled(false);
    c = SceneObject::Create("c");
    c->AddComponent<Recorder>(&journal, "c");
    Destroy(&self.gameObject());
    self.onUpdate = nullptr;
  };
  f.Frames(1);
  // b has no Update because it was disabled before its turn came. a still gets LateUpdate, since
  // Destroy removes it only at the end of the frame.
  EXPECT_EQ(Without(journal, "FixedUpdate"), (Journal{"a:Update", "b:OnDisable", "c:Awake", "c:OnEnable",
                                                      "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));

  journal.clear();
  f.Frames(1);
  EXPECT_EQ(Without(journal, "FixedUpdate"), (Journal{"c:Start", "c:Update", "c:LateUpdate"}))
      << "a new component starts at the next frame's start step";
}

TEST(ComponentSteps, DestroyImmediateMakesHandlesGoneAtOnce) {
  EngineFixture f;
  SceneObject* object = SceneObject::Create("a");
  auto* recorder = object->AddComponent<Recorder>();
  Ref<SceneObject> objectRef(object);
  Ref<Recorder> componentRef(recorder);
  Ref<Transform> transformRef(&object->transform());
  // Unlike Destroy, this needs no frame to pass: the handles to the object, its component and its
  // transform must all read as gone on the very next line.
  DestroyImmediate(object);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(transformRef);
  f.Frames(1);
  EXPECT_EQ(objectRef.Get(), nullptr);
}

TEST(ComponentSteps, DestroyWithDelayCountsGameTime) {
  EngineFixture f;
  SceneObject* object = SceneObject::Create("a");
  Ref<SceneObject> ref(object);
  // At half speed a frame adds 1/120 s of game time, so a delay of 0.5 s takes about 60 frames
  // instead of 30.
  Time::SetTimeScale(0.5f);
  Destroy(object, 0.5f);
  f.Frames(59);  // 59/60 s real = 0.49 s game
  EXPECT_TRUE(ref);
  // Two frames rather than one: the 60th lands exactly on 0.5 s, where float rounding could go
  // either way, while the 61st is clearly past it at about 0.508 s.
  f.Frames(2);
  EXPECT_FALSE(ref);
}

// Holds references into and out of its own tree.
class Linker : public Component {
 public:
  GAME_COMPONENT_INLINE(Linker)
  Ref<SceneObject> child;
  Ref<Linker> sibling;
  Ref<SceneObject> outside;
  // References inside a container have to be remapped element by element, which the single fields
  // above would not show.
  std::vector<Ref<Transform>> list;
  int value = 0;
};

TEST(Instantiate, CopiesFieldsAndRemapsReferencesInsideTheTree) {
  EngineFixture f;
  SceneObject* outside = SceneObject::Create("outside");
  // A template is active itself but not in the hierarchy, so it can be filled with components and
  // serve as a source for copies without running.
  SceneObject* root = SceneObject::CreateTemplate("plank");
  root->SetTag("DestructibleObjects");
  root->SetLayer(8);
  SceneObject* child = SceneObject::Create("piece", &root->transform());
  child->transform().SetLocalPosition({1, 2, 0});
  auto* rootLinker = root->AddComponent<Linker>();
  auto* childLinker = child->AddComponent<Linker>();
  rootLinker->child = child;
  rootLinker->sibling = childLinker;
  rootLinker->outside = outside;
  rootLinker->list = {&child->transform(), &outside->transform()};
  rootLinker->value = 42;
  // Links now run both ways between root and child. Whichever copy is made first therefore refers
  // to one made later, so remapping has to cope with targets that do not exist yet when a field is
  // copied.
  childLinker->sibling = rootLinker;

  SceneObject* copy = Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "plank(Clone)");
  EXPECT_EQ(copy->tag(), "DestructibleObjects");
  EXPECT_EQ(copy->layer(), 8);
  EXPECT_NE(copy->GetInstanceID(), root->GetInstanceID());
  EXPECT_TRUE(copy->activeInHierarchy()) << "a template is active itself, so its copy runs";
  EXPECT_FALSE(root->activeInHierarchy());

  auto* copyLinker = copy->GetComponent<Linker>();
  ASSERT_NE(copyLinker, nullptr);
  // Has to stop the test on failure, because GetChild(0) is dereferenced on the next line.
  ASSERT_EQ(copy->transform().childCount(), 1);
  SceneObject* copyChild = &copy->transform().GetChild(0)->gameObject();
  EXPECT_EQ(copyLinker->value, 42);
  EXPECT_EQ(copyLinker->child.Get(), copyChild);
  EXPECT_EQ(copyLinker->sibling.Get(), copyChild->GetComponent<Linker>());
  EXPECT_EQ(copyChild->GetComponent<Linker>()->sibling.Get(), copyLinker);
  EXPECT_EQ(copyLinker->outside.Get(), outside) << "references out of the tree stay";
  ASSERT_EQ(copyLinker->list.size(), 2u);
  // The list mixes both cases: element 0 pointed inside the tree and must follow to the copied
  // child, element 1 pointed outside and must stay as it was.
  EXPECT_EQ(copyLinker->list[0].Get(), &copyChild->transform());
  EXPECT_EQ(copyLinker->list[1].Get(), &outside->transform());
  EXPECT_EQ(copyChild->transform().localPosition(), (Vector3{1, 2, 0}));
  // The original is untouched.
  EXPECT_EQ(rootLinker->child.Get(), child);
}

TEST(Instantiate, CopyRunsItsStepsAndComponentOverloadAnswersTheMatchingCopy) {
  Journal journal;  // outlives the engine, whose teardown still reports steps
  EngineFixture f;
  SceneObject* original = SceneObject::Create("o");
  auto* recorder = original->AddComponent<Recorder>(&journal, "o");
  // Drops the original's own Awake and OnEnable, so that what is recorded from here on comes from
  // the copy.
  journal.clear();
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  Recorder* copy = Instantiate(*recorder, &parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, recorder);
  EXPECT_EQ(&copy->gameObject().transform().parent()->gameObject(), parent);
  EXPECT_FLOAT_EQ(copy->transform().position().x, 10.0f) << "keeps local values under the parent";
  // The entries carry the label "o" because the copy took over the recorder's label and journal
  // along with its other fields. Start is missing since no frame has run.
  EXPECT_EQ(journal, (Journal{"o:Awake", "o:OnEnable"}));
}

TEST(Hierarchy, WorldValuesFollowParentsAndSetParentKeepsWorldPose) {
  EngineFixture f;
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetPosition({2, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 0, 90});
  parent->transform().SetLocalScale({2, 2, 1});
  SceneObject* child = SceneObject::Create("child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});

  // The parent's scale applies first, then its rotation, then its position: (1, 0) becomes (2, 0),
  // turns by 90 degrees to (0, 2) and moves to (2, 2). Another order would give a different point.
  const Vector3 world = child->transform().position();
  EXPECT_NEAR(world.x, 2.0f, 1e-5f);
  EXPECT_NEAR(world.y, 2.0f, 1e-5f);
  EXPECT_NEAR(child->transform().right().y, 1.0f, 1e-5f);

  // With true the world pose is kept, so the parent's 90 degree turn and doubled scale must move
  // into the child's own local values.
  child->transform().SetParent(nullptr, true);
  EXPECT_NEAR(child->transform().position().x, 2.0f, 1e-5f);
  EXPECT_NEAR(child->transform().position().y, 2.0f, 1e-5f);
  EXPECT_NEAR(child->transform().eulerAngles().z, 90.0f, 1e-3f);
  EXPECT_NEAR(child->transform().localScale().x, 2.0f, 1e-5f);

  // With false the local position (2, 2) is kept instead, and the world position jumps: scaled to
  // (4, 4), turned to (-4, 4), moved to (-2, 4).
  child->transform().SetParent(&parent->transform(), false);
  EXPECT_NEAR(child->transform().localPosition().x, 2.0f, 1e-5f) << "local values kept";
  EXPECT_NEAR(child->transform().localPosition().y, 2.0f, 1e-5f);
}

TEST(Hierarchy, EulerRoundTripsAndSetRightTurnsTheXAxis) {
  EngineFixture f;
  SceneObject* o = SceneObject::Create("o");
  const std::vector<Vector3> angles = {{0, 0, 30}, {10, 20, 30}, {0, 180, 45}, {80, 0, 300}, {-30, 0, 0}};
  // Compares what the two rotations do to a vector rather than the angles themselves, since one
  // rotation can be written as several triples: -30 degrees reads back as 330. The vector has a
  // different nonzero value on each axis, so a mixed-up axis shows.
  for (const Vector3& a : angles) {
    SCOPED_TRACE(std::to_string(a.x) + "," + std::to_string(a.y) + "," + std::to_string(a.z));
    const Quaternion q = Quaternion::Euler(a);
    const Quaternion back = Quaternion::Euler(q.eulerAngles());
    const Vector3 v{0.3f, -0.7f, 0.2f};
    const Vector3 p1 = q * v;
    const Vector3 p2 = back * v;
    EXPECT_NEAR(p1.x, p2.x, 1e-4f);
    EXPECT_NEAR(p1.y, p2.y, 1e-4f);
    EXPECT_NEAR(p1.z, p2.z, 1e-4f);
  }
  // The direction is not of unit length; only its angle counts, and (-1, 1) points at 135 degrees.
  o->transform().SetRight({-1, 1, 0});
  EXPECT_NEAR(o->transform().eulerAngles().z, 135.0f, 1e-3f);
  o->transform().SetLocalEulerAngles({0, 0, -6});
  EXPECT_NEAR(o->transform().localEulerAngles().z, 354.0f, 1e-3f) << "rotations read back in [0, 360)";
}

TEST(Hierarchy, FindsComponentsOnParentsChildrenAndScenes) {
  EngineFixture f;
  SceneObject* root = SceneObject::Create("root");
  SceneObject* mid = SceneObject::Create("mid", &root->transform());
  SceneObject* leaf = SceneObject::Create("leaf", &mid->transform());
  auto* leafRecorder = leaf->AddComponent<Recorder>();
  auto* rootLinker = root->AddComponent<Linker>();
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), leafRecorder);
  EXPECT_EQ(leaf->GetComponentInParent<Linker>(), rootLinker);
  EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());

  // Only the middle object is switched off, so the leaf is inactive through its ancestor and not
  // by its own flag. Searches must look at the whole chain.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), leafRecorder);

  int seen = 0;
  f.engine.ForEachObject([&](SceneObject&) { ++seen; });
  EXPECT_EQ(seen, 1) << "only the active root";
  // The counter is not reset: the first pass left it at 1, and this one adds root, mid and leaf,
  // which gives 4.
  f.engine.ForEachObject([&](SceneObject&) { ++seen; }, true);
  EXPECT_EQ(seen, 4);

  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr) << "its object is inactive";
  EXPECT_EQ(FindObjectOfType<Recorder>(true), leafRecorder);
  SceneObject::CreateTemplate("template")->AddComponent<Linker>();
  // Even with inactive objects included, only the root's Linker is found.
  EXPECT_EQ(FindObjectsOfType<Linker>(true).size(), 1u) << "templates are not in a loaded scene";
}

TEST(Scenes, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
  Journal journal;  // outlives the engine, whose teardown still reports steps
  EngineFixture f;
  int built = 0;
  SceneManager::RegisterScene("Main", std::vector<SceneBuildStep>{
                                          [&](Scene&) { ++built; },
                                          [&](Scene&) {
                                            ++built;
                                            SceneObject::Create("main-object")->AddComponent<Recorder>(&journal, "m");
                                          },
                                      });
  SceneObject* splash = SceneObject::Create("splash");
  splash->AddComponent<Recorder>(&journal, "s");
  SceneObject* kept = SceneObject::Create("kept");
  DontDestroyOnLoad(kept);
  Ref<SceneObject> splashRef(splash);
  Ref<SceneObject> keptRef(kept);

  // Nothing is built inside the call itself, so progress still reads 0 right after it.
  auto op = SceneManager::LoadSceneAsync("Main", true);
  ASSERT_TRUE(op);
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  f.Frames(1);
  // One of the two build steps has run. Building accounts for the first 0.9 of progress, so half
  // of it gives 0.45.
  EXPECT_NEAR(op->progress(), 0.45f, 1e-5f);
  f.Frames(5);
  EXPECT_NEAR(op->progress(), 0.9f, 1e-5f);
  EXPECT_FALSE(op->isDone());
  // Six frames have passed but each step ran just once: holding the scene must not repeat its
  // building.
  EXPECT_EQ(built, 2);
  EXPECT_TRUE(splashRef);
  // rfind with position 0 can only match at the start of the entry, which makes it a prefix test
  // for the held scene's recorder.
  for (const auto& entry : journal) EXPECT_NE(entry.rfind("m:", 0), 0u) << "nothing in the held scene runs";

  // Activation happens within the next frame: the old scene's objects are destroyed, the ones
  // marked with DontDestroyOnLoad survive, and the new scene's recorder wakes.
  op->SetAllowSceneActivation(true);
  f.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_FALSE(splashRef);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "s:OnDestroy"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "m:Awake"), journal.end());
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
}

TEST(FrameLoop, PhysicsStepsFollowGameTimeAndPauseReachesComponents) {
  Journal journal;  // outlives the engine, whose teardown still reports steps
  EngineFixture f;
  SceneObject::Create("a")->AddComponent<Recorder>(&journal, "a");
  f.Frames(60);
  // Counts afresh from the journal at each call, so clearing the journal also restarts the count.
  const auto steps = [&] { return std::count(journal.begin(), journal.end(), "a:FixedUpdate"); };
  EXPECT_EQ(steps(), 50) << "one second of game time is 50 steps of 0.02 s";
  journal.clear();
  Time::SetTimeScale(0.5f);
  f.Frames(60);
  // 60 frames at half speed are 0.5 s of game time, and 0.5 / 0.02 = 25.
  EXPECT_EQ(steps(), 25);
  Time::SetTimeScale(0.0f);
  journal.clear();
  f.Frames(10);
  EXPECT_EQ(steps(), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:Update"), 10) << "frames go on at time scale 0";
}

// Objects reused from a pool are switched off and on again, which puts them last in the frame's steps; once a
// level is built they step in the scene's order again, as new ones would, and the steps after a fresh start
// fall on the same frames whatever time was left over.
TEST(FrameLoop, StepsCanBePutBackInTheScenesOrderAndStartedAfresh) {
  Journal journal;  // outlives the engine, whose teardown still reports steps
  EngineFixture f;
  SceneObject* first = SceneObject::Create("a");
  auto* a = first->AddComponent<Recorder>(&journal, "a");
  SceneObject::Create("b")->AddComponent<Recorder>(&journal, "b");
  f.Frames(1);
  a->SetEnabled(false);
  a->SetEnabled(true);
  journal.clear();
  f.Frames(1);
  // Both filters are needed to leave the plain Update entries, which show the order in which the
  // two components are stepped.
  EXPECT_EQ(Without(Without(journal, "FixedUpdate"), "LateUpdate"), (Journal{"b:Update", "a:Update"}));

  f.engine.OrderFrameStepsByHierarchy();
  journal.clear();
  f.Frames(1);
  EXPECT_EQ(Without(Without(journal, "FixedUpdate"), "LateUpdate"), (Journal{"a:Update", "b:Update"}));

  const auto steps = [&] { return std::count(journal.begin(), journal.end(), "a:FixedUpdate"); };
  // Each pass enters the restart with a different amount of unused time. In the first, three
  // frames have run: 0.05 s less two steps leaves 0.01 s, and without the restart the next frame
  // would reach 0.0267 s and step too early.
  for (int leftover = 0; leftover < 3; ++leftover) {
    SCOPED_TRACE(leftover);
    f.Frames(leftover);
    f.engine.RestartFixedSteps();
    journal.clear();
    f.Frames(1);
    EXPECT_EQ(steps(), 0) << "a frame of 1/60 s is less than a step of 0.02 s";
    f.Frames(1);
    // The journal was not cleared in between, so this is the total over both frames: 2/60 = 0.033
    // s holds exactly one step.
    EXPECT_EQ(steps(), 1);
  }
}

TEST(FrameLoop, MainThreadQueueRunsActionsPostedFromOtherThreadsOncePerFrame) {
  EngineFixture f;
  std::vector<int> ran;
  std::thread worker([&] {
    // The loop counter is captured by value because the action runs long after the loop has moved
    // on. The vector needs no lock: the worker only posts, and the actions run later in the frame
    // on the main thread.
    for (int i = 0; i < 100; ++i) f.engine.mainThreadQueue().Post([&ran, i] { ran.push_back(i); });
  });
  // Joining first guarantees that all 100 actions are queued ahead of the one posted below and
  // before the frame runs.
  worker.join();
  f.engine.mainThreadQueue().Post([&] {
    // Posted while running: waits for the next frame.
    f.engine.mainThreadQueue().Post([&] { ran.push_back(-1); });
  });
  f.Frames(1);
  // Exactly 100 also proves that the nested action has not run yet; a queue drained until empty
  // would already have added the -1.
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  f.Frames(1);
  EXPECT_EQ(ran.back(), -1);
}

}  // namespace
}  // namespace game
