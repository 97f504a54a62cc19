#pragma once

#include "platform/base/object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "util/color.h"
#include "util/vector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

// The pooled timeline behind TweenSystem and the tween handles; only
// platform/tween*.cpp use it.
namespace game::detail {

inline constexpr std::uint32_t NO_SLOT = 0xFFFFFFFFu;

/// EaseValue in double, so that timeline positions keep their precision.
double EaseAt(Ease ease, double t);

/// What a tween writes.
enum class Channel : std::uint8_t {
  None,  // a delayed call
  Position,
  PositionX,
  PositionY,
  PositionZ,
  LocalPosition,
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScale,
  LocalRotationZ,
  Custom,  // through the accessor
};

/// Every tweened value as up to four floats (x y z / r g b a).
struct Value4 {
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

template <class T>
struct Access {
  /// Empty for Tweens::Float, whose start value is given.
  std::function<T()> get;
  std::function<void(T)> set;
};
using Accessor = std::variant<std::monostate, Access<float>, Access<Vector2>, Access<Vector3>, Access<Color>>;

struct SequenceItem {
  /// Seconds from the start of the sequence's play.
  double start = 0.0;
  /// The child's whole run (delay and every play); 0 for a callback.
  double length = 0.0;
  /// The child, owned by the sequence; NO_SLOT for a callback.
  std::uint32_t slot = NO_SLOT;
  std::function<void()> callback;
};

/// One tween or sequence. Records live in pooled chunks that never move, so a
/// reference stays valid while callbacks run; a killed record is recycled
/// only once no tween code is on the stack.
struct TweenRecord {
  std::uint32_t generation = 1;
  bool inUse = false;
  bool killed = false;
  bool isSequence = false;
  bool started = false;
  bool relative = false;
  bool realTime = false;
  bool hasLink = false;
  Channel channel = Channel::None;
  Ease ease = DEFAULT_EASE;
  LoopType loopType = LoopType::Restart;
  /// Plays in all; -1 forever.
  int loops = 1;
  /// The sequence that owns this record, or NO_SLOT at top level.
  std::uint32_t parent = NO_SLOT;
  double duration = 0.0;
  double delay = 0.0;
  /// Seconds into the whole run, delay included.
  double position = 0.0;
  /// Whole runs added by an incremental parent at the last write.
  std::int64_t lastInc = 0;

  /// The end value as given (an offset when relative); start, end and their
  /// difference are fixed when the tween starts.
  Value4 given;
  Value4 start;
  Value4 end;
  Value4 change;
  bool fixedStart = false;

  Ref<Transform> transform;
  Ref<Object> link;
  const void* target = nullptr;
  Accessor accessor;

  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onStepComplete;
  std::function<void()> onComplete;
  std::function<void()> onKill;

  // Sequences: items ordered by start (ties keep the order they were added).
  std::vector<SequenceItem> items;
  /// Where Join places the next tween.
  double lastStart = 0.0;
};

/// Where a tween goes in a sequence.
enum class Placement { Append, Join, Insert };

class TweenCore {
 public:
  TweenCore();
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  void Tick(float deltaTime, float unscaledDeltaTime);
  void SetCapacity(int tweens, int sequences);

  TweenId CreateTransformTween(Channel channel, Transform& transform, Value4 end, float duration);
  TweenId CreateCustomTween(Accessor accessor, Value4 end, float duration);
  TweenId CreateFloat(float from, float to, float duration, std::function<void(float)> setter);
  TweenId CreateDelayedCall(float seconds, std::function<void()> callback);
  TweenId CreateSequence();

  /// The record while the tween is active, else null.
  TweenRecord* Find(TweenId id);
  const TweenRecord* Find(TweenId id) const;

  void KillHandle(TweenId id, bool complete);
  int KillTarget(const void* target, bool complete);
  int KillAll(bool complete);
  bool IsTweening(const void* target) const;
  int activeCount() const;

  void SetLoops(TweenId id, int loops, LoopType type);
  void SetDelay(TweenId id, float seconds);
  void AddToSequence(TweenId sequence, TweenId child, Placement placement, double at);
  void AddInterval(TweenId sequence, double seconds);
  void AddCallback(TweenId sequence, double at, bool atEnd, std::function<void()> callback);

 private:
  static constexpr std::uint32_t CHUNK = 64;
  static constexpr std::uint32_t SEQUENCE_BIT = 0x80000000u;

  struct Pool {
    std::vector<std::unique_ptr<TweenRecord[]>> chunks;
    /// Free indices; the next one taken is at the back.
    std::vector<std::uint32_t> free;
    int capacity = 0;
    int inUse = 0;
    bool warned = false;
    const char* what = "";
  };
  struct Phase {
    /// The play in progress (the last one once complete).
    std::int64_t play = 0;
    /// Seconds into that play.
    double at = 0.0;
    std::int64_t completed = 0;
  };
  /// Depth of tween code on the stack; records are recycled when it is 0.
  class Reentry;

  TweenRecord& Rec(std::uint32_t slot);
  const TweenRecord& Rec(std::uint32_t slot) const;
  bool Alive(std::uint32_t slot, std::uint32_t generation) const;
  TweenId Allocate(bool sequence);
  TweenId NewTween(Channel channel, float duration);
  void Grow(Pool& pool);
  void Reserve(Pool& pool, int count);
  void Release(std::uint32_t slot);
  void Flush();
  TweenRecord* EditableRoot(TweenId id, const char* action);

  /// Runs CALLBACK from a local copy, so that it may replace itself or end its
  /// tween; answers whether the tween SLOT/GENERATION is still active.
  bool Fire(std::function<void()>& callback, std::uint32_t slot, std::uint32_t generation);
  bool Goto(std::uint32_t slot, double position, bool reached, std::int64_t inc, bool callbacks);
  bool Begin(std::uint32_t slot, std::uint32_t generation);
  bool GotoLeaf(std::uint32_t slot, double position, bool reached, std::int64_t inc, bool callbacks);
  bool GotoSequence(std::uint32_t slot, double position, bool reached, std::int64_t inc, bool callbacks);
  bool Move(std::uint32_t slot, std::uint32_t generation, double from, double to, std::int64_t inc, bool callbacks);
  bool Snap(std::uint32_t slot, std::uint32_t generation, double at, std::int64_t inc);
  void Advance(TweenId id, double seconds);
  void Kill(TweenId id, bool complete, bool silent);
  void KillOwned(std::uint32_t slot, bool silent);
  int KillNested(std::uint32_t sequence, const void* target, bool complete);
  bool Nests(const TweenRecord& sequence, const void* target) const;
  bool ReadStart(TweenRecord& r);
  bool Write(TweenRecord& r, const Value4& value);
  bool LinkLost(const TweenRecord& r) const;

  static double FullLength(const TweenRecord& r);
  static Phase PhaseAt(const TweenRecord& r, double position);
  /// Eased position inside play PLAY at AT seconds, mirrored on backward yoyo plays.
  static double PlayPosition(const TweenRecord& r, std::int64_t play, double at);
  static Value4 ValueAt(const TweenRecord& r, const Phase& phase, std::int64_t inc);
  /// Whole runs of each child that one whole run of R adds (0 or 1 for a yoyo).
  static std::int64_t RunMultiplier(const TweenRecord& r);

  Pool tweens_;
  Pool sequences_;
  /// Top-level tweens in creation order; stale entries are dropped by Flush.
  std::vector<TweenId> roots_;
  std::vector<std::uint32_t> pendingRelease_;
  int depth_ = 0;
};

}  // namespace game::detail
