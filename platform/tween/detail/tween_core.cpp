/*
 * Plays tweens and sequences held in two pools of slots, each slot reused under a new generation
 * so that a stale handle finds nothing. A frame enters at Tick, which advances the roots; Goto
 * moves a record to an absolute position on its own timeline, a leaf by writing a value, a
 * sequence by moving its children through Move and Snap. Callbacks may create or kill tweens, so a
 * kill only marks records; their slots return to the pool in Flush, once no Reentry guard is held.
 * Code that calls out therefore rechecks that its record is alive.
 */
#include "platform/tween/detail/tween_core.h"

#include "platform/base/log.h"
#include "util/portable_math.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace game {

float EaseValue(Ease ease, float t) { return static_cast<float>(detail::EaseAt(ease, t)); }

namespace detail {
namespace {

// Frame times are floats summed in double; this slack keeps a 1 s tween at
// 60 fps from missing its end by a rounding error and ending a frame late.
constexpr double SLACK = 1e-6;
// A play-position before any time of a play: callbacks at 0 fire when a play
// is entered afresh (the first play, or a restart), not at a yoyo's turn.
constexpr double BEFORE_PLAY = -1.0;
// Sequences hold this many items without allocating once their slot exists.
constexpr std::size_t ITEMS_RESERVED = 8;
constexpr double PI = 3.14159265358979323846;

// Skips 0 on wrap-around (0xFFFFFFFF is followed by 1), because Find takes generation 0 for an
// empty handle.
std::uint32_t NextGeneration(std::uint32_t generation) { return generation == 0xFFFFFFFFu ? 1 : generation + 1; }

// Unused parts are zero, so Add, Sub and Mix can run over all four whatever the type.
Value4 Pack(float f) { return {{f, 0.0f, 0.0f, 0.0f}}; }
Value4 Pack(Vector2 v) { return {{v.x, v.y, 0.0f, 0.0f}}; }
Value4 Pack(Vector3 v) { return {{v.x, v.y, v.z, 0.0f}}; }
Value4 Pack(Color c) { return {{c.r, c.g, c.b, c.a}}; }

template <class T>
T Unpack(const Value4& v) {
  if constexpr (std::is_same_v<T, float>) {
    return v.v[0];
  } else if constexpr (std::is_same_v<T, Vector2>) {
    return {v.v[0], v.v[1]};
  } else if constexpr (std::is_same_v<T, Vector3>) {
    return {v.v[0], v.v[1], v.v[2]};
  } else {
    return {v.v[0], v.v[1], v.v[2], v.v[3]};
  }
}

Value4 Add(const Value4& a, const Value4& b) {
  Value4 out;
  for (int i = 0; i < 4; ++i) out.v[i] = a.v[i] + b.v[i];
  return out;
}

Value4 Sub(const Value4& a, const Value4& b) {
  Value4 out;
  for (int i = 0; i < 4; ++i) out.v[i] = a.v[i] - b.v[i];
  return out;
}

// The ends are returned as stored, so a finished tween holds exactly its end value.
Value4 Mix(const Value4& a, const Value4& b, float e) {
  if (e <= 0.0f) return a;
  if (e >= 1.0f) return b;
  Value4 out;
  for (int i = 0; i < 4; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * e;
  return out;
}

// A channel added to the enum counts as a transform channel here and needs its own case in
// VisitChannel, or its tweens write nothing.
bool IsTransformChannel(Channel c) { return c != Channel::None && c != Channel::Custom; }

// Calls VISIT with what a transform channel moves: a getter and a setter of one vector of T, and
// the axis of it a single-axis channel tweens (-1: the whole vector). Each channel is listed here
// once; reading a tween's start and writing its value both go through it, and each case inlines
// to the direct calls. The setters are generic, so a const T compiles as long as none is called.
template <class T, class Visit>
void VisitChannel(Channel channel, T& t, Visit&& visit) {
  const auto position = [&] { return t.position(); };
  const auto localPosition = [&] { return t.localPosition(); };
  const auto setPosition = [&](auto v) { t.SetPosition(v); };
  const auto setLocalPosition = [&](auto v) { t.SetLocalPosition(v); };
  switch (channel) {
    case Channel::Position:
      visit(position, setPosition, -1);
      break;
    case Channel::PositionX:
      visit(position, setPosition, 0);
      break;
    case Channel::PositionY:
      visit(position, setPosition, 1);
      break;
    case Channel::PositionZ:
      visit(position, setPosition, 2);
      break;
    case Channel::LocalPosition:
      visit(localPosition, setLocalPosition, -1);
      break;
    case Channel::LocalPositionX:
      visit(localPosition, setLocalPosition, 0);
      break;
    case Channel::LocalPositionY:
      visit(localPosition, setLocalPosition, 1);
      break;
    case Channel::LocalPositionZ:
      visit(localPosition, setLocalPosition, 2);
      break;
    case Channel::LocalScale:
      visit([&] { return t.localScale(); }, [&](auto v) { t.SetLocalScale(v); }, -1);
      break;
    case Channel::LocalRotationZ:
      visit([&] { return t.localEulerAngles(); }, [&](auto v) { t.SetLocalEulerAngles(v); }, 2);
      break;
    case Channel::None:
    case Channel::Custom:
      break;
  }
}

// Any axis but 0 and 1 gives z; callers must handle -1, the whole vector, before they come here.
float& AxisOf(Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

double EaseAt(Ease ease, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0 - t);
    case Ease::InOutQuad:
      // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5 ? 2.0 * t * t : 1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t) / 2.0;
    case Ease::InOutSine:
      return -(math::Cos(PI * t) - 1.0) / 2.0;
  }
  return t;
}

// Counts how deep tween code is on the stack. Only the outermost guard flushes, so record
// references held by the frames below it stay valid while callbacks kill tweens.
class TweenCore::Reentry {
 public:
  explicit Reentry(TweenCore& core) : core_(core) { ++core_.depth_; }
  ~Reentry() {
    if (--core_.depth_ == 0) core_.Flush();
  }
  Reentry(const Reentry&) = delete;
  Reentry& operator=(const Reentry&) = delete;

 private:
  TweenCore& core_;
};

TweenCore::TweenCore() {
  tweens_.what = "tweens";
  sequences_.what = "sequences";
  SetCapacity(DEFAULT_TWEEN_CAPACITY, DEFAULT_SEQUENCE_CAPACITY);
}

// Storage.

TweenRecord& TweenCore::Rec(std::uint32_t slot) {
  Pool& pool = (slot & SEQUENCE_BIT) ? sequences_ : tweens_;
  const std::uint32_t index = slot & ~SEQUENCE_BIT;
  return pool.chunks[index / CHUNK][index % CHUNK];
}

const TweenRecord& TweenCore::Rec(std::uint32_t slot) const { return const_cast<TweenCore*>(this)->Rec(slot); }

TweenRecord* TweenCore::Find(TweenId id) {
  if (id.generation == 0) return nullptr;
  const Pool& pool = (id.slot & SEQUENCE_BIT) ? sequences_ : tweens_;
  // Bounds check for handles that come from outside; the pools never shrink, so a slot once handed
  // out stays in range.
  if ((id.slot & ~SEQUENCE_BIT) >= pool.chunks.size() * CHUNK) return nullptr;
  TweenRecord& r = Rec(id.slot);
  return r.inUse && !r.killed && r.generation == id.generation ? &r : nullptr;
}

const TweenRecord* TweenCore::Find(TweenId id) const { return const_cast<TweenCore*>(this)->Find(id); }

// Unlike Find, indexes without a bounds check: SLOT must come from a live handle or a sequence
// item. A kill changes both the flag and the generation, so either one reveals it.
bool TweenCore::Alive(std::uint32_t slot, std::uint32_t generation) const {
  const TweenRecord& r = Rec(slot);
  return r.inUse && !r.killed && r.generation == generation;
}

void TweenCore::Grow(Pool& pool) {
  const auto base = static_cast<std::uint32_t>(pool.chunks.size() * CHUNK);
  // Only the list of chunk pointers can move here. The records stay where they are, so a reference
  // to one survives a callback that creates more tweens.
  pool.chunks.push_back(std::make_unique<TweenRecord[]>(CHUNK));
  if (&pool == &sequences_) {
    for (std::uint32_t i = 0; i < CHUNK; ++i) pool.chunks.back()[i].items.reserve(ITEMS_RESERVED);
  }
  // Room for every index of the pool, so the push_back in Release never allocates.
  pool.free.reserve(pool.chunks.size() * CHUNK);
  // Lowest index at the back: taken first.
  for (std::uint32_t i = CHUNK; i-- > 0;) pool.free.push_back(base + i);
}

void TweenCore::Reserve(Pool& pool, int count) {
  while (pool.chunks.size() * CHUNK < static_cast<std::size_t>(count)) Grow(pool);
}

// Capacity is a preallocation target, not a limit: Allocate grows past it with one warning, which
// a new call here arms again. Lowering it frees no chunk.
void TweenCore::SetCapacity(int tweens, int sequences) {
  tweens_.capacity = std::max(0, tweens);
  sequences_.capacity = std::max(0, sequences);
  tweens_.warned = false;
  sequences_.warned = false;
  Reserve(tweens_, tweens_.capacity);
  Reserve(sequences_, sequences_.capacity);
  const std::size_t total = tweens_.chunks.size() * CHUNK + sequences_.chunks.size() * CHUNK;
  // A slot sits at most once in either list, so this total keeps both from allocating until a pool
  // grows.
  roots_.reserve(total);
  pendingRelease_.reserve(total);
}

TweenId TweenCore::Allocate(bool sequence) {
  Pool& pool = sequence ? sequences_ : tweens_;
  if (pool.inUse >= pool.capacity && !pool.warned) {
    pool.warned = true;
    Log::Warning(std::string("more than ") + std::to_string(pool.capacity) + " " + pool.what +
                 " at once: the tween pool grows (raise TweenSystem::SetCapacity to keep it preallocated)");
  }
  if (pool.free.empty()) Grow(pool);
  const std::uint32_t index = pool.free.back();
  pool.free.pop_back();
  ++pool.inUse;
  TweenRecord& r = pool.chunks[index / CHUNK][index % CHUNK];
  r.inUse = true;
  return {index | (sequence ? SEQUENCE_BIT : 0u), r.generation};
}

// Returns a record and, first, its children to the pools. Children never enter pendingRelease_
// themselves; this recursion is how their slots come back, including those of children killed
// earlier.
void TweenCore::Release(std::uint32_t slot) {
  TweenRecord& r = Rec(slot);
  for (const SequenceItem& item : r.items) {
    if (item.slot != NO_SLOT) Release(item.slot);
  }
  // A fresh record, keeping the generation (bumped at the kill) and the item storage.
  std::vector<SequenceItem> items = std::move(r.items);
  items.clear();
  const std::uint32_t generation = r.generation;
  // Resetting the record also destroys its callbacks and whatever they captured, which is why this
  // must wait until none of them is running.
  r = TweenRecord{};
  r.items = std::move(items);
  r.generation = generation;
  Pool& pool = (slot & SEQUENCE_BIT) ? sequences_ : tweens_;
  pool.free.push_back(slot & ~SEQUENCE_BIT);
  --pool.inUse;
}

// Must run only when no tween code holds a record reference, since Release resets records in
// place. Roots that died or moved into a sequence are dropped afterwards; the rest keep their
// order, so tweens go on updating in the order they were created.
void TweenCore::Flush() {
  while (!pendingRelease_.empty()) {
    const std::uint32_t slot = pendingRelease_.back();
    pendingRelease_.pop_back();
    Release(slot);
  }
  std::erase_if(roots_, [&](TweenId id) {
    const TweenRecord* r = Find(id);
    return !r || r->parent != NO_SLOT;
  });
}

// Creation.

TweenId TweenCore::NewTween(Channel channel, float duration) {
  const TweenId id = Allocate(false);
  TweenRecord& r = Rec(id.slot);
  r.channel = channel;
  // Zero, negative, infinite or NaN durations become 0: such a tween jumps to its end on the first
  // tick after its delay.
  r.duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0;
  roots_.push_back(id);
  return id;
}

TweenId TweenCore::CreateTransformTween(Channel channel, Transform& transform, Value4 end, float duration) {
  const TweenId id = NewTween(channel, duration);
  TweenRecord& r = Rec(id.slot);
  r.transform = &transform;
  // The plain address serves KillTarget and IsTweening as a key to compare; reading and writing go
  // through r.transform, which can tell that the object is gone.
  r.target = &transform;
  r.given = end;
  return id;
}

TweenId TweenCore::CreateCustomTween(Accessor accessor, Value4 end, float duration) {
  const TweenId id = NewTween(Channel::Custom, duration);
  TweenRecord& r = Rec(id.slot);
  r.accessor = std::move(accessor);
  r.given = end;
  return id;
}

TweenId TweenCore::CreateFloat(float from, float to, float duration, std::function<void(float)> setter) {
  const TweenId id = NewTween(Channel::Custom, duration);
  TweenRecord& r = Rec(id.slot);
  // There is no getter: fixedStart makes ReadStart keep the start given here instead of asking for
  // the current value.
  r.accessor = Access<float>{nullptr, std::move(setter)};
  r.fixedStart = true;
  r.start = Pack(from);
  r.given = Pack(to);
  return id;
}

// A tween that writes nothing: the wait is its duration and the callback its onComplete. With 0
// seconds it fires on the next tick, not inside this call.
TweenId TweenCore::CreateDelayedCall(float seconds, std::function<void()> callback) {
  const TweenId id = NewTween(Channel::None, seconds);
  TweenRecord& r = Rec(id.slot);
  r.ease = Ease::Linear;
  r.onComplete = std::move(callback);
  return id;
}

TweenId TweenCore::CreateSequence() {
  const TweenId id = Allocate(true);
  TweenRecord& r = Rec(id.slot);
  r.isSequence = true;
  r.ease = Ease::Linear;
  roots_.push_back(id);
  return id;
}

// Settings that fix a tween's place in a sequence.

void TweenCore::SetLoops(TweenId id, int loops, LoopType type) {
  TweenRecord* r = Find(id);
  if (!r) return;
  // The parent stored this tween's full length when it was added, so a later change would leave
  // the sequence's timing wrong. SetDelay refuses for the same reason.
  if (r->parent != NO_SLOT) {
    Log::Error("set a tween's loops before adding it to a sequence; the change is ignored");
    return;
  }
  // Any negative count means forever, and 0 becomes 1.
  r->loops = loops < 0 ? -1 : std::max(1, loops);
  r->loopType = type;
}

void TweenCore::SetDelay(TweenId id, float seconds) {
  TweenRecord* r = Find(id);
  if (!r) return;
  if (r->parent != NO_SLOT) {
    Log::Error("set a tween's delay before adding it to a sequence; the change is ignored");
    return;
  }
  r->delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
}

// Answers the sequence only while it can still be edited. A dead handle or a plain tween gives
// null silently; one that has begun, has used up part of its delay or sits in a parent gives null
// with an error. Move and Snap rely on this when they walk the items without expecting the list to
// change.
TweenRecord* TweenCore::EditableRoot(TweenId id, const char* action) {
  TweenRecord* s = Find(id);
  if (!s || !s->isSequence) return nullptr;
  if (s->started || s->position > 0.0 || s->parent != NO_SLOT) {
    Log::Error(std::string("cannot ") + action +
               ": a sequence is fixed once it has begun playing or sits in another sequence");
    return nullptr;
  }
  return s;
}

namespace {
void InsertItem(TweenRecord& sequence, SequenceItem item) {
  // upper_bound puts an item after those with the same start, so items that start together keep
  // the order they were added in, which is also the order they write in when playing forward.
  const auto at = std::upper_bound(sequence.items.begin(), sequence.items.end(), item.start,
                                   [](double start, const SequenceItem& i) { return start < i.start; });
  // Every inserted item, callbacks included, becomes the one a following Join lines up with.
  sequence.lastStart = item.start;
  sequence.duration = std::max(sequence.duration, item.start + item.length);
  sequence.items.insert(at, std::move(item));
}
}  // namespace

void TweenCore::AddToSequence(TweenId sequence, TweenId child, Placement placement, double at) {
  TweenRecord* s = EditableRoot(sequence, "add a tween to the sequence");
  if (!s) return;
  TweenRecord* c = Find(child);
  if (!c) {
    Log::Error("cannot add an ended or empty tween to a sequence");
    return;
  }
  // Longer cycles cannot arise either: a sequence that already sits inside another has a parent,
  // and EditableRoot refuses to add to it.
  if (child.slot == sequence.slot) {
    Log::Error("a sequence cannot contain itself");
    return;
  }
  if (c->parent != NO_SLOT || c->started || c->position > 0.0) {
    Log::Error("only a fresh tween can go into a sequence: this one has played already or sits in another sequence");
    return;
  }
  // An endless child would have infinite length and push everything appended after it out of
  // reach.
  if (c->loops < 0) {
    Log::Warning("a tween inside a sequence cannot loop forever; it plays once");
    c->loops = 1;
  }
  SequenceItem item;
  // Append A of 1 s, join B of 2 s, append C: A starts at 0, B at lastStart 0 and raises the
  // duration to 2, so C starts at 2.
  item.start = placement == Placement::Append ? s->duration
               : placement == Placement::Join ? s->lastStart
                                              : std::max(0.0, std::isfinite(at) ? at : 0.0);
  item.length = FullLength(*c);
  item.slot = child.slot;
  // The child stays in roots_ until the next Flush, so each walk over the roots must skip records
  // that have a parent.
  c->parent = sequence.slot;
  InsertItem(*s, std::move(item));
}

void TweenCore::AddInterval(TweenId sequence, double seconds) {
  TweenRecord* s = EditableRoot(sequence, "append an interval");
  if (!s) return;
  // A Join after an interval starts where the interval begins, not where it ends.
  s->lastStart = s->duration;
  if (std::isfinite(seconds) && seconds > 0.0) s->duration += seconds;
}

void TweenCore::AddCallback(TweenId sequence, double at, bool atEnd, std::function<void()> callback) {
  TweenRecord* s = EditableRoot(sequence, "add a callback");
  if (!s) return;
  SequenceItem item;
  item.start = atEnd ? s->duration : std::max(0.0, std::isfinite(at) ? at : 0.0);
  item.callback = std::move(callback);
  InsertItem(*s, std::move(item));
}

// Timeline.

double TweenCore::FullLength(const TweenRecord& r) {
  if (r.loops < 0) return std::numeric_limits<double>::infinity();
  return r.delay + r.duration * r.loops;
}

// Splits a position into the current play, the time within it and the number of plays completed.
// With delay 0.5, duration 2 and 3 loops, position 5 gives play 2 at 0.5 with 2 completed.
TweenCore::Phase TweenCore::PhaseAt(const TweenRecord& r, double position) {
  const double u = position - r.delay;
  if (u < -SLACK) return {};
  // With no duration, all plays are over as soon as the delay is; this also keeps the division
  // below from dividing by zero.
  if (r.duration <= 0.0) {
    const std::int64_t loops = std::max(1, r.loops);
    return {loops - 1, 0.0, loops};
  }
  const auto completed = static_cast<std::int64_t>(std::floor((std::max(0.0, u) + SLACK) / r.duration));
  // At the very end the last play is held at its full duration instead of a new one opening at 0:
  // position 6.5 in the example above gives play 2 at 2 with 3 completed.
  if (r.loops >= 0 && completed >= r.loops) return {r.loops - 1, r.duration, r.loops};
  return {completed, std::clamp(u - static_cast<double>(completed) * r.duration, 0.0, r.duration), completed};
}

// Maps time within one play of a sequence to a position on its children's timeline. An odd yoyo
// play runs backward: with duration 2 and linear ease, play 1 at 0.5 gives 1.5. The ease bends the
// whole timeline, not each child.
double TweenCore::PlayPosition(const TweenRecord& r, std::int64_t play, double at) {
  if (r.duration <= 0.0) return 0.0;
  double t = at / r.duration;
  if (r.loopType == LoopType::Yoyo && (play & 1)) t = 1.0 - t;
  return EaseAt(r.ease, t) * r.duration;
}

// How many times its own change a record has moved by once all its plays are done, which is what
// each repeat of an incremental parent adds. A yoyo of 2 plays ends where it began, so 0; one of 3
// plays gives 1; an incremental tween of 3 plays gives 3.
std::int64_t TweenCore::RunMultiplier(const TweenRecord& r) {
  switch (r.loopType) {
    case LoopType::Restart:
      return 1;
    case LoopType::Yoyo:
      return r.loops < 0 ? 0 : r.loops % 2;
    case LoopType::Incremental:
      return r.loops < 0 ? 1 : r.loops;
  }
  return 1;
}

// INC is the number of repeats that incremental parents have added. With start 10, change 5 and
// linear ease, an incremental tween halfway through play 2 has runs = 2, so it mixes 20 and 25 and
// gives 22.5.
Value4 TweenCore::ValueAt(const TweenRecord& r, const Phase& phase, std::int64_t inc) {
  // Without a duration the value is the end, except that a yoyo whose last play is odd lands back
  // on its start.
  double t = r.duration > 0.0 ? phase.at / r.duration : 1.0;
  if (r.loopType == LoopType::Yoyo && (phase.play & 1)) t = 1.0 - t;
  const auto e = static_cast<float>(EaseAt(r.ease, t));
  const std::int64_t runs = (r.loopType == LoopType::Incremental ? phase.play : 0) + inc * RunMultiplier(r);
  if (runs == 0) return Mix(r.start, r.end, e);
  Value4 base;
  Value4 top;
  for (int i = 0; i < 4; ++i) {
    double offset = static_cast<double>(r.change.v[i]) * static_cast<double>(runs);
    // An angle that keeps turning stays small, so it keeps its precision for hours.
    if (r.channel == Channel::LocalRotationZ) offset = std::fmod(offset, 360.0);
    base.v[i] = static_cast<float>(r.start.v[i] + offset);
    top.v[i] = base.v[i] + r.change.v[i];
  }
  return Mix(base, top, e);
}

// A lost link or transform ends the tween with a silent kill: neither onComplete nor onKill runs.
bool TweenCore::LinkLost(const TweenRecord& r) const {
  return (r.hasLink && !r.link) || (IsTransformChannel(r.channel) && !r.transform);
}

// Runs when the tween begins, not when it is created, so a tween queued behind another starts from
// the value that one left. The change is kept even for absolute ends, because incremental loops
// add it again and again.
bool TweenCore::ReadStart(TweenRecord& r) {
  if (r.channel == Channel::Custom) {
    if (!r.fixedStart) {
      std::visit(
          [&](auto& access) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(access)>, std::monostate>) {
              if (access.get) r.start = Pack(access.get());
            }
          },
          r.accessor);
    }
  } else if (r.channel != Channel::None) {
    const Transform* t = r.transform.Get();
    if (!t) return false;
    VisitChannel(r.channel, *t, [&](auto get, auto /*set*/, int axis) {
      Vector3 value = get();
      // A single axis is packed into part 0, where Write looks for it.
      r.start = axis < 0 ? Pack(value) : Pack(AxisOf(value, axis));
    });
  }
  r.end = r.relative ? Add(r.start, r.given) : r.given;
  r.change = Sub(r.end, r.start);
  return true;
}

bool TweenCore::Write(TweenRecord& r, const Value4& v) {
  if (r.channel == Channel::None) return true;
  if (r.channel == Channel::Custom) {
    std::visit(
        [&](auto& access) {
          using A = std::decay_t<decltype(access)>;
          if constexpr (!std::is_same_v<A, std::monostate>) {
            using T = std::decay_t<decltype(access.get())>;
            if (access.set) access.set(Unpack<T>(v));
          }
        },
        r.accessor);
    return true;
  }
  Transform* t = r.transform.Get();
  if (!t) return false;
  VisitChannel(r.channel, *t, [&](auto get, auto set, int axis) {
    if (axis < 0) {
      set(Unpack<Vector3>(v));
      return;
    }
    // The vector is read afresh on each write so that the other two axes keep their current
    // values; separate tweens of x and y on one transform therefore combine.
    Vector3 value = get();
    AxisOf(value, axis) = v.v[0];
    set(value);
  });
  return true;
}

bool TweenCore::Fire(std::function<void()>& callback, std::uint32_t slot, std::uint32_t generation) {
  if (callback) {
    // The function runs from a local, so a callback that assigns a new one to its own field does
    // not destroy itself while running. It is put back only if the field is still empty; until
    // then a nested Fire of the same field does nothing.
    std::function<void()> local = std::move(callback);
    callback = nullptr;
    local();
    // Records are recycled only once no tween code is on the stack, so CALLBACK still belongs to this record.
    if (!callback) callback = std::move(local);
  }
  return Alive(slot, generation);
}

bool TweenCore::Begin(std::uint32_t slot, std::uint32_t generation) {
  TweenRecord& r = Rec(slot);
  // A sequence has no value of its own; its children read their starts when their turn comes.
  if (!r.isSequence && !ReadStart(r)) {
    Kill({slot, generation}, false, true);
    return false;
  }
  // A play of no length cannot repeat forever.
  if (r.loops < 0 && r.duration <= 0.0) r.loops = 1;
  r.started = true;
  return Fire(r.onStart, slot, generation);
}

// Moves a record to POSITION on its own timeline, delay and loops included. REACHED says whether
// the parent's playhead has got to it; without it a record that has not begun only stores the
// position. Answers false once the record has died, and the caller must then stop using it.
bool TweenCore::Goto(std::uint32_t slot, double position, bool reached, std::int64_t inc, bool callbacks) {
  return Rec(slot).isSequence ? GotoSequence(slot, position, reached, inc, callbacks)
                              : GotoLeaf(slot, position, reached, inc, callbacks);
}

bool TweenCore::GotoLeaf(std::uint32_t slot, double position, bool reached, std::int64_t inc, bool callbacks) {
  TweenRecord& r = Rec(slot);
  const std::uint32_t generation = r.generation;
  if (LinkLost(r)) {
    Kill({slot, generation}, false, true);
    return false;
  }
  position = std::max(0.0, position);
  // Snaps to the exact end, because Advance decides that a tween is finished by comparing its
  // position with FullLength.
  if (position > FullLength(r) - SLACK) position = FullLength(r);
  std::int64_t completedBefore = 0;
  if (!r.started) {
    r.position = position;
    // Not begun: in its delay, or inside a sequence that has not reached it.
    if (!reached || position < r.delay - SLACK) return true;
    if (!Begin(slot, generation)) return false;
    // Begin may have cut an endless tween of no length to one play, which turns its full length
    // from infinite to finite.
    position = std::min(position, FullLength(r));
  } else {
    // A sequence calls this for its finished children on every frame. Returning without a write
    // keeps them from overwriting a later child that moves the same value.
    if (position == r.position && inc == r.lastInc) return true;
    completedBefore = PhaseAt(r, r.position).completed;
  }
  r.position = position;
  r.lastInc = inc;
  const Phase phase = PhaseAt(r, position);
  if (!Write(r, ValueAt(r, phase, inc))) {
    Kill({slot, generation}, false, true);
    return false;
  }
  if (!callbacks) return Alive(slot, generation);
  if (!Fire(r.onUpdate, slot, generation)) return false;
  // A long frame may finish several plays: going from 0.5 to 3.2 with duration 1 fires this three
  // times, though the value is written once, for the final position.
  if (r.onStepComplete) {
    for (std::int64_t c = completedBefore; c < phase.completed; ++c) {
      if (!Fire(r.onStepComplete, slot, generation)) return false;
    }
  }
  // Fires on crossing the end, not on resting there. Inside a yoyo parent a child can be taken
  // back and cross its end again.
  if (r.loops >= 0 && phase.completed == r.loops && completedBefore < r.loops) {
    return Fire(r.onComplete, slot, generation);
  }
  return true;
}

bool TweenCore::GotoSequence(std::uint32_t slot, double position, bool reached, std::int64_t inc, bool callbacks) {
  TweenRecord& r = Rec(slot);
  const std::uint32_t generation = r.generation;
  if (LinkLost(r)) {
    Kill({slot, generation}, false, true);
    return false;
  }
  position = std::max(0.0, position);
  if (position > FullLength(r) - SLACK) position = FullLength(r);
  bool fresh = false;
  // Taken before the position is overwritten; the walk below needs to know where the sequence
  // stood.
  double before = r.position;
  if (!r.started) {
    r.position = position;
    if (!reached || position < r.delay - SLACK) return true;
    if (!Begin(slot, generation)) return false;
    position = std::min(position, FullLength(r));
    fresh = true;
  } else if (position == before && inc == r.lastInc) {
    return true;
  }
  const std::int64_t runs = inc * RunMultiplier(r);
  // What the children receive as their INC: in play 2 of an incremental sequence it is 2, plus
  // what this sequence's own parents have added.
  const auto childInc = [&](std::int64_t play) { return runs + (r.loopType == LoopType::Incremental ? play : 0); };
  r.position = position;
  r.lastInc = inc;
  if (!fresh && position == before) {
    // Only the increments of an incremental parent changed: the children follow at once.
    const Phase now = PhaseAt(r, position);
    return Snap(slot, generation, PlayPosition(r, now.play, now.at), childInc(now.play));
  }
  // A fresh sequence starts from play 0 even if the first step lands several plays in, so no
  // callback of the earlier plays is missed.
  const Phase from = fresh ? Phase{} : PhaseAt(r, before);
  const Phase to = PhaseAt(r, position);
  const bool yoyo = r.loopType == LoopType::Yoyo;
  if (position >= before) {
    // Walks play by play instead of jumping to the target. With a linear yoyo of duration 1, a
    // step from 0.8 to 1.3 becomes a move from 0.8 to 1 and then one from 1 to 0.7.
    for (std::int64_t play = from.play;; ++play) {
      double begin;
      if (play == from.play) {
        begin = fresh ? BEFORE_PLAY : PlayPosition(r, play, from.at);
      } else if (yoyo) {
        // A yoyo turn continues from where the last play ended, so nothing is rewound.
        begin = PlayPosition(r, play, 0.0);
      } else {
        // A new play rewinds the children before they move on.
        if (!Snap(slot, generation, 0.0, childInc(play))) return false;
        begin = BEFORE_PLAY;
      }
      const double end = PlayPosition(r, play, play == to.play ? to.at : r.duration);
      if (!Move(slot, generation, begin, end, childInc(play), callbacks)) return false;
      if (play == to.play) break;
      if (callbacks && !Fire(r.onStepComplete, slot, generation)) return false;
    }
  } else {
    // Backward: only inside a parent that is playing a yoyo loop back.
    for (std::int64_t play = from.play;; --play) {
      double begin;
      if (play == from.play) {
        begin = PlayPosition(r, play, from.at);
      } else if (yoyo) {
        begin = PlayPosition(r, play, r.duration);
      } else {
        if (!Snap(slot, generation, r.duration, childInc(play))) return false;
        begin = r.duration;
      }
      const double end = PlayPosition(r, play, play == to.play ? to.at : 0.0);
      if (!Move(slot, generation, begin, end, childInc(play), callbacks)) return false;
      if (play == to.play) break;
    }
  }
  if (!callbacks) return true;
  if (!Fire(r.onUpdate, slot, generation)) return false;
  // The loop leaves before firing onStepComplete for the play it stops in, so the last play's is
  // fired here, ahead of onComplete.
  if (r.loops >= 0 && to.completed == r.loops && from.completed < r.loops) {
    if (!Fire(r.onStepComplete, slot, generation)) return false;
    return Fire(r.onComplete, slot, generation);
  }
  return true;
}

// Carries the children from one position of the sequence's timeline to another, firing the
// callbacks in between. Items are visited in the direction of travel, so callbacks crossed in one
// step fire in the order the playhead meets them.
bool TweenCore::Move(std::uint32_t slot, std::uint32_t generation, double from, double to, std::int64_t inc,
                     bool callbacks) {
  if (from == to) return true;
  TweenRecord& s = Rec(slot);
  const bool forward = to > from;
  // Items cannot change once the sequence plays, so the count holds.
  const std::size_t count = s.items.size();
  for (std::size_t n = 0; n < count; ++n) {
    SequenceItem& item = s.items[forward ? n : count - 1 - n];
    if (item.slot == NO_SLOT) {
      if (!callbacks || !item.callback) continue;
      // The interval is open at FROM and closed at TO, so landing on a callback fires it once: for
      // one at 1, the step 0.9 to 1.0 fires and 1.0 to 1.1 does not. The slack changes sign going
      // backward, so a yoyo that turns at 1 does not fire it again.
      const bool crossed = forward ? (from < item.start - SLACK && item.start - SLACK <= to)
                                   : (to <= item.start + SLACK && item.start + SLACK < from);
      if (!crossed) continue;
      if (!Fire(item.callback, slot, generation)) return false;
      continue;
    }
    if (Rec(item.slot).killed) continue;
    // The result is ignored on purpose: a child that died does not stop the sequence. Only the
    // sequence's own death, checked next, ends the walk.
    Goto(item.slot, std::clamp(to - item.start, 0.0, item.length), to >= item.start - SLACK, inc, callbacks);
    if (!Alive(slot, generation)) return false;
  }
  return true;
}

// Puts the children at AT without callbacks, to rewind them for a new play or to apply new
// increments. REACHED is passed as false, so a child that has not begun is not started by it.
bool TweenCore::Snap(std::uint32_t slot, std::uint32_t generation, double at, std::int64_t inc) {
  TweenRecord& s = Rec(slot);
  const std::size_t count = s.items.size();
  // Children that begin after AT first, the latest first, then the rest in
  // order: where two children write the same value, the one playing at AT
  // writes last. Children never reached stay untouched.
  for (std::size_t n = count; n-- > 0;) {
    const SequenceItem& item = s.items[n];
    if (item.slot == NO_SLOT || Rec(item.slot).killed || item.start <= at + SLACK) continue;
    Goto(item.slot, 0.0, false, inc, false);
    if (!Alive(slot, generation)) return false;
  }
  for (std::size_t n = 0; n < count; ++n) {
    const SequenceItem& item = s.items[n];
    if (item.slot == NO_SLOT || Rec(item.slot).killed || item.start > at + SLACK) continue;
    Goto(item.slot, std::clamp(at - item.start, 0.0, item.length), false, inc, false);
    if (!Alive(slot, generation)) return false;
  }
  return true;
}

// Frames and kills.

void TweenCore::Tick(float deltaTime, float unscaledDeltaTime) {
  Reentry guard(*this);
  // Tweens created during this pass wait for the next frame.
  const std::size_t count = roots_.size();
  // Walks by index and copies the id, since a callback may add roots and move the list's storage.
  // Entries are not removed meanwhile: the guard holds Flush back.
  for (std::size_t i = 0; i < count; ++i) {
    const TweenId id = roots_[i];
    const TweenRecord* r = Find(id);
    if (!r || r->parent != NO_SLOT) continue;
    // Only the root's clock choice counts; children move on the time their sequence gives them.
    Advance(id, r->realTime ? unscaledDeltaTime : deltaTime);
  }
}

void TweenCore::Advance(TweenId id, double seconds) {
  TweenRecord& r = Rec(id.slot);
  if (!Goto(id.slot, r.position + seconds, true, 0, true) || !Alive(id.slot, id.generation)) return;
  // The normal end of a tween is also a kill, so onKill follows onComplete. A record still in its
  // delay is left to wait.
  if (r.started && r.loops >= 0 && r.position >= FullLength(r)) Kill(id, false, false);
}

// With COMPLETE the tween first jumps to its end with its callbacks; one that has not begun is
// begun first, so it reads its start and fires onStart. SILENT skips both the jump and onKill.
void TweenCore::Kill(TweenId id, bool complete, bool silent) {
  TweenRecord* r = Find(id);
  if (!r) return;
  if (complete && !silent) {
    if (r->loops < 0) {
      // Forever has no end: the play in progress becomes the last one.
      const std::int64_t plays = (r->started ? PhaseAt(*r, r->position).completed : 0) + 1;
      r->loops = static_cast<int>(std::min<std::int64_t>(plays, std::numeric_limits<int>::max()));
    }
    // Passing lastInc keeps the offset gained from incremental parents. A callback during the jump
    // may kill the tween itself, and then nothing is left to do here.
    if (!Goto(id.slot, FullLength(*r), true, r->lastInc, true) || !Alive(id.slot, id.generation)) return;
  }
  // Marked dead before any onKill runs, so that a callback which kills the same handle again finds
  // nothing and cannot recurse.
  r->killed = true;
  r->generation = NextGeneration(r->generation);
  for (std::size_t i = 0; i < r->items.size(); ++i) {
    if (r->items[i].slot != NO_SLOT) KillOwned(r->items[i].slot, silent);
  }
  if (!silent) Fire(r->onKill, id.slot, r->generation);
  // A child's slot belongs to its sequence until the sequence is released.
  if (r->parent == NO_SLOT) {
    pendingRelease_.push_back(id.slot);
    // Outside any guard no caller holds a record, so the slot can go back at once; otherwise the
    // outermost guard does it.
    if (depth_ == 0) Flush();
  }
}

// Kills the children of a dying sequence without queueing their slots, which Release frees
// together with the parent's. A child killed earlier is skipped, so its onKill runs only once.
void TweenCore::KillOwned(std::uint32_t slot, bool silent) {
  TweenRecord& r = Rec(slot);
  if (r.killed) return;
  r.killed = true;
  r.generation = NextGeneration(r.generation);
  for (std::size_t i = 0; i < r.items.size(); ++i) {
    if (r.items[i].slot != NO_SLOT) KillOwned(r.items[i].slot, silent);
  }
  if (!silent) Fire(r.onKill, slot, r.generation);
}

void TweenCore::KillHandle(TweenId id, bool complete) {
  Reentry guard(*this);
  Kill(id, complete, false);
}

// Kills matching children wherever they are nested; the sequences around them play on and keep
// their timing. A matching sequence counts as one, and its children die with it uncounted.
int TweenCore::KillNested(std::uint32_t sequence, const void* target, bool complete) {
  int count = 0;
  TweenRecord& s = Rec(sequence);
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    const std::uint32_t child = s.items[i].slot;
    if (child == NO_SLOT) continue;
    TweenRecord& c = Rec(child);
    if (c.killed) continue;
    if (c.target == target) {
      Kill({child, c.generation}, complete, false);
      ++count;
    } else if (c.isSequence) {
      count += KillNested(child, target, complete);
    }
  }
  return count;
}

int TweenCore::KillTarget(const void* target, bool complete) {
  // Null must not match: it would equal the target of any record that has none.
  if (!target) return 0;
  Reentry guard(*this);
  int count = 0;
  // Kills made by callbacks may add roots; those are not this call's to kill.
  const std::size_t size = roots_.size();
  for (std::size_t i = 0; i < size; ++i) {
    const TweenId id = roots_[i];
    const TweenRecord* r = Find(id);
    if (!r || r->parent != NO_SLOT) continue;
    if (r->target == target) {
      Kill(id, complete, false);
      ++count;
    } else if (r->isSequence) {
      count += KillNested(id.slot, target, complete);
    }
  }
  return count;
}

// The count covers roots only; a sequence is one, however many children it holds. Tweens that
// callbacks create meanwhile survive.
int TweenCore::KillAll(bool complete) {
  Reentry guard(*this);
  int count = 0;
  const std::size_t size = roots_.size();
  for (std::size_t i = 0; i < size; ++i) {
    const TweenId id = roots_[i];
    const TweenRecord* r = Find(id);
    if (!r || r->parent != NO_SLOT) continue;
    Kill(id, complete, false);
    ++count;
  }
  return count;
}

// The read-only counterpart of KillNested: killed children do not count, even though their
// sequence still lists them.
bool TweenCore::Nests(const TweenRecord& sequence, const void* target) const {
  for (const SequenceItem& item : sequence.items) {
    if (item.slot == NO_SLOT) continue;
    const TweenRecord& c = Rec(item.slot);
    if (c.killed) continue;
    if (c.target == target || (c.isSequence && Nests(c, target))) return true;
  }
  return false;
}

// Also true for a tween still waiting in its delay or for its turn in a sequence; it need not have
// written anything yet.
bool TweenCore::IsTweening(const void* target) const {
  if (!target) return false;
  for (const TweenId id : roots_) {
    const TweenRecord* r = Find(id);
    if (!r || r->parent != NO_SLOT) continue;
    if (r->target == target || (r->isSequence && Nests(*r, target))) return true;
  }
  return false;
}

// Filters instead of taking the list's size, because until the next Flush roots_ may still hold
// dead tweens and ones that moved into a sequence.
int TweenCore::activeCount() const {
  int count = 0;
  for (const TweenId id : roots_) {
    const TweenRecord* r = Find(id);
    if (r && r->parent == NO_SLOT) ++count;
  }
  return count;
}

}  // namespace detail
}  // namespace game
