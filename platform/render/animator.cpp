/*
 * Poses the parts of a figure from keyed tracks and switches between clips on triggers. AddState
 * sorts a clip's keys and notes the rest pose of its parts; Play selects a clip, looks up its
 * parts and shows its first pose. Update then either takes one transition or advances stateTime_,
 * and ApplyPose samples the tracks at that time. parts_ matches the playing clip's tracks by
 * index, which is why Play fills it whenever it sets current_.
 */
#include "platform/render/animator.h"

#include "platform/base/log.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Smoothstep for t from 0 to 1: the slope is zero at both ends, so parts come to rest at each key.
// 0.25 gives 0.15625 and 0.5 stays 0.5.
float Ease(float t) { return t * t * (3.0f - 2.0f * t); }

/// The pose of KEYS at TIME, eased between the keys either side.
PoseKey Sample(const std::vector<PoseKey>& keys, float time) {
  // Needs at least one key, in time order; ApplyPose skips empty tracks and AddState sorts. These
  // two returns also ensure that the search below finds a key with another before it.
  if (time <= keys.front().time) return keys.front();
  if (time >= keys.back().time) return keys.back();
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const PoseKey& key) { return t < key.time; });
  const PoseKey& b = *after;
  const PoseKey& a = *(after - 1);
  const float span = b.time - a.time;
  const float t = span > 0 ? Ease((time - a.time) / span) : 1.0f;
  PoseKey pose;
  pose.time = time;
  // With keys of angle 0 at 0 s and 40 at 2 s, time 0.5 is a quarter of the way, eased to 0.15625,
  // so the angle is 6.25.
  pose.angle = a.angle + (b.angle - a.angle) * t;
  pose.position = Vector2::Lerp(a.position, b.position, t);
  pose.scale = Vector2::Lerp(a.scale, b.scale, t);
  return pose;
}

}  // namespace

void Animator::OnEnable() { Rebind(); }

void Animator::Rebind() {
  // Rest poses go back first, because Play below lays the default state's first pose over them.
  for (const BindPose& pose : bindPose_) {
    Transform* part = pose.path.empty() ? &transform() : transform().Find(pose.path);
    if (!part) continue;
    part->SetLocalRotation(pose.rotation);
    part->SetLocalPosition(pose.position);
    part->SetLocalScale(pose.scale);
  }
  triggers_.clear();
  reboundFrame_ = Time::frameCount();
  const std::string& start = defaultState.empty() && !states_.empty() ? states_.front().name : defaultState;
  if (!start.empty()) Play(start);
}

void Animator::Start() {
  // OnEnable usually runs before any state exists and so plays nothing; a state played since then
  // is left running.
  if (!current_.empty()) return;
  const std::string& start = defaultState.empty() && !states_.empty() ? states_.front().name : defaultState;
  if (!start.empty()) Play(start);
}

void Animator::CaptureBindPose(const AnimationClip& clip) {
  for (const PartTrack& track : clip.tracks) {
    const bool known = std::any_of(bindPose_.begin(), bindPose_.end(),
                                   [&track](const BindPose& pose) { return pose.path == track.path; });
    // The first record wins: by the time a later state names the same part, an earlier one may
    // have moved it.
    if (known) continue;
    const Transform* part = track.path.empty() ? &transform() : transform().Find(track.path);
    if (part) bindPose_.push_back({track.path, part->localRotation(), part->localPosition(), part->localScale()});
  }
}

void Animator::AddState(AnimationClip clip) {
  // States are added as the figure is made, before any of them moved it: its parts stand as they are meant to.
  CaptureBindPose(clip);
  for (PartTrack& track : clip.tracks) {
    // Sample's binary search depends on this order. Keys with equal times may end up either way
    // round.
    std::sort(track.keys.begin(), track.keys.end(), [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
  }
  for (AnimationClip& existing : states_) {
    if (existing.name == clip.name) {
      // Replacing in place keeps the state's position, so the first state stays the default.
      existing = std::move(clip);
      return;
    }
  }
  states_.push_back(std::move(clip));
}

void Animator::AddTransition(std::string trigger, std::string to, std::string from) {
  transitions_.push_back({std::move(trigger), std::move(to), std::move(from)});
}

bool Animator::HasState(std::string_view state) const { return Find(state) != nullptr; }

const AnimationClip* Animator::Find(std::string_view state) const {
  for (const AnimationClip& clip : states_) {
    if (clip.name == state) return &clip;
  }
  return nullptr;
}

void Animator::Play(std::string_view state) {
  const AnimationClip* clip = Find(state);
  if (!clip) {
    Log::Warning("animator on " + gameObject().name() + " has no state \"" + std::string(state) + "\"");
    return;
  }
  current_ = clip->name;
  stateTime_ = 0.0f;
  parts_.clear();
  for (const PartTrack& track : clip->tracks) {
    // A path that isn't found still takes an entry, since skipping it would shift later parts onto
    // the wrong tracks.
    parts_.emplace_back(track.path.empty() ? &transform() : transform().Find(track.path));
  }
  ApplyPose();
}

void Animator::SetTrigger(std::string_view trigger) {
  // A trigger is pending at most once, so setting it twice before Update causes one transition.
  if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) triggers_.emplace_back(trigger);
}

void Animator::ResetTrigger(std::string_view trigger) {
  triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), trigger), triggers_.end());
}

void Animator::Update() {
  // A figure started in this frame, before or after its own step, waits for the next one, so that it moves
  // the same whichever step of the frame started it.
  if (reboundFrame_ == Time::frameCount()) return;
  // One transition a frame, taken in the order the transitions were added.
  for (const Transition& transition : transitions_) {
    if (!transition.from.empty() && transition.from != current_) continue;
    auto pending = std::find(triggers_.begin(), triggers_.end(), transition.trigger);
    if (pending == triggers_.end()) continue;
    // Taken off before Play, so the trigger is used up even if the target state is unknown.
    triggers_.erase(pending);
    Play(transition.to);
    return;
  }
  const AnimationClip* clip = Find(current_);
  if (!clip) return;
  stateTime_ += (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed;
  if (stateTime_ >= clip->length) {
    if (clip->loop && clip->length > 0.0f) {
      // Keeps the overshoot so the loop's rhythm holds: at length 1, a time of 1.25 becomes 0.25.
      // The length test above avoids a remainder by zero.
      stateTime_ = std::fmod(stateTime_, clip->length);
    } else if (!clip->next.empty() && Find(clip->next)) {
      Play(clip->next);
      return;
    } else {
      stateTime_ = clip->length;
    }
  }
  ApplyPose();
}

void Animator::ApplyPose() {
  const AnimationClip* clip = Find(current_);
  if (!clip) return;
  for (std::size_t i = 0; i < clip->tracks.size() && i < parts_.size(); ++i) {
    const PartTrack& track = clip->tracks[i];
    Transform* part = parts_[i].Get();
    if (!part || track.keys.empty()) continue;
    const PoseKey pose = Sample(track.keys, stateTime_);
    if (track.animateAngle) part->SetLocalEulerAngles({0, 0, pose.angle});
    // Keys carry only X and Y, so the part's depth is kept.
    if (track.animatePosition) part->SetLocalPosition({pose.position.x, pose.position.y, part->localPosition().z});
    if (track.animateScale) part->SetLocalScale({pose.scale.x, pose.scale.y, part->localScale().z});
  }
}

}  // namespace game
