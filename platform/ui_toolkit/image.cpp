/*
 * Turns a UI picture into textured quads. BuildGeometry takes the element's rectangle and the
 * sprite's texture region, and the image type decides how both are cut into matching lists of
 * corner lines. EmitGrid then pairs those lists cell by cell, moves the corners out of local space
 * and hands each quad to the sink. Nothing is kept between calls, so a changed field shows the
 * next time geometry is built.
 */
#include "platform/ui_toolkit/image.h"

#include "platform/render/render_geometry.h"
#include "platform/ui_toolkit/rect_transform.h"

#include <algorithm>

namespace game {
namespace {

/// Emits the cells of a grid of NX x NY corner lines in the element's local space.
void EmitGrid(GeometrySink& sink, const std::shared_ptr<Texture2D>& texture, const RectTransform& rt, const float* xs,
              const float* ys, const float* us, const float* vs, int nx, int ny, const Color& color) {
  for (int j = 0; j + 1 < ny; ++j) {
    for (int i = 0; i + 1 < nx; ++i) {
      // A zero margin makes two neighbouring lines coincide, and its collapsed cells are dropped
      // here. A sliced image with no left border thus simply loses its left column.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      const std::array<Vector2, 4> corners = {
          Vector2(rt.TransformPoint({xs[i], ys[j], 0})), Vector2(rt.TransformPoint({xs[i], ys[j + 1], 0})),
          Vector2(rt.TransformPoint({xs[i + 1], ys[j + 1], 0})), Vector2(rt.TransformPoint({xs[i + 1], ys[j], 0}))};
      AddQuad(
          sink, texture, corners,
          {Vector2{us[i], vs[j]}, Vector2{us[i], vs[j + 1]}, Vector2{us[i + 1], vs[j + 1]}, Vector2{us[i + 1], vs[j]}},
          color);
    }
  }
}

}  // namespace

// The size delta equals the rectangle's size only on an axis where both anchors coincide; between
// spread anchors it is added to the parent's span.
void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !sprite) return;
  rt->SetSizeDelta({static_cast<float>(sprite->rect.width), static_cast<float>(sprite->rect.height)});
}

void Image::BuildGeometry(GeometrySink& sink, const Color& tint) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  const Color drawn = color * tint;
  if (drawn.a <= 0.0f) return;

  std::shared_ptr<Texture2D> texture = sprite ? sprite->texture : nullptr;
  // Texture coordinates of the sprite's region; v grows downwards as the rows do.
  float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
  // Without a texture the coordinates stay 0..1 and a null texture goes to the sink, which gives
  // the plain colour rectangle.
  if (texture) {
    u0 = static_cast<float>(sprite->rect.x) / texture->width();
    u1 = static_cast<float>(sprite->rect.x + sprite->rect.width) / texture->width();
    vTop = static_cast<float>(sprite->rect.y) / texture->height();
    vBottom = static_cast<float>(sprite->rect.y + sprite->rect.height) / texture->height();
  }

  if (type == Type::Sliced && texture) {
    float left = border.left * borderScale, right = border.right * borderScale;
    float bottom = border.bottom * borderScale, top = border.top * borderScale;
    // Margins wider than the rectangle shrink together so the corners still meet.
    const float fitX = std::min(1.0f, r.width / std::max(1e-3f, left + right));
    // Margins of 60 and 60 in a height of 90 give 90 / 120 = 0.75, so each becomes 45. The small
    // floor avoids dividing by zero when there are no margins.
    const float fitY = std::min(1.0f, r.height / std::max(1e-3f, bottom + top));
    left *= fitX, right *= fitX, bottom *= fitY, top *= fitY;
    const float xs[4] = {r.x, r.x + left, r.x + r.width - right, r.x + r.width};
    const float ys[4] = {r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Texture margins use the unscaled border: borderScale and the shrinking above change how
    // large a corner is drawn, not which pixels it shows.
    const float us[4] = {u0, u0 + border.left / tw, u1 - border.right / tw, u1};
    const float vs[4] = {vBottom, vBottom - border.bottom / th, vTop + border.top / th, vTop};
    EmitGrid(sink, texture, *rt, xs, ys, us, vs, 4, 4, drawn);
    return;
  }

  if (type == Type::Filled) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal) {
      // Rectangle and texture range are cut by the same fraction, so the picture is cropped and
      // not squeezed: at 0.25 a 200 pixel width becomes 50 and u 0..1 becomes 0..0.25.
      r.width *= amount;
      u1 = u0 + (u1 - u0) * amount;
    } else {
      r.height *= amount;
      // The bottom edge stays put and the top comes down: with vBottom 1, vTop 0 and amount 0.25,
      // vTop becomes 0.75.
      vTop = vBottom + (vTop - vBottom) * amount;
    }
  } else if (preserveAspect && sprite && sprite->rect.height > 0) {
    const float aspect = static_cast<float>(sprite->rect.width) / sprite->rect.height;
    // A rectangle wider than the sprite is narrowed, otherwise it is lowered. A 2:1 sprite in 300
    // x 100 gets width 200 and moves right by 50.
    if (r.width / r.height > aspect) {
      const float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      const float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  const float xs[2] = {r.x, r.x + r.width};
  const float ys[2] = {r.y, r.y + r.height};
  const float us[2] = {u0, u1};
  const float vs[2] = {vBottom, vTop};
  EmitGrid(sink, texture, *rt, xs, ys, us, vs, 2, 2, drawn);
}

}  // namespace game
