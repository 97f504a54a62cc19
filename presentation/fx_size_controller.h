#pragma once

#include "platform/base/object.h"
#include "platform/render/particle_system.h"
#include "platform/scene/component.h"

#include <vector>

namespace game {

/// Rescales the start size of a set of particle effects, for an effect made
/// at one size and shown at another.
class FXSizeController : public Component {
 public:
  GAME_COMPONENT(FXSizeController)

  /// Multiplies the start size of every effect of particleSystems (its
  /// constant and both ends of its range) by NEWSCALE.
  void UpdateSize(float newScale);

  std::vector<Ref<ParticleSystem>> particleSystems;
  /// Kept with the scene for whoever sets the scale; UpdateSize takes its own.
  float sizeScaleTarget = 1.0f;
  /// The start size being edited.
  ParticleSystem::MinMax cachedStartSize;
  /// The effect being edited.
  Ref<ParticleSystem> cachedFXMain;
};

}  // namespace game
