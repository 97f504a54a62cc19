#pragma once

#include "platform/audio/audio_clip.h"

namespace game::audio {

/// The audio device behind the sources: SDL2_mixer channels, opened on first
/// use. When no device opens, it says so once in the log and every call below
/// does nothing, so the sources run on their own clocks. Main thread only.

/// Whether a device is open (the first call tries to open one).
bool DeviceAvailable();
/// Starts CLIP at VOLUME (0..1); answers a voice handle, or -1 when nothing started.
long long StartVoice(const AudioClip& clip, bool loop, float volume);
/// Each of these ignores a voice that has ended or was replaced on its channel.
void StopVoice(long long voice);
void SetVoiceVolume(long long voice, float volume);
void PauseVoice(long long voice, bool paused);
/// Silences every voice, playing or started later, until unmuted; the voices
/// keep their own volumes. Without a device it is only remembered.
void SetMuted(bool muted);
bool Muted();

}  // namespace game::audio
