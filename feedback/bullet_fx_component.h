#pragma once

#include "feedback/fx_component_base.h"
#include "platform/base/object.h"

namespace game {

class ParticleSystem;
class SceneObject;

/// A projectile's (or map bomb's) trail and explosion effects.
class BulletFXComponent : public FXComponentBase {
 public:
  GAME_COMPONENT(BulletFXComponent)

  bool runsFrameSteps() const override { return false; }

  /// Clears, stops and plays the explosion particles.
  void PlayExplodeFX();
  /// Trail off; explosion particles cleared and stopped.
  void KillFX();
  /// Shows or hides the trail.
  void EnableFXTrail(bool enable);

  /// The object holding the trail.
  Ref<SceneObject> fxTrail;
  /// The explosion's root system; its child systems play with it.
  Ref<ParticleSystem> fxExplode;
};

}  // namespace game
