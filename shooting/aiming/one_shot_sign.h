#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"
#include "util/color.h"
#include "util/vector.h"

namespace game {

class SpriteRenderer;

/// The marker showing, in the first levels, where a single shot wins the level.
class OneShotSign : public Component {
 public:
  GAME_COMPONENT(OneShotSign)

  /// From five times the unit scale down to originScale and from fadeColor to originColor, in 1 s each.
  void PlayFX();

  Vector3 originScale = Vector3::one();
  Ref<SpriteRenderer> _renderer;
  Color originColor = Color::white();
  Color fadeColor = Color::white();
};

}  // namespace game
