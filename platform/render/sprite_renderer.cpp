/*
 * Draws a sprite as one quad: its rectangle around the pivot goes through the object's transform
 * and the camera to screen corners, and its pixel region becomes texture coordinates.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/render/camera.h"
#include "platform/render/render_geometry.h"
#include "platform/scene/transform.h"

namespace game {

void SpriteRenderer::BuildGeometry(const Camera& camera, GeometrySink& sink) const {
  if (!sprite || !sprite->texture || sprite->rect.empty()) return;
  const Vector2 size = sprite->size();
  // Puts the pivot at the local origin: a sprite 2 units wide with a pivot of 0.25 runs from -0.5
  // to 1.5.
  const float left = -sprite->pivot.x * size.x;
  const float bottom = -sprite->pivot.y * size.y;
  const float right = left + size.x;
  const float top = bottom + size.y;
  // Flipping negates positions and leaves the texture coordinates alone, so an off-centre sprite
  // changes sides: -0.5 to 1.5 becomes 0.5 to -1.5.
  const float sx = flipX ? -1.0f : 1.0f;
  const float sy = flipY ? -1.0f : 1.0f;
  const Vector2 local[4] = {
      {left * sx, bottom * sy}, {left * sx, top * sy}, {right * sx, top * sy}, {right * sx, bottom * sy}};
  std::array<Vector2, 4> corners;
  for (int i = 0; i < 4; ++i) {
    const Vector3 screen = camera.WorldToScreenPoint(transform().TransformPoint(local[i]));
    // One corner nearer than the near plane drops the whole sprite.
    if (screen.z < camera.nearClipPlane) return;
    corners[i] = {screen.x, screen.y};
  }
  const Texture2D& texture = *sprite->texture;
  // The cast comes first because dividing the integers would cut off the fraction.
  const float u0 = static_cast<float>(sprite->rect.x) / texture.width();
  const float u1 = static_cast<float>(sprite->rect.x + sprite->rect.width) / texture.width();
  const float v0 = static_cast<float>(sprite->rect.y) / texture.height();
  const float v1 = static_cast<float>(sprite->rect.y + sprite->rect.height) / texture.height();
  // Texture rows run top-down, so the sprite's top edge takes the smaller v.
  AddQuad(sink, sprite->texture, corners, {Vector2{u0, v1}, Vector2{u0, v0}, Vector2{u1, v0}, Vector2{u1, v1}}, color);
}

}  // namespace game
