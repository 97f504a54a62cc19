#pragma once

#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class Ground;
class SceneObject;
struct Sprite;

/// Prepares the ground templates: one shaped copy of the ground template per
/// ground picture, each kept inactive under groundParent and found later by
/// the name of the shape it was made from.
class MapTemplateCreator : public Component {
 public:
  GAME_COMPONENT(MapTemplateCreator)

  /// Empties groundTemplateList and makes one prepared template per sprite of
  /// spriteMaps, in order; answers their scene objects in the same order.
  std::vector<SceneObject*> PrepareGroundTemplates();
  /// A copy of groundTemplate under groundParent, shaped by SPRITE (SetShape)
  /// and named after it; null when there is no ground template.
  Ground* CreateGroundTemplate(const std::shared_ptr<Sprite>& sprite);
  /// Gives each prepared template the picture of the same index of spriteMaps.
  void UpdateSprite();
  /// Fills spriteMaps from every known ground shape (named after the shape),
  /// prepares them, and gives each its underground picture.
  std::vector<SceneObject*> PrepareFromGroundShapes();

  std::vector<std::shared_ptr<Sprite>> spriteMaps;
  Ref<SceneObject> groundTemplate;
  /// Should be inactive (a template), so the prepared copies never run.
  Ref<Transform> groundParent;
  /// Where an authoring tool would store the prepared templates; unused by the game.
  std::string TemplateFolderPath;
  std::vector<Ref<Ground>> groundTemplateList;
  Ref<Ground> cachedGround;
  Ref<SceneObject> cachedObject;
};

}  // namespace game
