#include "presentation/audio_manager.h"

#include "core/user_data.h"

namespace game {

GAME_COMPONENT_IMPL(AudioManager)

void AudioManager::Init() {}

void AudioManager::PlaySound(SoundName, bool, bool) {
  if (!UserData::SoundSetting()) return;
  // No audio source exists yet to play on.
}

}  // namespace game
