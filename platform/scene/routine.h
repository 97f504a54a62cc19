#pragma once

#include "platform/scene/coroutine_support.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace game {

struct TimeState;
struct RoutineState;

/// A timed routine: a C++20 coroutine returning Routine, driven by the
/// engine's frame loop. It starts suspended and runs when handed to
/// Component::StartCoroutine or Async::Run. `co_await` another Routine runs it
/// to completion as a nested step of the same routine.
class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  // A routine that awaits another, or ends inside one, only names the next to run on its
  // entry and suspends; the scheduler's resume loop runs it. That needs no tail calls,
  // which some targets cannot make, and keeps the stack flat however deep the nesting.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle finished) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    /// The scheduler entry of the outermost routine; shared by nested ones.
    RoutineState* state = nullptr;
    /// The routine awaiting this one, when nested.
    coro::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it nested inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  void await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

enum class WaitKind { Immediate, NextFrame, GameTime, RealTime, Until, While, EndOfFrame };

/// One running routine, as the scheduler keeps it.
struct RoutineState {
  std::uint64_t id = 0;
  const void* owner = nullptr;
  Routine root;
  coro::coroutine_handle<> current;
  /// Set when the running coroutine suspended only to hand over to `current`.
  bool handedOver = false;
  WaitKind wait = WaitKind::Immediate;
  double until = 0.0;
  std::function<bool()> predicate;
  std::int64_t suspendedFrame = 0;
  bool finished = false;
  bool stopped = false;
};

/// Identifies a started routine for StopCoroutine; empty when the start was refused.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// Runs routines: the frame loop calls Tick after Update and TickEndOfFrame
/// after rendering. Owners are components (stopped when disabled or destroyed)
/// or scenes (asynchronous steps).
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const TimeState& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Runs the routine at once up to its first wait.
  RoutineHandle Start(Routine routine, const void* owner);
  void Stop(RoutineHandle handle);
  void StopAll(const void* owner);
  void StopEverything();
  bool IsRunning(RoutineHandle handle) const;
  std::size_t RunningCount() const;

  /// Resumes the routines whose wait (game time, real time, condition, next frame) is over.
  void Tick();
  /// Resumes the routines waiting for the end of this frame.
  void TickEndOfFrame();

  /// Used by the wait objects while a routine suspends.
  const TimeState& time() const { return time_; }
  bool inEndOfFrame() const { return inEndOfFrame_; }

 private:
  void Resume(RoutineState& state);
  bool Ready(const RoutineState& state) const;
  void Sweep();

  const TimeState& time_;
  std::vector<std::unique_ptr<RoutineState>> states_;
  std::uint64_t nextId_ = 1;
  int depth_ = 0;
  bool inEndOfFrame_ = false;
};

namespace detail {
RoutineScheduler& CurrentScheduler();
void Suspend(RoutineState& state, WaitKind kind, double until, std::function<bool()> predicate);
}  // namespace detail

/// Base of the wait objects: records the wait on the routine's entry.
template <WaitKind Kind>
struct WaitAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { detail::Suspend(*h.promise().state, Kind, until, std::move(predicate)); }
  void await_resume() const noexcept {}
  double until = 0.0;
  std::function<bool()> predicate;
};

/// Waits SECONDS of game time (scaled by the time scale). Resumes at the first
/// frame whose game time reaches the end, never in the frame that started it.
struct WaitForSeconds {
  explicit WaitForSeconds(float seconds) : seconds(seconds) {}
  WaitAwaiter<WaitKind::GameTime> operator co_await() const;
  float seconds;
};

/// Waits SECONDS of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
  WaitAwaiter<WaitKind::RealTime> operator co_await() const;
  float seconds;
};

/// Waits until the condition holds; tested once per frame, from the next frame on.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
  WaitAwaiter<WaitKind::Until> operator co_await() const { return {0.0, condition}; }
  std::function<bool()> condition;
};

/// Waits while the condition holds; tested once per frame, from the next frame on.
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> condition) : condition(std::move(condition)) {}
  WaitAwaiter<WaitKind::While> operator co_await() const { return {0.0, condition}; }
  std::function<bool()> condition;
};

/// Waits for the end of this frame, after rendering.
struct WaitForEndOfFrame {
  WaitAwaiter<WaitKind::EndOfFrame> operator co_await() const { return {}; }
};

/// Waits for the next frame's routine step.
struct NextFrame {
  WaitAwaiter<WaitKind::NextFrame> operator co_await() const { return {}; }
};

}  // namespace game
