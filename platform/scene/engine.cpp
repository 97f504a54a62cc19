/*
 * Drives the scene model frame by frame and owns the scenes, the pending loads and the objects
 * waiting to be freed. Tick refreshes input and time, then walks live_, the list of components
 * with frame steps; scene loads and queued destroys wait for the frame's end. Component callbacks
 * may add, disable or destroy things while these lists are being walked, so the loops go by index,
 * removed components leave null holes, and memory goes through graveyards. inFrame_ decides
 * whether a scene switch or a release happens at once or is put off.
 */
#include "platform/scene/engine.h"

#include "platform/base/log.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace game {
namespace {
Engine* currentEngine = nullptr;
// Enough rounds for starts that create objects whose starts create more;
// a chain longer than this is a loop in game code.
constexpr int MAX_START_ROUNDS = 64;
}  // namespace

// The engine that was current is kept in previous_ and restored by the destructor, so engines must
// be destroyed in the reverse order of their creation. Reading the clock here keeps time before
// construction out of the first frame's delta.
Engine::Engine(FrameClock* clock) : clock_(clock), routines_(time_), previous_(currentEngine) {
  if (!clock_) {
    ownedClock_ = std::make_unique<SystemFrameClock>();
    clock_ = ownedClock_.get();
  }
  lastClock_ = clock_->Now();
  currentEngine = this;
  templates_ = std::make_unique<Scene>("Templates");
  dontDestroy_ = std::make_unique<Scene>("DontDestroyOnLoad");
  dontDestroy_->loaded_ = true;
  auto initial = std::make_unique<Scene>("Untitled");
  initial->loaded_ = true;
  active_ = initial.get();
  scenes_.push_back(std::move(initial));
}

// Becomes current again first, because the OnDisable and OnDestroy handlers run by UnloadScene may
// reach the engine through Current(). Routines are stopped a second time after the unloads, since
// those handlers can start new ones.
Engine::~Engine() {
  currentEngine = this;
  routines_.StopEverything();
  loads_.clear();
  for (auto& scene : scenes_) UnloadScene(*scene);
  UnloadScene(*dontDestroy_);
  // Templates never ran, so they only need their memory released.
  templates_->roots_.clear();
  routines_.StopEverything();
  graveyard_.clear();
  scenes_.clear();
  currentEngine = previous_;
}

Engine& Engine::Current() {
  assert(currentEngine && "no engine is running");
  return *currentEngine;
}

Engine* Engine::CurrentOrNull() { return currentEngine; }

// Makes this engine current again on each frame, so engines can be ticked in turn. Loads come
// before RunDestroys, so what a scene switch puts in the graveyard is freed in the same frame;
// CompactLive comes last, when no pass holds an index into live_.
void Engine::Tick() {
  currentEngine = this;
  // Between frames, so that no step loop runs over the list while it is sorted.
  if (reorderLive_) OrderLiveByHierarchy();
  inFrame_ = true;
  // Input and app events.
  pointer_.BeginFrame();
  events_ = PlatformEvents{};
  if (input_) input_->Poll(events_);
  for (const PointerEvent& e : events_.pointer) pointer_.Apply(e);
  // Only the position is copied: a covered pointer still moves, while its press, held and release
  // flags stay false.
  coveredPointer_.position = pointer_.position;
  if (events_.quitRequested) quitRequested_ = true;
  if (events_.pauseChanged && events_.paused != paused_) SetPaused(events_.paused);

  UpdateTime();
  RunFixedSteps();
  RunStarts();
  ForEachLive(&Component::Update);
  routines_.Tick();
  if (tweens_) tweens_->Tick(time_.deltaTime, time_.unscaledDeltaTime);
  ForEachLive(&Component::LateUpdate);
  if (renderer_) renderer_->Render();
  routines_.TickEndOfFrame();
  queue_.RunPending();
  AdvanceLoads();
  RunDestroys();
  CompactLive();
  inFrame_ = false;
}

// A quit requested earlier means no frame runs at all. The clock given here is advanced but not
// installed, so it must be the one the engine was built with for DT to count.
void Engine::RunFrames(int frames, ManualFrameClock* clock, double dt) {
  for (int i = 0; i < frames && !quitRequested_; ++i) {
    if (clock) clock->Advance(dt);
    Tick();
  }
}

// Real time counts in full, but the frame deltas are capped. With a maximumDeltaTime of 0.1 and a
// timeScale of 0.5, a 2 s stall adds 2 to realtimeSinceStartup, 0.1 to unscaledTime and 0.05 to
// time. A clock that goes backwards counts as no time passed.
void Engine::UpdateTime() {
  const double now = clock_->Now();
  const double real = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  const float capped = static_cast<float>(std::min(real, static_cast<double>(time_.maximumDeltaTime)));
  time_.realtimeSinceStartup += real;
  time_.unscaledDeltaTime = capped;
  time_.deltaTime = capped * time_.timeScale;
  time_.unscaledTime += capped;
  time_.time += time_.deltaTime;
  ++time_.frameCount;
}

// The remainder carries over between frames. With a 0.02 s step, a 0.05 s frame runs two steps and
// leaves 0.01; the next 0.05 s frame then has 0.06 and runs three. With timeScale at 0 nothing
// accumulates.
void Engine::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  // The small slack keeps 1/60 s frames from dropping a 0.02 s step to rounding.
  while (fixedAccumulator_ >= step - 1e-7) {
    fixedAccumulator_ -= step;
    time_.inFixedTimeStep = true;
    ForEachLive(&Component::FixedUpdate);
    if (physics_) physics_->Step(time_.fixedDeltaTime);
    time_.fixedTime += step;
    time_.inFixedTimeStep = false;
  }
}

// The list is swapped out before each round, so a Start that brings new components live fills a
// fresh list instead of growing the one being walked. Whatever is left after the last round stays
// queued for the next frame.
void Engine::RunStarts() {
  for (int round = 0; round < MAX_START_ROUNDS && !pendingStart_.empty(); ++round) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (const Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      // Disabled before it started: it starts when it is enabled again.
      if (!c || c->started_ || !c->live_) continue;
      // Set before the call, so a component that switches itself off and on inside Start is not
      // queued for a second one. It also makes a duplicate entry, left by toggling before the
      // first Start, harmless.
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::ForEachLive(void (Component::*step)()) {
  // Components that become live during the pass wait for the next one.
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c && c->started_) (c->*step)();
  }
}

// Closes the holes and renumbers the slots: A, null, B becomes A, B, and B's liveSlot_ goes from 2
// to 1. A stale slot would make SetComponentLive clear another component's entry.
void Engine::CompactLive() {
  if (liveHoles_ == 0) return;
  std::erase(live_, nullptr);
  for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = static_cast<int>(i);
  liveHoles_ = 0;
}

// Each component is ranked by its place in a depth-first walk that includes inactive objects. One
// not found there gets rank.size(), above every real rank, and the stable sort keeps such ties in
// their old order.
void Engine::OrderLiveByHierarchy() {
  reorderLive_ = false;
  CompactLive();
  std::unordered_map<const Component*, std::size_t> rank;
  rank.reserve(live_.size());
  ForEachObject(
      [&rank](SceneObject& o) {
        for (const auto& c : o.components()) rank.emplace(c.get(), rank.size());
      },
      true);
  // Components outside the loaded scenes keep their order, after the others.
  auto rankOf = [&rank](const Component* c) {
    const auto it = rank.find(c);
    return it == rank.end() ? rank.size() : it->second;
  };
  std::stable_sort(live_.begin(), live_.end(),
                   [&rankOf](const Component* a, const Component* b) { return rankOf(a) < rankOf(b); });
  for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = static_cast<int>(i);
}

std::size_t Engine::liveComponentCount() const { return live_.size() - liveHoles_; }

// Goes through live_, so a component whose runsFrameSteps() is false is not called, while one that
// has not started yet is.
void Engine::SetPaused(bool paused) {
  paused_ = paused;
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (Component* c = live_[i]) c->OnApplicationPause(paused);
  }
}

void Engine::OnComponentAttached(Component& c) {
  SceneObject& owner = *c.owner_;
  if (!owner.activeInHierarchy()) return;
  c.awoken_ = true;
  c.Awake();
  // Checked again because Awake may have disabled or destroyed the component, deactivated its
  // object, or already made it live.
  if (c.enabled_ && !c.live_ && !c.destroyed_ && owner.activeInHierarchy()) SetComponentLive(c, true);
}

// live_ on the component changes before any callback, so a nested call asking for the same state
// returns at once. Components without frame steps also go live, with Start and OnEnable, but keep
// a negative liveSlot_.
void Engine::SetComponentLive(Component& c, bool live) {
  if (c.live_ == live) return;
  c.live_ = live;
  if (live) {
    if (c.runsFrameSteps()) {
      c.liveSlot_ = static_cast<int>(live_.size());
      live_.push_back(&c);
    }
    if (!c.started_) pendingStart_.emplace_back(&c);
    c.OnEnable();
  } else {
    if (c.liveSlot_ >= 0) {
      // Leaves a hole rather than erasing, because a pass may be walking the list and the later
      // components' slots must stay valid.
      live_[static_cast<std::size_t>(c.liveSlot_)] = nullptr;
      c.liveSlot_ = -1;
      ++liveHoles_;
    }
    routines_.StopAll(&c);
    c.OnDisable();
  }
}

// Holds the life token instead of the pointer, so an object that dies before its time is skipped.
// A delay of 2.5 at game time 10 falls due in the first frame that reaches 12.5; negative delays
// count as zero.
void Engine::QueueDestroy(Object* object, float delay) {
  PendingDestroy pending;
  pending.token = detail::TokenOf(*object);
  pending.isObject = dynamic_cast<SceneObject*>(object) != nullptr;
  pending.at = time_.time + std::max(0.0f, delay);
  pendingDestroy_.push_back(std::move(pending));
}

void Engine::RunDestroys() {
  // Destroys requested by OnDestroy handlers run in this same pass.
  for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
    PendingDestroy& pending = pendingDestroy_[i];
    if (pending.at > time_.time) continue;
    Object* object = pending.token ? pending.token->object : nullptr;
    // An empty token marks the entry as handled for the erase after the loop. The entry must not
    // be used once a destroy call has run, since handlers may queue more and move the vector's
    // storage.
    pending.token.reset();
    if (!object) continue;
    if (pending.isObject) {
      DestroyObjectNow(*static_cast<SceneObject*>(object));
    } else {
      DestroyComponentNow(*static_cast<Component*>(object));
    }
  }
  std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.token; });
  // Objects and components are freed before the retired scenes, which they may still refer to.
  graveyard_.clear();
  graveyardComponents_.clear();
  retiredScenes_.clear();
}

namespace {
void DisableTree(detail::EngineLifecycle& engine, SceneObject& object) {
  for (const auto& c : object.components()) {
    if (c->isActiveAndEnabled()) engine.SetComponentLive(*c, false);
  }
  for (std::size_t i = 0; i < object.children().size(); ++i) DisableTree(engine, *object.children()[i]);
}
}  // namespace

// The order matters: DisableTree needs the objects still active to find what to disable, and
// handles are released only after the OnDestroy calls, so handlers can still use them. The
// destroying_ flag turns a repeated call from a handler into a no-op.
void Engine::DestroyObjectNow(SceneObject& object) {
  if (object.destroying_) return;
  object.destroying_ = true;
  // OnDisable for the whole subtree first, then OnDestroy, as the steps promise.
  DisableTree(*this, object);
  DestroyTreeCallbacks(object);

  // Detach now so the object is gone from every walk; memory is released at
  // the end of the frame, because the caller may be one of its components.
  std::unique_ptr<SceneObject> holder;
  if (SceneObject* parent = object.parent_) {
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [&](const auto& c) { return c.get() == &object; });
    if (it != parent->children_.end()) {
      holder = std::move(*it);
      parent->children_.erase(it);
    }
    object.parent_ = nullptr;
  } else {
    holder = DetachRoot(object);
  }
  ReleaseTree(object);
  if (holder) {
    if (inFrame_) {
      graveyard_.push_back(std::move(holder));
    } else {
      holder.reset();
    }
  }
}

// Marks each object before its handlers run, parents before children. A component that never woke
// gets no OnDestroy. Routines are stopped here too, because OnDisable may have started some.
void Engine::DestroyTreeCallbacks(SceneObject& object) {
  object.destroying_ = true;
  object.activeInHierarchy_ = false;
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.destroyed_) continue;
    c.destroyed_ = true;
    routines_.StopAll(&c);
    if (c.awoken_) c.OnDestroy();
  }
  for (std::size_t i = 0; i < object.children_.size(); ++i) DestroyTreeCallbacks(*object.children_[i]);
}

void Engine::ReleaseTree(SceneObject& object) {
  for (auto& c : object.components_) c->ReleaseLife();
  for (auto& child : object.children_) ReleaseTree(*child);
  object.ReleaseLife();
}

// destroyed_ is set before OnDestroy, so a handler that destroys its own component again does
// nothing. Outside a frame the component is freed on return; inside one it waits in the graveyard.
void Engine::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  SceneObject& owner = *c.owner_;
  if (&c == &owner.transform()) {
    Log::Error("a Transform cannot be destroyed; destroy its object instead: " + owner.name());
    return;
  }
  if (c.live_) SetComponentLive(c, false);
  c.destroyed_ = true;
  routines_.StopAll(&c);
  if (c.awoken_) c.OnDestroy();
  c.ReleaseLife();
  auto it =
      std::find_if(owner.components_.begin(), owner.components_.end(), [&](const auto& p) { return p.get() == &c; });
  if (it == owner.components_.end()) return;
  std::unique_ptr<Component> holder = std::move(*it);
  owner.components_.erase(it);
  if (inFrame_) {
    graveyardComponents_.push_back(std::move(holder));
  }
}

void Engine::AttachRoot(Scene& scene, std::unique_ptr<SceneObject> object) {
  object->parent_ = nullptr;
  object->SetSceneRecursive(&scene);
  scene.roots_.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Engine::DetachRoot(SceneObject& object) {
  Scene* scene = object.scene_;
  if (!scene) return nullptr;
  auto it = std::find_if(scene->roots_.begin(), scene->roots_.end(), [&](const auto& r) { return r.get() == &object; });
  if (it == scene->roots_.end()) return nullptr;
  std::unique_ptr<SceneObject> holder = std::move(*it);
  scene->roots_.erase(it);
  return holder;
}

// Scenes.

void Engine::RegisterScene(const std::string& name, std::vector<SceneBuildStep> steps) {
  builders_[name] = std::move(steps);
}

// Objects made by a build step land in the scene under construction, because BuildStep sets
// building_ around the call.
Scene& Engine::creationScene() { return building_ ? *building_ : *active_; }

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  out.push_back(dontDestroy_.get());
  return out;
}

namespace {
// An inactive object hides its whole subtree unless inactive ones are asked for.
void VisitTree(SceneObject& object, const std::function<void(SceneObject&)>& visit, bool includeInactive) {
  if (!includeInactive && !object.activeInHierarchy()) return;
  visit(object);
  for (std::size_t i = 0; i < object.children().size(); ++i) VisitTree(*object.children()[i], visit, includeInactive);
}
}  // namespace

void Engine::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) const {
  // The scenes in the order loadedScenes() gives them, without building its list: this runs every frame.
  const auto visitScene = [&](const Scene& scene) {
    for (std::size_t i = 0; i < scene.roots().size(); ++i) VisitTree(*scene.roots()[i], visit, includeInactive);
  };
  for (std::size_t i = 0; i < scenes_.size(); ++i) visitScene(*scenes_[i]);
  visitScene(*dontDestroy_);
}

void Engine::BuildStep(Scene& scene, const SceneBuildStep& step) {
  Scene* previous = building_;
  building_ = &scene;
  step(scene);
  building_ = previous;
}

void Engine::LoadScene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Log::Error("scene not found: " + name);
    return;
  }
  if (inFrame_) {
    // Inside a frame the switch waits for its end, so the caller's scene is
    // not torn down under it.
    PendingLoad load;
    load.name = name;
    load.scene = std::make_unique<Scene>(name);
    load.operation = std::make_shared<AsyncOperation>();
    load.immediate = true;
    loads_.push_back(std::move(load));
    return;
  }
  auto scene = std::make_unique<Scene>(name);
  for (const SceneBuildStep& step : it->second) BuildStep(*scene, step);
  ActivateScene(std::move(scene));
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name, bool holdActivation) {
  if (builders_.find(name) == builders_.end()) {
    Log::Error("scene not found: " + name);
    return nullptr;
  }
  PendingLoad load;
  load.name = name;
  load.scene = std::make_unique<Scene>(name);
  load.operation = std::make_shared<AsyncOperation>();
  load.operation->allowActivation_ = !holdActivation;
  auto operation = load.operation;
  loads_.push_back(std::move(load));
  return operation;
}

// Only the front load advances; later ones wait until it has been activated. With four build
// steps, progress reads 0.225 after the first and 0.9 after the fourth, and reaches 1 only once
// the scene is active. A scene without steps counts as built at once.
void Engine::AdvanceLoads() {
  if (loads_.empty()) return;
  PendingLoad& load = loads_.front();
  const std::vector<SceneBuildStep>& steps = builders_[load.name];
  if (load.immediate) {
    while (load.nextStep < steps.size()) BuildStep(*load.scene, steps[load.nextStep++]);
  } else if (load.nextStep < steps.size()) {
    // One build step per frame, so a long build shows progress.
    BuildStep(*load.scene, steps[load.nextStep++]);
  }
  const float built = steps.empty() ? 1.0f : static_cast<float>(load.nextStep) / static_cast<float>(steps.size());
  load.operation->progress_ = 0.9f * built;
  if (load.nextStep < steps.size() || !(load.immediate || load.operation->allowActivation_)) return;
  std::unique_ptr<Scene> scene = std::move(load.scene);
  std::shared_ptr<AsyncOperation> operation = load.operation;
  // Removed before activation, because handlers run by ActivateScene may queue further loads; the
  // local copy keeps the operation alive to be marked done.
  loads_.erase(loads_.begin());
  ActivateScene(std::move(scene));
  operation->progress_ = 1.0f;
  operation->done_ = true;
}

// The old scenes stay alive in the local list while their handlers run, since active_ still points
// at one of them. The new scene becomes active before its objects are refreshed, so roots they
// create go into it.
void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
  // Replace every loaded scene; the keep-across-loads scene is not among them.
  std::vector<std::unique_ptr<Scene>> old;
  old.swap(scenes_);
  for (auto& s : old) UnloadScene(*s);
  Scene* raw = scene.get();
  raw->loaded_ = true;
  scenes_.push_back(std::move(scene));
  active_ = raw;
  for (std::size_t i = 0; i < raw->roots_.size(); ++i) raw->roots_[i]->RefreshActive();
  // Objects of the old scenes may sit in the graveyard and still name their scene.
  if (inFrame_) {
    for (auto& s : old) retiredScenes_.push_back(std::move(s));
  }
}

// Each destroy takes the root out of the list, and the loop checks the list anew, so roots that
// handlers add to this scene are destroyed too.
void Engine::UnloadScene(Scene& scene) {
  routines_.StopAll(&scene);
  while (!scene.roots_.empty()) {
    SceneObject& root = *scene.roots_.back();
    DestroyObjectNow(root);
  }
  scene.loaded_ = false;
}

}  // namespace game
