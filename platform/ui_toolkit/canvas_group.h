#pragma once

#include "platform/scene/component.h"

namespace game {

/// Fades and gates a UI subtree: its alpha multiplies down the tree with the
/// groups above; with blocksRaycasts off the subtree is transparent to the
/// pointer; with interactable off its buttons and sliders ignore the pointer.
/// A disabled group has no effect.
class CanvasGroup : public Component {
 public:
  GAME_COMPONENT_INLINE(CanvasGroup)

  /// 0..1.
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool interactable = true;
};

}  // namespace game
