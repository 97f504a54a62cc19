/*
 * Turns pictures of ground into ready-made ground objects by copying one template and shaping each
 * copy. The full path starts from the known ground shapes, fills spriteMaps, makes a copy per
 * sprite and then adds the underground pictures. groundTemplateList carries the result between
 * these steps, and the shape's name ties a copy to its pictures.
 */
#include "app/assembly/map_template_creator.h"

#include "platform/base/log.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "world/ground.h"
#include "world/ground_shapes.h"

namespace game {

GAME_COMPONENT_IMPL(MapTemplateCreator)

std::vector<SceneObject*> MapTemplateCreator::PrepareGroundTemplates() {
  groundTemplateList.clear();
  std::vector<SceneObject*> created;
  for (const std::shared_ptr<Sprite>& sprite : spriteMaps) {
    Ground* ground = CreateGroundTemplate(sprite);
    if (!ground) continue;
    groundTemplateList.push_back(ground);
    created.push_back(&ground->gameObject());
  }
  return created;
}

Ground* MapTemplateCreator::CreateGroundTemplate(const std::shared_ptr<Sprite>& sprite) {
  if (!groundTemplate || !sprite) {
    Log::Error("map template creator: a ground template and a ground picture are needed");
    return nullptr;
  }
  cachedObject = Instantiate(*groundTemplate, groundParent.Get());
  cachedGround = cachedObject->GetComponent<Ground>();
  if (!cachedGround) {
    Log::Error("map template creator: the ground template carries no Ground");
    // The copy already sits under groundParent, so it is destroyed before null is returned.
    DestroyImmediate(cachedObject.Get());
    return nullptr;
  }
  cachedGround->SetShape(sprite);
  cachedGround->shapeName = sprite->name;
  cachedObject->SetName(sprite->name);
  return cachedGround.Get();
}

void MapTemplateCreator::UpdateSprite() {
  // The shorter list bounds the loop, and an entry whose ground is gone is passed over.
  for (std::size_t i = 0; i < groundTemplateList.size() && i < spriteMaps.size(); ++i) {
    if (Ground* ground = groundTemplateList[i].Get()) ground->SetSprite(spriteMaps[i]);
  }
}

std::vector<SceneObject*> MapTemplateCreator::PrepareFromGroundShapes() {
  spriteMaps.clear();
  for (const GroundShape& shape : GroundShapes::All()) {
    std::shared_ptr<Sprite> painted = GroundShapes::GroundSprite(shape.name);
    if (!painted) continue;
    // Named after the shape, which is how level records name their ground.
    auto named = std::make_shared<Sprite>(*painted);
    // The name is set on a copy, so the sprite GroundSprite returned keeps its own.
    named->name = shape.name;
    spriteMaps.push_back(std::move(named));
  }
  std::vector<SceneObject*> created = PrepareGroundTemplates();
  // Has to follow PrepareGroundTemplates, which fills the list and sets the shapeName used for the
  // lookup here.
  for (const Ref<Ground>& ground : groundTemplateList) {
    if (!ground || !ground->underGroundTransform) continue;
    if (auto* renderer = ground->underGroundTransform->gameObject().GetComponent<SpriteRenderer>()) {
      renderer->sprite = GroundShapes::UnderGroundSprite(ground->shapeName);
    }
  }
  return created;
}

}  // namespace game
