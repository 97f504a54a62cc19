/*
 * Turns a sound name into a clip and a group, then plays the clip on a source taken from that
 * group. PlaySound settles both in one switch, drawing the clips of a family at random and looking
 * the others up in the sound table; GetAudioSource then reuses a source or adds one. The group
 * lists fill on demand and are shared by all later calls. One cached pointer refers to a list
 * inside the manager itself, so copying needs a constructor of its own.
 */
#include "feedback/audio_manager.h"

#include "core/user_data.h"
#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/scene/scene_object.h"

namespace game {
namespace {

// Relies on Range leaving out its upper bound: 3 clips give Range(0, 3) and the indexes 0 to 2. An
// empty family returns null before drawing, so it does not advance the random source.
std::shared_ptr<AudioClip> RandomClip(const std::vector<std::shared_ptr<AudioClip>>& clips, RandomSource& draws) {
  if (clips.empty()) return nullptr;
  return clips[static_cast<std::size_t>(draws.Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

GAME_COMPONENT_IMPL(AudioManager)

AudioManager::AudioManager(const AudioManager& other)
    : SingletonComponent(other),
      soundData(other.soundData),
      audioSourceListHuman(other.audioSourceListHuman),
      audioSourceListObjects(other.audioSourceListObjects),
      audioSourceListExplode(other.audioSourceListExplode),
      audioSourceListUI(other.audioSourceListUI),
      cachedAudioSource(other.cachedAudioSource),
      maxAudioSourceAmount(other.maxAudioSourceAmount),
      woodStoneVolume(other.woodStoneVolume),
      clipDraws_(other.clipDraws_) {
  // A pointer into the other manager would outlive it; point at our own list of that group.
  const std::vector<Ref<AudioSource>>* const theirs[] = {&other.audioSourceListObjects, &other.audioSourceListHuman,
                                                         &other.audioSourceListExplode, &other.audioSourceListUI};
  // The index is cast to SoundType, so the array above must follow the enum's order: Objects 0,
  // Human 1, Explode 2, UI 3. If the other manager has not searched yet, its null pointer matches
  // nothing and ours stays null.
  for (int type = 0; type < 4; ++type) {
    if (other.cachedAudioSourceList == theirs[type]) cachedAudioSourceList = ListOf(static_cast<SoundType>(type));
  }
}

void AudioManager::Init() {
  // The four lists are members and exist from construction, pre-filled or empty:
  // there is nothing left to create, and the scene's initialisation order stays as it is.
}

void AudioManager::PlaySound(SoundName soundName, bool isLoop, bool) {
  // Read on each call, so a changed setting applies from the next sound on. Sources already
  // sounding are not stopped here.
  if (!UserData::SoundSetting()) return;
  SoundType group = SoundType::UI;
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  switch (soundName) {
    case SoundName::BulletExplode:
    case SoundName::BombExplode:
    case SoundName::GrenadeExplode:
      group = SoundType::Explode;
      clip = GetSound(soundName);
      break;
    case SoundName::WoodSound:
      group = SoundType::Objects;
      if (soundData) clip = RandomClip(soundData->WoodSoundClips, clipDraws_);
      volume = woodStoneVolume;
      break;
    case SoundName::StoneSound:
      group = SoundType::Objects;
      if (soundData) clip = RandomClip(soundData->StoneSoundClips, clipDraws_);
      volume = woodStoneVolume;
      break;
    case SoundName::HumanDeath:
      group = SoundType::Human;
      if (soundData) clip = RandomClip(soundData->HumanDeathSoundClips, clipDraws_);
      break;
    // Leaves the group at its initial value, UI, as the default case does.
    case SoundName::Hooray:
      if (soundData) clip = RandomClip(soundData->HooraySoundClips, clipDraws_);
      break;
    default:
      clip = GetSound(soundName);
      break;
  }
  AudioSource* source = GetAudioSource(group);
  cachedAudioSource = source;
  source->clip = std::move(clip);
  source->volume = volume;
  source->loop = isLoop;
  // A source still sounding is cut off and starts over with the new clip.
  source->Play();
}

AudioSource* AudioManager::GetAudioSource(SoundType soundType) {
  std::vector<Ref<AudioSource>>& list = *ListOf(soundType);
  cachedAudioSourceList = &list;
  // Entries can be empty references, so each is tested before it is asked whether it plays.
  for (const Ref<AudioSource>& source : list) {
    if (source && !source->isPlaying()) return source.Get();
  }
  // With a limit of 5 and five sounding sources, a sixth sound takes over the first. An empty list
  // or an empty first entry falls through to a new source, so even a limit of 0 gives the caller
  // something to play on.
  if (!list.empty() && static_cast<int>(list.size()) >= maxAudioSourceAmount && list.front()) return list.front().Get();
  auto* source = gameObject().AddComponent<AudioSource>();
  source->loop = false;
  source->playOnAwake = false;
  list.push_back(source);
  return source;
}

// Searches in table order and stops at the first match, so the order of records decides between
// duplicates.
std::shared_ptr<AudioClip> AudioManager::GetSound(SoundName soundName) const {
  for (const SoundInfo& info : soundInfos()) {
    if (info.soundName == soundName) return info.sound;
  }
  return nullptr;
}

std::shared_ptr<AudioClip> AudioManager::GetSound(std::string_view stringName) const {
  return GetSound(SoundNameFromText(stringName));
}

const std::vector<SoundInfo>& AudioManager::soundInfos() const {
  // Gives the returned reference something lasting to refer to when there is no table; a local
  // vector would be gone on return.
  static const std::vector<SoundInfo> NONE;
  return soundData ? soundData->SoundInfos : NONE;
}

// The default covers Objects and any value outside the enum, so the result is never null and
// GetAudioSource can dereference it unchecked.
std::vector<Ref<AudioSource>>* AudioManager::ListOf(SoundType soundType) {
  switch (soundType) {
    case SoundType::Human:
      return &audioSourceListHuman;
    case SoundType::Explode:
      return &audioSourceListExplode;
    case SoundType::UI:
      return &audioSourceListUI;
    default:
      return &audioSourceListObjects;
  }
}

}  // namespace game
