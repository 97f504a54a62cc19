#pragma once

#include "core/singleton_component.h"
#include "presentation/sound_name.h"

namespace game {

/// Plays the game's sound effects by name; exists once in the gameplay scene.
/// The audio sources, the sound table and the playing itself arrive with the
/// audio work: until then a request plays nothing.
class AudioManager : public SingletonComponent<AudioManager> {
 public:
  GAME_COMPONENT(AudioManager)

  /// Sets up the source groups; third step of the gameplay scene's initialisation.
  void Init();
  /// Plays SOUNDNAME unless the player switched sound off. ISLOOP makes it
  /// loop; ISEXACTLY has no effect.
  void PlaySound(SoundName soundName, bool isLoop, bool isExactly);
};

}  // namespace game
