#pragma once

#include "core/singleton_component.h"
#include "feedback/sound_data_so.h"
#include "feedback/sound_name.h"
#include "platform/base/object.h"
#include "platform/base/random.h"

#include <memory>
#include <string_view>
#include <vector>

namespace game {

class AudioClip;
class AudioSource;

/// Plays the game's sound effects by name; exists once in the gameplay scene.
/// Each sound goes to one of four groups of sources (objects, humans,
/// explosions, interface); a group grows to maxAudioSourceAmount sources and,
/// when all of them are sounding, cuts off its first one. Sources made at run
/// time are components of the manager's own object and are never removed.
/// Main thread only.
class AudioManager : public SingletonComponent<AudioManager> {
 public:
  enum class SoundType { Objects = 0, Human = 1, Explode = 2, UI = 3 };

  GAME_COMPONENT(AudioManager)
  AudioManager() = default;
  /// The copy's last-searched group is its own list of the same kind.
  AudioManager(const AudioManager& other);

  /// Sets up the source groups; third step of the gameplay scene's initialisation.
  void Init();
  /// Plays SOUNDNAME unless the player switched sound off. ISLOOP makes it
  /// loop; ISEXACTLY has no effect. The clip of a family is drawn from the
  /// manager's own random source, so sound on or off changes nothing in play.
  void PlaySound(SoundName soundName, bool isLoop, bool isExactly);
  /// A source of SOUNDTYPE's group to play on: its first silent one, else a new
  /// one while the group is below maxAudioSourceAmount, else its first one.
  AudioSource* GetAudioSource(SoundType soundType);
  /// The clip of the first record of SOUNDNAME, or null (no record, no table).
  std::shared_ptr<AudioClip> GetSound(SoundName soundName) const;
  /// As above for a name given as text; a text naming no sound means None.
  std::shared_ptr<AudioClip> GetSound(std::string_view stringName) const;
  /// The table's single-clip records (empty without a table).
  const std::vector<SoundInfo>& soundInfos() const;

  /// The sound table; set with the scene.
  std::shared_ptr<SoundDataSO> soundData;
  std::vector<Ref<AudioSource>> audioSourceListHuman;
  std::vector<Ref<AudioSource>> audioSourceListObjects;
  std::vector<Ref<AudioSource>> audioSourceListExplode;
  std::vector<Ref<AudioSource>> audioSourceListUI;
  /// The source last chosen.
  Ref<AudioSource> cachedAudioSource;
  /// The most sources one group may hold; set with the scene.
  int maxAudioSourceAmount = 5;
  /// The volume (0..1) of wood and stone impacts; set with the scene.
  float woodStoneVolume = 0.5f;
  /// The group last searched: one of the four lists above, or null before any search.
  std::vector<Ref<AudioSource>>* cachedAudioSourceList = nullptr;

 private:
  std::vector<Ref<AudioSource>>* ListOf(SoundType soundType);

  RandomSource clipDraws_{1};
};

}  // namespace game
