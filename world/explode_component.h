#pragma once

#include "feedback/sound_name.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/vector.h"

namespace game {

class D2DExplosionHDX;

/// A map bomb's explosion: its sound, a short vibration, the hole and the
/// blast, at most once between resets.
class ExplodeComponent : public Component {
 public:
  GAME_COMPONENT(ExplodeComponent)

  bool runsFrameSteps() const override { return false; }

  /// Sound, vibration, then the hole centred on EXPLODEPOS (world) and the
  /// blast around this object; nothing once it has exploded since its last reset.
  void Explode(Vector2 explodePos);
  /// Ready to explode again.
  void Reset() { hasExploded = false; }
  /// Plays explosionSoundName once, not looped.
  virtual void PlayExplodeSound();

  /// The terrain-carving explosion; set with the template.
  Ref<D2DExplosionHDX> _explosion;
  SoundName explosionSoundName = SoundName::None;
  /// It has gone off since its last reset.
  bool hasExploded = false;
};

}  // namespace game
