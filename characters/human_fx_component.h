#pragma once

#include "feedback/fx_component_base.h"
#include "platform/base/object.h"

namespace game {

class ParticleSystem;

/// A human's blood and muzzle-flash effects.
class HumanFXComponent : public FXComponentBase {
 public:
  GAME_COMPONENT(HumanFXComponent)

  /// Starts the blood effect, or stops it and clears what it shows.
  void EnableFXBlood(bool enable);
  /// Starts the muzzle flash; ENABLE is not read, a flash always plays to its end.
  void PlayFXGunfire(bool enable);

  Ref<ParticleSystem> fxBlood;
  Ref<ParticleSystem> fxGunfire;
};

}  // namespace game
