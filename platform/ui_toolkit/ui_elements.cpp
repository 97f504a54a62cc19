/*
 * Builds UI elements in code: CreateUIElement makes and places the object, AddImage puts a picture
 * on it, and each returns the component it added.
 */
#include "platform/ui_toolkit/ui_elements.h"

#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"

#include <utility>

namespace game {

RectTransform* CreateUIElement(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  SceneObject* object = SceneObject::Create(name, parent);
  auto* rt = object->AddComponent<RectTransform>();
  // Equal anchors span nothing, so the size delta is the element's full size.
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

Image* AddImage(RectTransform& element, std::shared_ptr<Sprite> sprite, Color color) {
  auto* image = element.gameObject().AddComponent<Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  return image;
}

}  // namespace game
