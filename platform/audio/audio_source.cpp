/*
 * Plays a clip through the mixer while keeping its own clock, so position and end are known even
 * when no voice started. Play stamps the start time, and time and isPlaying derive from it. The
 * playing flag stays set after a clip runs out, until Stop clears it.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_mixer.h"
#include "platform/scene/engine.h"

#include <cmath>

namespace game {

// Only the settings are copied, so a copy does not take over the other source's voice.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), volume(other.volume), loop(other.loop), playOnAwake(other.playOnAwake) {}

double AudioSource::Now() const {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->time().realtimeSinceStartup : 0.0;
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  playing_ = true;
  startedAt_ = Now();
  pausedAt_ = -1.0;
  appliedVolume_ = volume;
  voice_ = audio::StartVoice(*clip, loop, volume);
}

void AudioSource::Stop() {
  audio::StopVoice(voice_);
  voice_ = -1;
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || time() < clip->length();
}

float AudioSource::time() const {
  if (!playing_ || !clip) return 0.0f;
  const double now = pausedAt_ >= 0.0 ? pausedAt_ : Now();
  const double elapsed = now - startedAt_;
  // A looping clip of 2 seconds reads 1 after 5 seconds.
  if (loop && clip->length() > 0.0f) return static_cast<float>(std::fmod(elapsed, clip->length()));
  return static_cast<float>(elapsed);
}

void AudioSource::Update() {
  if (playing_ && volume != appliedVolume_) {
    audio::SetVoiceVolume(voice_, volume);
    appliedVolume_ = volume;
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnApplicationPause(bool paused) {
  if (!playing_) return;
  audio::PauseVoice(voice_, paused);
  // The pausedAt_ checks ignore repeated calls. Pausing at 10 and resuming at 25 moves the start
  // 15 seconds later.
  if (paused && pausedAt_ < 0.0) {
    pausedAt_ = Now();
  } else if (!paused && pausedAt_ >= 0.0) {
    // The time in the background does not count towards the clip.
    startedAt_ += Now() - pausedAt_;
    pausedAt_ = -1.0;
  }
}

}  // namespace game
