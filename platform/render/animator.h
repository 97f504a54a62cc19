#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"
#include "util/quaternion.h"
#include "util/vector.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One pose of one part at a time into the clip.
struct PoseKey {
  /// Seconds from the clip's start.
  float time = 0.0f;
  /// Local Z rotation, degrees (not wrapped, so -30 to 30 swings through 0).
  float angle = 0.0f;
  /// Local position, world units.
  Vector2 position;
  Vector2 scale{1.0f, 1.0f};
};

/// The keys of one part, found by its path below the animator's object
/// ("Torso/ArmL"; empty for the object itself).
struct PartTrack {
  std::string path;
  std::vector<PoseKey> keys;
  bool animateAngle = true;
  bool animatePosition = false;
  bool animateScale = false;
};

/// A named state: tracks of procedural poses over `length` seconds.
struct AnimationClip {
  std::string name;
  /// Seconds.
  float length = 1.0f;
  bool loop = true;
  /// Played when a clip that does not loop ends; empty holds its last pose.
  std::string next;
  std::vector<PartTrack> tracks;
};

/// Plays named states (AnimationClip) on the parts of a figure and moves
/// between them on named triggers. Keys ease in and out between each other.
/// Switching the component off freezes the pose; switching it on starts the
/// default state again with no trigger pending.
class Animator : public Component {
 public:
  GAME_COMPONENT_INLINE(Animator)

  void OnEnable() override;
  /// Starts the default state if nothing plays yet (states are usually added after AddComponent).
  void Start() override;
  void Update() override;

  /// Adds or replaces the state CLIP.name; the first state added is the default one unless set. The parts it
  /// moves are noted in the pose they have now, which Rebind puts them back in.
  void AddState(AnimationClip clip);
  /// TRIGGER moves from FROM (empty: any state) to TO, played from its start.
  void AddTransition(std::string trigger, std::string to, std::string from = {});
  /// Plays STATE from its start at once; an unknown name logs a warning and changes nothing.
  void Play(std::string_view state);
  /// Sets a trigger; it stays set until a transition takes it or it is reset.
  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  bool HasState(std::string_view state) const;
  /// Puts every animated part back in the pose it had when its first state was added, then starts the default
  /// state again from its start with no trigger pending, as switching the component on does: a figure reused for
  /// a new level stands and moves as a new one would, whatever it played before, parts the default state does
  /// not move included. Time starts to pass in the next frame, wherever in this frame's steps the call falls.
  void Rebind();

  const std::string& currentState() const { return current_; }
  /// Seconds into the current state.
  float stateTime() const { return stateTime_; }

  /// Played when the animator is switched on; empty means the first state added.
  std::string defaultState;
  /// Multiplies the passing of time.
  float speed = 1.0f;
  bool useUnscaledTime = false;

 private:
  struct Transition {
    std::string trigger;
    std::string to;
    std::string from;
  };
  /// One animated part's pose before any state moved it, found again by its path.
  struct BindPose {
    std::string path;
    Quaternion rotation;
    Vector3 position;
    Vector3 scale;
  };
  const AnimationClip* Find(std::string_view state) const;
  void ApplyPose();
  void CaptureBindPose(const AnimationClip& clip);

  std::vector<AnimationClip> states_;
  std::vector<Transition> transitions_;
  std::vector<std::string> triggers_;
  std::string current_;
  float stateTime_ = 0.0f;
  std::int64_t reboundFrame_ = -1;
  std::vector<BindPose> bindPose_;
  /// The parts of the current state's tracks, in track order.
  std::vector<Ref<Transform>> parts_;
};

}  // namespace game
