#pragma once

#include "platform/base/object.h"
#include "platform/scene/engine_hooks.h"
#include "util/color.h"
#include "util/vector.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace game {

class Transform;

/// Shape of a tween's progress over one play.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine };

/// Eased progress for linear progress T in [0, 1].
float EaseValue(Ease ease, float t);

/// How a tween with several plays repeats.
enum class LoopType {
  /// Every play runs from the start value to the end value.
  Restart,
  /// Plays alternate forward and backward (the ease mirrored in time).
  Yoyo,
  /// Every play adds the start-to-end difference again: +30 degrees per play keeps turning.
  Incremental,
};

/// Ease of a new tween; sequences start Linear.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;
/// Pool sizes of a new TweenSystem.
inline constexpr int DEFAULT_TWEEN_CAPACITY = 200;
inline constexpr int DEFAULT_SEQUENCE_CAPACITY = 50;

namespace detail {
class TweenCore;
struct HandleAccess;
struct TweenId {
  std::uint32_t slot = 0;
  /// 0 never names a tween: the id of an empty handle.
  std::uint32_t generation = 0;
};
}  // namespace detail

/// A handle to a tween or sequence, cheap to copy and safe to keep: once the
/// tween has ended or been killed (or its TweenSystem is gone) the handle is
/// inert: IsActive() answers false and every call does nothing.
///
/// Setters return the handle for chaining; set delay, loops and relative mode
/// before the tween's first frame (its start values are read then).
/// Callbacks run on the main thread during TweenSystem::Tick, or inside
/// Kill/Complete; they may create, kill and complete tweens, this one included.
class Tween {
 public:
  /// An empty, inert handle.
  Tween() = default;

  /// Still playing (or waiting for its delay): not completed, not killed.
  bool IsActive() const;
  /// Seconds of one play (a sequence: its built length); 0 when inactive.
  float Duration() const;

  /// Stops the tween where it is and runs OnKill. With COMPLETE it first
  /// jumps to the end (as if its time ran out at once: OnStart if it had not
  /// started, then OnStepComplete and OnComplete) and then is killed.
  /// A tween with infinite loops "ends" at the end of its current play.
  /// A tween inside a sequence drops out of it; the sequence plays on.
  void Kill(bool complete = false);
  /// Same as Kill(true): tweens are killed once complete.
  void Complete();

  Tween& SetEase(Ease ease);
  /// LOOPS plays in all (-1: forever; 0 counts as 1). Inside a sequence
  /// infinite loops become one play.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds before the first play; start values are read when it ends.
  Tween& SetDelay(float seconds);
  /// The end value is an offset from the start value read when the tween starts.
  Tween& SetRelative(bool relative = true);
  /// Advance by real time (Time::unscaledDeltaTime), ignoring the time scale,
  /// e.g. for a pause menu at time scale 0. Ignored inside a sequence, which
  /// runs its children on its own clock.
  Tween& SetRealTime(bool realTime = true);
  /// Identity for Tweens::Kill(target); transform tweens already use their Transform.
  Tween& SetTarget(const void* target);
  /// The tween dies silently (no callbacks, no more writes) once OBJECT is
  /// destroyed. Transform tweens are linked to their Transform already; a tween
  /// with a getter and setter that reach into a component should be linked to it.
  Tween& SetLink(Ref<Object> object);

  /// Once, when the first play begins (after the delay).
  Tween& OnStart(std::function<void()> callback);
  /// After every frame's value write.
  Tween& OnUpdate(std::function<void()> callback);
  /// At the end of every play, the last one included.
  Tween& OnStepComplete(std::function<void()> callback);
  /// When the last play ends (or on Complete / Kill(true)).
  Tween& OnComplete(std::function<void()> callback);
  /// When the tween is killed, which includes the kill that follows its
  /// completion; not when it dies with its linked object or its TweenSystem.
  Tween& OnKill(std::function<void()> callback);

 protected:
  Tween(std::weak_ptr<detail::TweenCore> core, detail::TweenId id) : core_(std::move(core)), id_(id) {}
  std::shared_ptr<detail::TweenCore> Lock() const { return core_.lock(); }

  std::weak_ptr<detail::TweenCore> core_;
  detail::TweenId id_;

 private:
  friend struct detail::HandleAccess;
  friend class Sequence;
};

/// A timeline of tweens, intervals and callbacks that plays as one tween.
/// Build it completely before its first frame: once it plays, and once it is
/// inside another sequence, it refuses changes (logged). A tween added to it
/// must be fresh (created this frame, not yet played, in no other sequence);
/// set the tween's delay and loops before adding it, since its place is fixed then.
///
/// Loops: Restart rewinds every child; Yoyo plays the whole timeline backward;
/// Incremental adds each child's own start-to-end difference again on every
/// play (right when each value is driven by one child). A child runs OnStart
/// once, and OnStepComplete/OnComplete each time the sequence plays it to its
/// end going forward. Killing a sequence kills its children (each gets OnKill)
/// before its own OnKill runs.
class Sequence : public Tween {
 public:
  Sequence() = default;

  /// Adds TWEEN at the current end.
  Sequence& Append(const Tween& tween);
  /// Adds TWEEN at the start time of the item added last (Append, Insert,
  /// interval or callback), so the two run together.
  Sequence& Join(const Tween& tween);
  /// Adds TWEEN at SECONDS from the sequence's start, overlapping whatever is there.
  Sequence& Insert(float seconds, const Tween& tween);
  /// Lengthens the sequence by SECONDS of nothing.
  Sequence& AppendInterval(float seconds);
  /// Runs CALLBACK when the sequence reaches its current end (in both
  /// directions of a yoyo loop).
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float seconds, std::function<void()> callback);

  // The chaining setters again, answering the sequence. SetEase eases the
  // sequence's own clock; SetRelative does not apply to sequences.
  Sequence& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { return Chain(Tween::SetLoops(loops, type)); }
  Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
  Sequence& SetRealTime(bool realTime = true) { return Chain(Tween::SetRealTime(realTime)); }
  Sequence& SetTarget(const void* target) { return Chain(Tween::SetTarget(target)); }
  Sequence& SetLink(Ref<Object> object) { return Chain(Tween::SetLink(std::move(object))); }
  Sequence& OnStart(std::function<void()> callback) { return Chain(Tween::OnStart(std::move(callback))); }
  Sequence& OnUpdate(std::function<void()> callback) { return Chain(Tween::OnUpdate(std::move(callback))); }
  Sequence& OnStepComplete(std::function<void()> callback) { return Chain(Tween::OnStepComplete(std::move(callback))); }
  Sequence& OnComplete(std::function<void()> callback) { return Chain(Tween::OnComplete(std::move(callback))); }
  Sequence& OnKill(std::function<void()> callback) { return Chain(Tween::OnKill(std::move(callback))); }

 private:
  friend struct detail::HandleAccess;
  Sequence(std::weak_ptr<detail::TweenCore> core, detail::TweenId id) : Tween(std::move(core), id) {}
  Sequence& Chain(Tween&) { return *this; }
};

/// Owns and advances every tween: install with Engine::SetTweens. The newest
/// living TweenSystem is the current one, which the Tweens façade reaches.
/// Main thread only. Storage is pooled: in steady state neither Tick nor
/// creating and ending tweens allocates (callbacks small enough for
/// std::function's own buffer).
class TweenSystem final : public TweenTicker {
 public:
  /// Becomes the current system, with the default capacity.
  TweenSystem();
  /// Drops every tween without callbacks; the newest remaining system becomes current.
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  /// The current system, or null.
  static TweenSystem* Current();

  /// Advances every playing tween by its clock's seconds. Tweens created
  /// during this call first move on the next one.
  void Tick(float deltaTime, float unscaledDeltaTime) override;

  /// Makes room for TWEENS tweens and SEQUENCES sequences playing at once.
  /// Going past either logs one warning and the pool grows.
  void SetCapacity(int tweens, int sequences);
  /// Kills every tween whose target is TARGET (those inside sequences drop
  /// out of them); answers how many. A null target matches nothing.
  int Kill(const void* target, bool complete = false);
  int KillAll(bool complete = false);
  bool IsTweening(const void* target) const;
  /// Tweens and sequences playing at top level (not those inside sequences).
  int activeCount() const;

 private:
  friend struct detail::HandleAccess;
  std::shared_ptr<detail::TweenCore> core_;
};

/// Values that generic tweens interpolate.
template <class T>
concept TweenValue =
    std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> || std::same_as<T, Color>;

/// Creates tweens on the current TweenSystem, e.g.
///   Tweens::DOMove(transform(), target, 1.0f).SetEase(Ease::InQuad).OnComplete([] { ... });
/// Durations are in seconds. Without a current system the answer is an inert handle (logged once).
class Tweens {
 public:
  /// World position.
  static Tween DOMove(Transform& transform, Vector3 end, float duration);
  static Tween DOMoveX(Transform& transform, float end, float duration);
  static Tween DOMoveY(Transform& transform, float end, float duration);
  static Tween DOMoveZ(Transform& transform, float end, float duration);
  static Tween DOLocalMove(Transform& transform, Vector3 end, float duration);
  static Tween DOLocalMoveX(Transform& transform, float end, float duration);
  static Tween DOLocalMoveY(Transform& transform, float end, float duration);
  static Tween DOLocalMoveZ(Transform& transform, float end, float duration);
  /// Local scale.
  static Tween DOScale(Transform& transform, Vector3 end, float duration);
  /// Local scale to END on every axis.
  static Tween DOScale(Transform& transform, float end, float duration);
  /// Local Z rotation in degrees, interpolated literally from the angle read
  /// at the start (in [0, 360)) to END: 0 to 390 turns 390 degrees, 350 to 10
  /// turns back 340 (use SetRelative for "turn by").
  static Tween DOLocalRotateZ(Transform& transform, float end, float duration);

  /// Any value through a getter (read when the tween starts) and a setter
  /// (called every frame). Set a target for Kill(target), and a link when the
  /// functions reach into an object that can be destroyed.
  template <TweenValue T>
  static Tween To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                  T end, float duration) {
    return ToValue(std::move(getter), std::move(setter), end, duration);
  }
  /// A float from FROM to TO, handed to SETTER every frame (counters, custom curves).
  static Tween Float(float from, float to, float duration, std::function<void(float)> setter);
  /// Runs CALLBACK after SECONDS (game time unless SetRealTime), as a tween:
  /// Kill cancels it, Complete runs it now.
  static Tween DelayedCall(float seconds, std::function<void()> callback);
  /// An empty sequence to fill with Append, Join, Insert...
  static Sequence NewSequence();

  static int Kill(const void* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const void* target);
  static void SetCapacity(int tweens, int sequences);

 private:
  static Tween ToValue(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween ToValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                       float duration);
  static Tween ToValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                       float duration);
  static Tween ToValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
};

}  // namespace game
