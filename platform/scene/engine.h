#pragma once

#include "platform/base/main_thread_queue.h"
#include "platform/base/object.h"
#include "platform/scene/detail/engine_lifecycle.h"
#include "platform/scene/engine_hooks.h"
#include "platform/scene/input.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class Component;
class SceneObject;

/// The scene model and the frame loop. One engine is current at a time (the
/// game's, or a test's); the static façades (Time, Input, SceneManager, Async,
/// Destroy...) reach it through Current().
///
/// One frame, in order: input and app pause/resume; physics steps for the
/// elapsed game time (each: FixedUpdate, world step with its contacts); Start
/// of new components; Update; routines; tweens; LateUpdate; render; routines
/// waiting for the end of the frame; the main-thread queue; scene loads;
/// destruction of the objects destroyed during the frame.
class Engine final : public detail::EngineLifecycle {
 public:
  /// Becomes the current engine. CLOCK may be null: the system clock.
  explicit Engine(FrameClock* clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current engine; asserts there is one.
  static Engine& Current();
  static Engine* CurrentOrNull();

  void SetInputSource(InputSource* source) { input_ = source; }
  void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
  void SetTweens(TweenTicker* tweens) { tweens_ = tweens; }
  void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
  FrameClock& clock() { return *clock_; }

  /// Runs one frame.
  void Tick();
  /// Runs N frames, advancing a manual clock by DT before each when one is given.
  void RunFrames(int frames, ManualFrameClock* clock = nullptr, double dt = 1.0 / 60.0);
  /// Drops the game time not yet covered by a physics step, so that the steps from now on fall on the same
  /// frames as after a fresh start, whatever ran before: the first comes once a whole fixed step has passed.
  void RestartFixedSteps() { fixedAccumulator_ = 0.0; }
  /// From the next frame on, the components' frame steps run in the order of the loaded scenes' hierarchy
  /// (an object's components in their order), not in the order they were last switched on: objects reused
  /// from a pool step as new ones would. Components that start stepping later follow, as always, in the
  /// order they start.
  void OrderFrameStepsByHierarchy() { reorderLive_ = true; }
  /// Set when a quit was requested (window closed, script quit).
  bool quitRequested() const { return quitRequested_; }
  /// Ends the run after this frame; a non-zero EXITCODE says it stopped on a
  /// fault (a broken data file), which the process then reports.
  void RequestQuit(int exitCode = 0) {
    quitRequested_ = true;
    if (exitCode != 0) exitCode_ = exitCode;
  }
  int exitCode() const { return exitCode_; }

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  /// The pointer as the game reads it: while covered, nothing is pressed, held or released.
  const PointerState& pointer() const { return pointerCovered_ ? coveredPointer_ : pointer_; }
  /// The pointer as the device reports it, for whatever covers the game (a full-screen ad).
  const PointerState& rawPointer() const { return pointer_; }
  /// Covers the game's pointer, as a window over the game takes every touch; a press made
  /// under the cover and still held when it goes reaches the game as held, never as pressed.
  void SetPointerCovered(bool covered) { pointerCovered_ = covered; }
  bool pointerCovered() const { return pointerCovered_; }
  MainThreadQueue& mainThreadQueue() { return queue_; }
  RoutineScheduler& routines() { return routines_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool paused() const { return paused_; }
  /// Delivers OnApplicationPause to every active and enabled component.
  void SetPaused(bool paused);

  // Scenes.
  void RegisterScene(const std::string& name, std::vector<SceneBuildStep> steps);
  void LoadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, bool holdActivation);
  Scene* activeScene() const { return active_; }
  /// Where new root objects go: the scene being built, else the active scene.
  Scene& creationScene();
  Scene& templateStore() { return *templates_; }
  Scene& dontDestroyScene() { return *dontDestroy_; }
  std::vector<Scene*> loadedScenes() const;
  /// Every object of the loaded scenes, depth first; inactive ones when asked.
  void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive = false) const;

  /// Number of components that get per-frame steps; for tests and benchmarks.
  std::size_t liveComponentCount() const;

 private:
  // The scene model's calls into the engine; reached through detail::CurrentLifecycle().
  void OnComponentAttached(Component& component) override;
  void SetComponentLive(Component& component, bool live) override;
  void QueueDestroy(Object* object, float delay) override;
  void DestroyObjectNow(SceneObject& object) override;
  void DestroyComponentNow(Component& component) override;
  void AttachRoot(Scene& scene, std::unique_ptr<SceneObject> object) override;
  std::unique_ptr<SceneObject> DetachRoot(SceneObject& object) override;

  struct PendingLoad {
    std::string name;
    std::unique_ptr<Scene> scene;
    std::size_t nextStep = 0;
    std::shared_ptr<AsyncOperation> operation;
    /// A LoadScene made during a frame: every step at the frame's end.
    bool immediate = false;
  };
  struct PendingDestroy {
    std::shared_ptr<detail::LifeToken> token;
    bool isObject = false;
    double at = 0.0;
  };

  void UpdateTime();
  void OrderLiveByHierarchy();
  void RunFixedSteps();
  void RunStarts();
  void ForEachLive(void (Component::*step)());
  void CompactLive();
  void AdvanceLoads();
  void ActivateScene(std::unique_ptr<Scene> scene);
  void UnloadScene(Scene& scene);
  void RunDestroys();
  void BuildStep(Scene& scene, const SceneBuildStep& step);
  void DestroyTreeCallbacks(SceneObject& object);
  void ReleaseTree(SceneObject& object);

  std::unique_ptr<FrameClock> ownedClock_;
  FrameClock* clock_;
  InputSource* input_ = nullptr;
  PhysicsStepper* physics_ = nullptr;
  TweenTicker* tweens_ = nullptr;
  FrameRenderer* renderer_ = nullptr;

  TimeState time_;
  double lastClock_ = 0.0;
  double fixedAccumulator_ = 0.0;
  PointerState pointer_;
  PointerState coveredPointer_;
  bool pointerCovered_ = false;
  PlatformEvents events_;
  MainThreadQueue queue_;
  RoutineScheduler routines_;
  int targetFrameRate_ = 60;
  bool paused_ = false;
  bool quitRequested_ = false;
  int exitCode_ = 0;

  std::vector<Component*> live_;
  std::size_t liveHoles_ = 0;
  bool reorderLive_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<PendingDestroy> pendingDestroy_;
  // Destroyed during a frame: gone for every handle at once, memory released
  // at the frame's end because their code may still be on the stack.
  std::vector<std::unique_ptr<SceneObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;
  std::vector<std::unique_ptr<Scene>> retiredScenes_;
  bool inFrame_ = false;

  std::map<std::string, std::vector<SceneBuildStep>> builders_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> templates_;
  std::unique_ptr<Scene> dontDestroy_;
  Scene* building_ = nullptr;
  std::vector<PendingLoad> loads_;
  Engine* previous_ = nullptr;
};

}  // namespace game
