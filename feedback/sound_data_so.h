#pragma once

#include "feedback/sound_name.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/sound_bank.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One single-clip sound of the table.
struct SoundInfo {
  SoundName soundName = SoundName::None;
  std::shared_ptr<AudioClip> sound;
  /// Carried with the record; the audio manager plays at its own volumes.
  float volume = 1.0f;
};

/// The game's sounds by name: the single-clip records and the four families
/// of which one clip is drawn on each play. Read from sounds.json beside the
/// clips the sound bank synthesises from the same file:
///   "soundInfos": [{"soundName": "ButtonClick", "sound": "<clip name>", "volume": 1}, ...],
///   "woodSoundClips", "stoneSoundClips", "humanDeathSoundClips", "hooraySoundClips":
///       [{"sound": "<clip name>"}, ...], at least MIN_FAMILY_CLIPS each
/// A clip name must be one of the file's clips and a sound name one of SoundName's.
class SoundDataSO {
 public:
  /// The fewest clips a family may hold: fewer and the repeats are heard at once.
  static constexpr std::size_t MIN_FAMILY_CLIPS = 3;

  /// sounds.json of the data folder.
  static std::string DefaultPath();
  /// Reads and synthesises the table at PATH into OUT; false with ERROR naming
  /// the file, the record and the field, and OUT untouched. BANK, when given,
  /// receives every clip of the file, for playing clips by their own names.
  static bool Load(const std::string& path, SoundDataSO& out, std::string& error,
                   std::shared_ptr<SoundBank>* bank = nullptr);
  /// As Load, from TEXT; FILE names it in errors.
  static bool Parse(std::string_view text, const std::string& file, SoundDataSO& out, std::string& error,
                    std::shared_ptr<SoundBank>* bank = nullptr);

  /// In file order; the first record of a name is the one played.
  std::vector<SoundInfo> SoundInfos;
  std::vector<std::shared_ptr<AudioClip>> WoodSoundClips;
  std::vector<std::shared_ptr<AudioClip>> StoneSoundClips;
  std::vector<std::shared_ptr<AudioClip>> HumanDeathSoundClips;
  std::vector<std::shared_ptr<AudioClip>> HooraySoundClips;
};

}  // namespace game
