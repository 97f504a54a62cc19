/*
 * Connects the public handles, TweenSystem and the static façade to the pooled TweenCore that does
 * the work. A façade call takes the core of the newest living system, packs the end value into
 * four floats, lets the core create the record and wraps the returned id in a handle. Handles hold
 * the core weakly, so their calls lock it first and do nothing if it is gone or the id no longer
 * names an active tween. Plain fields are written straight into the record, while loops, delays,
 * kills and sequence building go through the core, which applies their rules. The list of living
 * systems has no lock, so creation and lookup belong on the main thread.
 */
#include "platform/tween/tween.h"

#include "platform/base/log.h"
#include "platform/scene/transform.h"
#include "platform/tween/detail/tween_core.h"

#include <algorithm>
#include <vector>

namespace game {
namespace detail {

// Friend of the public classes, through which the local helpers below reach their protected
// constructors, core and id. The shared pointer handed to a new handle is stored as a weak one, so
// keeping a handle does not keep the core alive.
struct HandleAccess {
  static Tween MakeTween(const std::shared_ptr<TweenCore>& core, TweenId id) { return Tween(core, id); }
  static Sequence MakeSequence(const std::shared_ptr<TweenCore>& core, TweenId id) { return Sequence(core, id); }
  static std::shared_ptr<TweenCore> Core(const TweenSystem& system) { return system.core_; }
  static TweenId Id(const Tween& tween) { return tween.id_; }
  static std::shared_ptr<TweenCore> Lock(const Tween& tween) { return tween.Lock(); }
};

}  // namespace detail

namespace {

using detail::Channel;
using detail::HandleAccess;
using detail::TweenCore;
using detail::TweenRecord;

// Living systems, newest last: the last one is current, whatever order they end in.
std::vector<TweenSystem*>& LiveSystems() {
  // Built on first use, so a TweenSystem constructed during static initialization finds the list
  // ready, and the list outlives that system at exit.
  static std::vector<TweenSystem*> systems;
  return systems;
}

std::shared_ptr<TweenCore> CurrentCore() {
  if (TweenSystem* system = TweenSystem::Current()) return HandleAccess::Core(*system);
  // One flag for the whole process: a later spell without a system is not logged again.
  static bool logged = false;
  if (!logged) {
    logged = true;
    Log::Error("a tween was requested with no TweenSystem running; it does nothing");
  }
  return nullptr;
}

// END is stored as given. Whether it is absolute or an offset is settled when the tween starts, so
// a SetRelative chained after creation still counts.
Tween TransformTween(Channel channel, Transform& transform, detail::Value4 end, float duration) {
  auto core = CurrentCore();
  if (!core) return {};
  return HandleAccess::MakeTween(core, core->CreateTransformTween(channel, transform, end, duration));
}

// The number goes in the first float whatever the axis; the channel alone says which axis it
// drives. DOMoveY to 5 passes {5, 0, 0, 0} with PositionY.
Tween AxisTween(Channel channel, Transform& transform, float end, float duration) {
  return TransformTween(channel, transform, {{end, 0.0f, 0.0f, 0.0f}}, duration);
}

Tween VectorTween(Channel channel, Transform& transform, Vector3 end, float duration) {
  return TransformTween(channel, transform, {{end.x, end.y, end.z, 0.0f}}, duration);
}

// T comes from the function types and also picks the Accessor alternative, which must match the
// order in which the caller packed END.
template <class T>
Tween CustomTween(std::function<T()> getter, std::function<void(T)> setter, detail::Value4 end, float duration) {
  auto core = CurrentCore();
  if (!core) return {};
  // An empty getter is reserved for Tweens::Float, whose start value is given, so it must not get
  // through here.
  if (!getter || !setter) {
    Log::Error("a tween needs both a getter and a setter; none was made");
    return {};
  }
  detail::Accessor accessor = detail::Access<T>{std::move(getter), std::move(setter)};
  return HandleAccess::MakeTween(core, core->CreateCustomTween(std::move(accessor), end, duration));
}

}  // namespace

// Handles.

bool Tween::IsActive() const {
  auto core = Lock();
  return core && core->Find(id_);
}

float Tween::Duration() const {
  auto core = Lock();
  // Null covers both a vanished core and an ended tween. The core stays in a named local because r
  // points into its pool and must not outlive it.
  const TweenRecord* r = core ? core->Find(id_) : nullptr;
  return r ? static_cast<float>(r->duration) : 0.0f;
}

void Tween::Kill(bool complete) {
  // Killing can run user callbacks. The locked pointer keeps the core alive until the call
  // returns, even if a callback destroys the TweenSystem.
  if (auto core = Lock()) core->KillHandle(id_, complete);
}

void Tween::Complete() { Kill(true); }

Tween& Tween::SetEase(Ease ease) {
  auto core = Lock();
  if (TweenRecord* r = core ? core->Find(id_) : nullptr) r->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto core = Lock()) core->SetLoops(id_, loops, type);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto core = Lock()) core->SetDelay(id_, seconds);
  return *this;
}

// Sets only the flag; the end is worked out when the tween starts. With a start of 3 and an end
// given as 2, a relative tween finishes at 5, an absolute one at 2.
Tween& Tween::SetRelative(bool relative) {
  auto core = Lock();
  if (TweenRecord* r = core ? core->Find(id_) : nullptr) r->relative = relative;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  auto core = Lock();
  if (TweenRecord* r = core ? core->Find(id_) : nullptr) r->realTime = realTime;
  return *this;
}

// Stored for comparison and not owned. It replaces the default target, so a transform tween given
// another target is no longer found by its Transform.
Tween& Tween::SetTarget(const void* target) {
  auto core = Lock();
  if (TweenRecord* r = core ? core->Find(id_) : nullptr) r->target = target;
  return *this;
}

Tween& Tween::SetLink(Ref<Object> object) {
  auto core = Lock();
  if (TweenRecord* r = core ? core->Find(id_) : nullptr) {
    // A link that is already gone ends the tween at its next frame.
    r->link = std::move(object);
    // Kept apart from the reference, so that a tween that was never linked differs from one whose
    // linked object is gone.
    r->hasLink = true;
  }
  return *this;
}

namespace {
// MEMBER selects which callback field to fill. A new callback replaces the earlier one, an empty
// one clears it, and on an inactive tween it is simply dropped. CORE may be bound to the temporary
// from Lock(), which lives until the caller's full expression ends.
Tween& SetCallback(Tween& tween, const std::shared_ptr<TweenCore>& core, detail::TweenId id,
                   std::function<void()> TweenRecord::*member, std::function<void()> callback) {
  if (TweenRecord* r = core ? core->Find(id) : nullptr) r->*member = std::move(callback);
  return tween;
}
}  // namespace

Tween& Tween::OnStart(std::function<void()> callback) {
  return SetCallback(*this, Lock(), id_, &TweenRecord::onStart, std::move(callback));
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  return SetCallback(*this, Lock(), id_, &TweenRecord::onUpdate, std::move(callback));
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  return SetCallback(*this, Lock(), id_, &TweenRecord::onStepComplete, std::move(callback));
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  return SetCallback(*this, Lock(), id_, &TweenRecord::onComplete, std::move(callback));
}

Tween& Tween::OnKill(std::function<void()> callback) {
  return SetCallback(*this, Lock(), id_, &TweenRecord::onKill, std::move(callback));
}

namespace {
// The core of SEQUENCE when TWEEN belongs to the same system; logs otherwise.
std::shared_ptr<TweenCore> SharedCore(const Tween& sequence, const Tween& tween) {
  auto core = HandleAccess::Lock(sequence);
  // Silent, like other calls on an inert handle.
  if (!core) return nullptr;
  // Slot numbers mean something only within one core, so an id from another system could name an
  // unrelated tween here. An empty handle locks to null, which differs from the live core and
  // lands in the same branch.
  if (HandleAccess::Lock(tween) != core) {
    Log::Error("cannot add a tween of another TweenSystem (or an empty handle) to a sequence");
    return nullptr;
  }
  return core;
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  if (auto core = SharedCore(*this, tween)) {
    core->AddToSequence(id_, HandleAccess::Id(tween), detail::Placement::Append, 0.0);
  }
  return *this;
}

// After Append of A (2 s) and B (1 s), B starts at 2, and a tween joined next starts at 2 as well.
// After Insert at 0.5, a join starts at 0.5.
Sequence& Sequence::Join(const Tween& tween) {
  if (auto core = SharedCore(*this, tween)) {
    core->AddToSequence(id_, HandleAccess::Id(tween), detail::Placement::Join, 0.0);
  }
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  if (auto core = SharedCore(*this, tween)) {
    core->AddToSequence(id_, HandleAccess::Id(tween), detail::Placement::Insert, seconds);
  }
  return *this;
}

// The interval counts as the item added last: in a 2 s sequence, after an interval of 1 s, Join
// places a tween at 2 and Append at 3.
Sequence& Sequence::AppendInterval(float seconds) {
  if (auto core = Lock()) core->AddInterval(id_, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  // With atEnd true the core uses the sequence's current end, and the 0.0 is only a filler.
  if (auto core = Lock()) core->AddCallback(id_, 0.0, true, std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (auto core = Lock()) core->AddCallback(id_, seconds, false, std::move(callback));
  return *this;
}

// The system.

TweenSystem::TweenSystem() : core_(std::make_shared<detail::TweenCore>()) { LiveSystems().push_back(this); }

// Removes this system wherever it stands in the list. With A, B and C living, ending B leaves C
// current, and ending C then makes A current. The core is released after this body, which turns
// the remaining handles inert.
TweenSystem::~TweenSystem() { std::erase(LiveSystems(), this); }

TweenSystem* TweenSystem::Current() { return LiveSystems().empty() ? nullptr : LiveSystems().back(); }

// The constructor sets core_ and the system cannot be copied, so the forwarding calls need no null
// check.
void TweenSystem::Tick(float deltaTime, float unscaledDeltaTime) { core_->Tick(deltaTime, unscaledDeltaTime); }

void TweenSystem::SetCapacity(int tweens, int sequences) { core_->SetCapacity(tweens, sequences); }

int TweenSystem::Kill(const void* target, bool complete) { return core_->KillTarget(target, complete); }

int TweenSystem::KillAll(bool complete) { return core_->KillAll(complete); }

bool TweenSystem::IsTweening(const void* target) const { return core_->IsTweening(target); }

int TweenSystem::activeCount() const { return core_->activeCount(); }

// The façade.

Tween Tweens::DOMove(Transform& transform, Vector3 end, float duration) {
  return VectorTween(Channel::Position, transform, end, duration);
}
Tween Tweens::DOMoveX(Transform& transform, float end, float duration) {
  return AxisTween(Channel::PositionX, transform, end, duration);
}
Tween Tweens::DOMoveY(Transform& transform, float end, float duration) {
  return AxisTween(Channel::PositionY, transform, end, duration);
}
Tween Tweens::DOMoveZ(Transform& transform, float end, float duration) {
  return AxisTween(Channel::PositionZ, transform, end, duration);
}
Tween Tweens::DOLocalMove(Transform& transform, Vector3 end, float duration) {
  return VectorTween(Channel::LocalPosition, transform, end, duration);
}
Tween Tweens::DOLocalMoveX(Transform& transform, float end, float duration) {
  return AxisTween(Channel::LocalPositionX, transform, end, duration);
}
Tween Tweens::DOLocalMoveY(Transform& transform, float end, float duration) {
  return AxisTween(Channel::LocalPositionY, transform, end, duration);
}
Tween Tweens::DOLocalMoveZ(Transform& transform, float end, float duration) {
  return AxisTween(Channel::LocalPositionZ, transform, end, duration);
}
Tween Tweens::DOScale(Transform& transform, Vector3 end, float duration) {
  return VectorTween(Channel::LocalScale, transform, end, duration);
}
// Spreads one factor over the three axes of the same channel as the vector overload: 2 becomes (2,
// 2, 2).
Tween Tweens::DOScale(Transform& transform, float end, float duration) {
  return VectorTween(Channel::LocalScale, transform, {end, end, end}, duration);
}
// END is not wrapped into [0, 360), so 390 stays 390 and gives more than a full turn from 0.
Tween Tweens::DOLocalRotateZ(Transform& transform, float end, float duration) {
  return AxisTween(Channel::LocalRotationZ, transform, end, duration);
}

// To reaches one of these four overloads by its value type; floats that the type does not use stay
// 0.
Tween Tweens::ToValue(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
  return CustomTween(std::move(getter), std::move(setter), {{end, 0.0f, 0.0f, 0.0f}}, duration);
}
Tween Tweens::ToValue(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                      float duration) {
  return CustomTween(std::move(getter), std::move(setter), {{end.x, end.y, 0.0f, 0.0f}}, duration);
}
Tween Tweens::ToValue(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration) {
  return CustomTween(std::move(getter), std::move(setter), {{end.x, end.y, end.z, 0.0f}}, duration);
}
Tween Tweens::ToValue(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration) {
  return CustomTween(std::move(getter), std::move(setter), {{end.r, end.g, end.b, end.a}}, duration);
}

// Bypasses CustomTween, which would refuse the missing getter: FROM takes the place of a value
// read at the start.
Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
  auto core = CurrentCore();
  if (!core) return {};
  if (!setter) {
    Log::Error("Tweens::Float needs a setter; no tween was made");
    return {};
  }
  return HandleAccess::MakeTween(core, core->CreateFloat(from, to, duration, std::move(setter)));
}

// Becomes a record like other tweens, but on a channel that writes nothing, so the returned handle
// can cancel, complete or link it.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
  auto core = CurrentCore();
  if (!core) return {};
  return HandleAccess::MakeTween(core, core->CreateDelayedCall(seconds, std::move(callback)));
}

Sequence Tweens::NewSequence() {
  auto core = CurrentCore();
  if (!core) return {};
  return HandleAccess::MakeSequence(core, core->CreateSequence());
}

// Reaches the current system only; tweens of older living systems are untouched. Asking Current()
// directly, not CurrentCore(), makes a call without a system answer 0 without logging.
int Tweens::Kill(const void* target, bool complete) {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
  TweenSystem* system = TweenSystem::Current();
  return system ? system->KillAll(complete) : 0;
}

bool Tweens::IsTweening(const void* target) {
  TweenSystem* system = TweenSystem::Current();
  return system && system->IsTweening(target);
}

// Without a system the request is dropped, not remembered: one created later starts with the
// default capacity.
void Tweens::SetCapacity(int tweens, int sequences) {
  if (TweenSystem* system = TweenSystem::Current()) system->SetCapacity(tweens, sequences);
}

}  // namespace game
