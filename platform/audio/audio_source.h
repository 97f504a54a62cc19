#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

#include <memory>

namespace game {

/// Plays a clip on a channel of the audio mixer. Without an audio device (CI,
/// headless, SDL_AUDIODRIVER=dummy or a failed open) nothing is heard but the
/// source behaves the same: it reports playing for the clip's length,
/// measured in the engine's real time (time scale ignored).
class AudioSource : public Component {
 public:
  GAME_COMPONENT_INLINE(AudioSource)
  AudioSource() = default;
  /// A copy shares the clip and settings but is not playing.
  AudioSource(const AudioSource& other);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  /// Starts the clip from its beginning, cutting off what this source was playing.
  /// Without a clip nothing plays.
  void Play();
  void Stop();
  /// Playing and not yet past the clip's end (a looping clip plays until stopped).
  bool isPlaying() const;
  /// Seconds into the clip.
  float time() const;

  std::shared_ptr<AudioClip> clip;
  /// 0..1; changes apply to a sound already playing.
  float volume = 1.0f;
  bool loop = false;
  /// Plays on the first frame.
  bool playOnAwake = false;

 private:
  double Now() const;

  bool playing_ = false;
  double startedAt_ = 0.0;
  double pausedAt_ = -1.0;
  /// The mixer's handle of the sound this source started, or -1.
  long long voice_ = -1;
  float appliedVolume_ = -1.0f;
};

}  // namespace game
