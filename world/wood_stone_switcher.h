#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

namespace game {

class SceneObject;

/// An authoring aid on a platform: swaps a stone for a wood and back. In the
/// running game it removes itself as soon as it is created.
class WoodStoneSwitcher : public Component {
 public:
  GAME_COMPONENT(WoodStoneSwitcher)

  /// Set by the level authoring scene before it builds; off in the running game.
  static inline bool keepWhileAuthoring = false;

  void Awake() override;

  /// Replaces the Stone on this object by a copy of woodTemplate, a Wood by a
  /// copy of stoneTemplate (other kinds: nothing). The copy takes the world
  /// position, no rotation, the same parent and the old size; the old object
  /// is destroyed at once. Answers the new object, or null.
  SceneObject* SwithToAnother();

  Ref<SceneObject> woodTemplate;
  Ref<SceneObject> stoneTemplate;
};

}  // namespace game
