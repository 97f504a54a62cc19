#pragma once

#include "platform/audio/audio_clip.h"

namespace game::audio {

/// The audio device behind the sources: SDL2_mixer channels. Opening a device
/// can take a tenth of a second, so it is opened once at start-up on a thread of
/// its own (OpenDevice), never by a sound. Until it is open, and for good when no
/// device opens or none was asked for (tests, the solver, headless runs), the
/// calls below do nothing and the sources run on their own clocks: a sound asked
/// for before the device is open is not heard. Main thread only, but OpenDevice.

/// Opens the device and answers whether it is open; blocks while the system
/// looks for one. Call it once, from any one thread, while the main thread may
/// already be playing; a later call answers the first one's result.
bool OpenDevice();
/// Whether the device is open now; never opens it.
bool DeviceAvailable();
/// Closes an open device at the end of a run, from the main thread once nothing plays; it is not opened again.
void CloseDevice();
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
