/*
 * Builds a sprite over a whole texture, which it shares instead of copying the pixels.
 */
#include "platform/render/sprite.h"

#include <utility>

namespace game {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture2D> texture, float pixelsPerUnit, Vector2 pivot,
                                            std::string name) {
  auto sprite = std::make_shared<Sprite>();
  // The size must be read before the move below empties the pointer; texture must not be null.
  sprite->rect = {0, 0, texture->width(), texture->height()};
  sprite->texture = std::move(texture);
  sprite->pixelsPerUnit = pixelsPerUnit;
  sprite->pivot = pivot;
  sprite->name = std::move(name);
  return sprite;
}

}  // namespace game
