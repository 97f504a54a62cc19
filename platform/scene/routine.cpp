#include "platform/scene/routine.h"

#include "platform/base/log.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <string>

namespace game {
namespace {
RoutineScheduler* activeScheduler = nullptr;
constexpr double WAIT_SLACK = 1e-6;
}  // namespace

// The scheduler that is resuming or starting a routine right now; waits
// read the clocks through it.
namespace detail {
RoutineScheduler& CurrentScheduler() { return *activeScheduler; }

void Suspend(RoutineState& state, WaitKind kind, double until, std::function<bool()> predicate) {
  state.wait = kind;
  state.until = until;
  state.predicate = std::move(predicate);
  state.suspendedFrame = activeScheduler->time().frameCount;
}
}  // namespace detail

void Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
  promise_type& promise = finished.promise();
  if (promise.continuation) {
    // Back to the routine that awaited this one.
    promise.state->current = promise.continuation;
    promise.state->handedOver = true;
    return;
  }
  promise.state->finished = true;
}

void Routine::promise_type::unhandled_exception() {
  // A failing routine is logged and ends; the rest of the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine failed: ") + e.what());
  } catch (...) {
    Log::Error("routine failed with an unknown exception");
  }
  if (state) state->finished = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  child.state->current = handle_;
  child.state->handedOver = true;
}

WaitAwaiter<WaitKind::GameTime> WaitForSeconds::operator co_await() const {
  return {detail::CurrentScheduler().time().time + seconds, nullptr};
}

WaitAwaiter<WaitKind::RealTime> WaitForSecondsRealtime::operator co_await() const {
  return {detail::CurrentScheduler().time().realtimeSinceStartup + seconds, nullptr};
}

RoutineScheduler::~RoutineScheduler() { states_.clear(); }

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner) {
  if (!routine.valid()) return {};
  auto state = std::make_unique<RoutineState>();
  state->id = nextId_++;
  state->owner = owner;
  state->root = std::move(routine);
  state->root.handle_.promise().state = state.get();
  state->current = state->root.handle_;
  RoutineState& ref = *state;
  states_.push_back(std::move(state));
  const RoutineHandle handle{ref.id};
  Resume(ref);
  Sweep();
  return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& state : states_) {
    if (state->id == handle.id) state->stopped = true;
  }
  Sweep();
}

void RoutineScheduler::StopAll(const void* owner) {
  bool any = false;
  for (auto& state : states_) {
    if (state->owner == owner && !state->stopped) {
      state->stopped = true;
      any = true;
    }
  }
  if (any) Sweep();
}

void RoutineScheduler::StopEverything() {
  for (auto& state : states_) state->stopped = true;
  Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(states_.begin(), states_.end(),
                     [&](const auto& s) { return s->id == handle.id && !s->stopped && !s->finished; });
}

std::size_t RoutineScheduler::RunningCount() const {
  return static_cast<std::size_t>(
      std::count_if(states_.begin(), states_.end(), [](const auto& s) { return !s->stopped && !s->finished; }));
}

bool RoutineScheduler::Ready(const RoutineState& state) const {
  if (state.stopped || state.finished) return false;
  // No wait resumes in the frame it began in.
  if (state.suspendedFrame >= time_.frameCount) return false;
  switch (state.wait) {
    case WaitKind::Immediate:
    case WaitKind::NextFrame:
      return true;
    // The slack absorbs the rounding of summed frame times, so thirty frames
    // of 1/60 s do end a half-second wait.
    case WaitKind::GameTime:
      return time_.time >= state.until - WAIT_SLACK;
    case WaitKind::RealTime:
      return time_.realtimeSinceStartup >= state.until - WAIT_SLACK;
    case WaitKind::Until:
      return state.predicate && state.predicate();
    case WaitKind::While:
      return !state.predicate || !state.predicate();
    case WaitKind::EndOfFrame:
      return false;
  }
  return false;
}

void RoutineScheduler::Resume(RoutineState& state) {
  RoutineScheduler* previous = activeScheduler;
  activeScheduler = this;
  ++depth_;
  state.wait = WaitKind::Immediate;
  state.predicate = nullptr;
  // Runs until the routine waits or ends, through every hand-over between nested routines.
  do {
    state.handedOver = false;
    state.current.resume();
  } while (state.handedOver);
  --depth_;
  activeScheduler = previous;
}

void RoutineScheduler::Tick() {
  // Routines started during this pass already ran up to their first wait.
  const std::size_t count = states_.size();
  for (std::size_t i = 0; i < count && i < states_.size(); ++i) {
    RoutineState& state = *states_[i];
    if (Ready(state)) Resume(state);
  }
  Sweep();
}

void RoutineScheduler::TickEndOfFrame() {
  inEndOfFrame_ = true;
  const std::size_t count = states_.size();
  for (std::size_t i = 0; i < count && i < states_.size(); ++i) {
    RoutineState& state = *states_[i];
    // Each entry is visited once, so a routine that waits for the end of the
    // frame again from here resumes at the next frame's end.
    if (state.stopped || state.finished || state.wait != WaitKind::EndOfFrame) continue;
    Resume(state);
  }
  inEndOfFrame_ = false;
  Sweep();
}

void RoutineScheduler::Sweep() {
  // Frames are destroyed only when no routine is on the stack, so a routine
  // may stop itself or its owner from inside.
  if (depth_ > 0) return;
  std::erase_if(states_, [](const auto& s) { return s->stopped || s->finished; });
}

}  // namespace game
