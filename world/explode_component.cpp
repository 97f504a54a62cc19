/*
 * Runs a bomb's one-shot explosion, where hasExploded blocks repeat calls until Reset() clears it.
 */
#include "world/explode_component.h"

#include "core/const.h"
#include "feedback/audio_manager.h"
#include "feedback/d2d_explosion_hdx.h"
#include "feedback/vibration.h"

namespace game {

GAME_COMPONENT_IMPL(ExplodeComponent)

void ExplodeComponent::Explode(Vector2 explodePos) {
  if (hasExploded) return;
  PlayExplodeSound();
  Vibration::Vibrate(Const::WEAK_VIBRATE_INTENSITY);
  if (_explosion) _explosion->Explode(explodePos);
  // Set even without an _explosion, so a second call before Reset() makes no sound or vibration
  // either.
  hasExploded = true;
}

void ExplodeComponent::PlayExplodeSound() {
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(explosionSoundName, false, false);
}

}  // namespace game
