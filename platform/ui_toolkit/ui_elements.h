#pragma once

#include "platform/render/sprite.h"
#include "util/color.h"
#include "util/vector.h"

#include <memory>

namespace game {

class Image;
class RectTransform;
class Transform;

// The two steps every screen built in code repeats: a new element placed in its parent, and an
// image on it.

/// A new UI element NAME under PARENT: both anchors at ANCHOR (fractions of the parent),
/// SIZE pixels, its pivot POSITION pixels from the anchor.
RectTransform* CreateUIElement(const char* name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);
/// An image of SPRITE tinted COLOR on the element's object; a null sprite fills the element with COLOR.
Image* AddImage(RectTransform& element, std::shared_ptr<Sprite> sprite, Color color = Color::white());

}  // namespace game
