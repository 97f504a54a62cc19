#include "platform/audio/audio_mixer.h"

#include "platform/base/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/threading.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace game {

namespace audio {
namespace {

/// Channels are numbered below this; a voice handle is generation × CHANNEL_SLOTS + channel.
inline constexpr long long CHANNEL_SLOTS = 1 << 16;

struct Device {
  std::once_flag tried;
  /// Set last by the opening thread, once the channels and their generations are ready.
  std::atomic<bool> open{false};
  std::atomic<bool> muted{false};
  std::vector<long long> generation;
};

Device& TheDevice() {
  static Device device;
  return device;
}

// Writes the lowest byte first, as WAV requires: 0x1234 in two bytes becomes 34 12.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// The clip as a 16-bit mono WAV in memory, which the mixer converts to the device's format.
std::vector<std::uint8_t> EncodeWav(const AudioClip& clip) {
  const auto& samples = clip.samples();
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> wav;
  wav.reserve(44 + dataBytes);
  const auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
  tag("RIFF");
  PutLe(wav, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(wav, 16, 4);
  PutLe(wav, 1, 2);  // PCM
  PutLe(wav, 1, 2);  // mono
  PutLe(wav, static_cast<std::uint32_t>(clip.sampleRate()), 4);
  PutLe(wav, static_cast<std::uint32_t>(clip.sampleRate() * 2), 4);
  PutLe(wav, 2, 2);
  PutLe(wav, 16, 2);
  tag("data");
  PutLe(wav, dataBytes, 4);
  for (float s : samples) {
    const auto v = static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    PutLe(wav, static_cast<std::uint16_t>(v), 2);
  }
  return wav;
}

Mix_Chunk* ChunkOf(const AudioClip& clip) {
  std::shared_ptr<void>& copy = clip.deviceCopy();
  if (!copy) {
    const std::vector<std::uint8_t> wav = EncodeWav(clip);
    // The final 1 makes the mixer close the stream. The chunk holds its own converted samples, so
    // the WAV buffer may go when this block ends.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
      Log::Error("could not prepare the sound " + clip.name() + ": " + Mix_GetError());
      return nullptr;
    }
    copy = std::shared_ptr<void>(chunk, [](void* c) { Mix_FreeChunk(static_cast<Mix_Chunk*>(c)); });
  }
  return static_cast<Mix_Chunk*>(copy.get());
}

int ChannelOf(long long voice) {
  Device& d = TheDevice();
  if (voice < 0 || !DeviceAvailable()) return -1;
  const int channel = static_cast<int>(voice % CHANNEL_SLOTS);
  if (channel >= static_cast<int>(d.generation.size()) || d.generation[channel] != voice / CHANNEL_SLOTS) return -1;
  return channel;
}

#ifdef __EMSCRIPTEN__
int OpenDeviceHere() { return OpenDevice() ? 1 : 0; }
#endif

}  // namespace

bool OpenDevice() {
#ifdef __EMSCRIPTEN__
  // In a page, SDL makes its audio context on the main thread, the only one that has the page's
  // audio. A start-up thread hands the opening over and waits for it: the main thread runs it
  // between two frames, so no frame waits.
  if (!emscripten_is_main_runtime_thread()) {
    return emscripten_sync_run_in_main_runtime_thread(EM_FUNC_SIG_I, OpenDeviceHere) != 0;
  }
#endif
  Device& d = TheDevice();
  std::call_once(d.tried, [&d] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Info(std::string("no audio device, sounds are silent: ") + SDL_GetError());
      return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      Log::Info(std::string("no audio device, sounds are silent: ") + Mix_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Mix_AllocateChannels(16);
    d.generation.assign(16, 0);
    d.open.store(true, std::memory_order_release);
    // After the store: a mute the main thread set meanwhile is applied here or by its own call.
    Mix_MasterVolume(d.muted.load() ? 0 : MIX_MAX_VOLUME);
  });
  // The opening thread is usually the start-up's own, not one SDL made, and SDL frees what it keeps per
  // thread (its error text) only for its own threads; on the main thread it is simply made again.
  SDL_TLSCleanup();
  return DeviceAvailable();
}

bool DeviceAvailable() { return TheDevice().open.load(std::memory_order_acquire); }

void CloseDevice() {
  Device& d = TheDevice();
  if (!d.open.exchange(false, std::memory_order_acq_rel)) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.generation.clear();
}

long long StartVoice(const AudioClip& clip, bool loop, float volume) {
  if (!DeviceAvailable()) return -1;
  Mix_Chunk* chunk = ChunkOf(clip);
  if (!chunk) return -1;
  Device& d = TheDevice();
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    // Every channel busy: the pool grows rather than cutting a sound off.
    const int more = static_cast<int>(d.generation.size()) * 2;
    // The channel number must fit below CHANNEL_SLOTS or it would spill into the generation part
    // of the handle. Doubling from 16 therefore ends at 32768.
    if (more < CHANNEL_SLOTS) {
      Mix_AllocateChannels(more);
      d.generation.resize(static_cast<std::size_t>(more), 0);
      channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
  }
  if (channel < 0 || channel >= static_cast<int>(d.generation.size())) return -1;
  Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  // Raising the generation first invalidates handles from earlier voices on this channel. The
  // first voice gets generation 1, and handles stay clear of the -1 that means failure.
  return ++d.generation[channel] * CHANNEL_SLOTS + channel;
}

void StopVoice(long long voice) {
  if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
}

void SetVoiceVolume(long long voice, float volume) {
  if (const int channel = ChannelOf(voice); channel >= 0) {
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
}

void PauseVoice(long long voice, bool paused) {
  if (const int channel = ChannelOf(voice); channel >= 0) {
    if (paused) {
      Mix_Pause(channel);
    } else {
      Mix_Resume(channel);
    }
  }
}

void SetMuted(bool muted) {
  Device& d = TheDevice();
  d.muted.store(muted);
  if (d.open.load(std::memory_order_acquire)) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

bool Muted() { return TheDevice().muted.load(); }

}  // namespace audio
}  // namespace game
