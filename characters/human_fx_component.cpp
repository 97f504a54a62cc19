/*
 * Plays and stops the particle systems held in fxBlood and fxGunfire, doing nothing for one that
 * is unset.
 */
#include "characters/human_fx_component.h"

#include "platform/render/particle_system.h"

namespace game {

GAME_COMPONENT_IMPL(HumanFXComponent)

void HumanFXComponent::EnableFXBlood(bool enable) {
  if (!fxBlood) return;
  if (enable) {
    fxBlood->Play();
  } else {
    fxBlood->Stop(true);
  }
}

void HumanFXComponent::PlayFXGunfire(bool) {
  if (fxGunfire) fxGunfire->Play();
}

}  // namespace game
