/*
 * Turns a label into textured quads: it settles the font size, gets the glyph textures, then emits
 * shadow, outline and fill, back to front. Drawing and preferredSize both go through Rasterized,
 * which keeps its last result and renders again only when an input differs. Colours are applied to
 * the quads, so fading or tinting a label renders no glyphs.
 */
#include "platform/ui_toolkit/text.h"

#include "platform/render/render_geometry.h"
#include "platform/ui_toolkit/detail/text_rasterizer.h"
#include "platform/ui_toolkit/rect_transform.h"

#include <cmath>

namespace game {

const Text::Cache& Text::Rasterized(float rectWidth, float rectHeight) const {
  // At least 1, because a wrap width of 0 would turn wrapping off.
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(rectWidth))) : 0;
  int size = fontSize;
  if (bestFit) {
    // One-line sizes shrink by measurement; wrapped text by its rendered height.
    while (size > minFontSize) {
      const Vector2 measured = MeasureText(text, size, bold);
      if (!wrap && measured.x <= rectWidth && measured.y <= rectHeight) break;
      if (wrap) {
        // The line count is estimated from the one-line width: 450 pixels in a rectangle 200 wide
        // count as 3 lines, which at 40 high need 120.
        const int lines = static_cast<int>(std::ceil(measured.x / std::max(1.0f, rectWidth)));
        if (measured.x <= rectWidth || lines * measured.y <= rectHeight) break;
      }
      --size;
    }
  }
  // Asked every frame: the fields are compared one by one, so that a text drawn again builds nothing.
  if (cache_ && cache_->text == text && cache_->fontSize == size && cache_->bold == bold &&
      cache_->outlineWidth == outlineWidth && cache_->wrapWidth == wrapWidth && cache_->alignment == alignment) {
    return *cache_;
  }
  TextRasterRequest request;
  request.text = text;
  request.fontSize = size;
  request.bold = bold;
  request.outline = outlineWidth;
  request.wrapWidth = wrapWidth;
  request.alignment = alignment;
  const RasterizedText raster = RasterizeText(request);
  auto cache = std::make_shared<Cache>();
  cache->text = text;
  cache->fontSize = size;
  cache->bold = bold;
  cache->outlineWidth = outlineWidth;
  cache->wrapWidth = wrapWidth;
  cache->alignment = alignment;
  cache->fill = raster.fill;
  cache->outline = raster.outline;
  cache->width = raster.width;
  cache->height = raster.height;
  cache->margin = raster.margin;
  // A new object replaces the old one instead of being edited in place, since copies of this label
  // may still share the old one. A reference returned earlier may end here.
  cache_ = std::move(cache);
  return *cache_;
}

Vector2 Text::preferredSize() const {
  const RectTransform* rt = rectTransform();
  const Rect r = rt ? rt->rect() : Rect{};
  const Cache& cache = Rasterized(r.width, r.height);
  return {static_cast<float>(cache.width), static_cast<float>(cache.height)};
}

void Text::BuildGeometry(GeometrySink& sink, const Color& tint) const {
  const RectTransform* rt = rectTransform();
  if (!rt || text.empty()) return;
  const Rect r = rt->rect();
  const Cache& cache = Rasterized(r.width, r.height);
  if (!cache.fill) return;
  const float w = static_cast<float>(cache.width);
  const float h = static_cast<float>(cache.height);
  const float m = static_cast<float>(cache.margin);
  // The text box sits in the rectangle by the alignment; the textures carry the outline's margin around it.
  float x = r.x + (r.width - w) * HorizontalFraction(alignment) - m;
  float y = r.y + (r.height - h) * VerticalFraction(alignment) - m;
  const float tw = static_cast<float>(cache.fill->width());
  const float th = static_cast<float>(cache.fill->height());
  // Unrotated, unscaled text lands on whole pixels so the glyphs stay crisp.
  const Vector3 origin = rt->TransformPoint({x, y, 0});
  const Vector3 probe = rt->TransformPoint({x + 1.0f, y, 0});
  // One unit along local x must move exactly one pixel right on screen; only then does a screen
  // offset equal a local one, so an origin at 10.3 can be corrected by adding -0.3 to x.
  if (std::fabs(probe.x - origin.x - 1.0f) < 1e-4f && std::fabs(probe.y - origin.y) < 1e-4f) {
    x += std::round(origin.x) - origin.x;
    y += std::round(origin.y) - origin.y;
  }
  auto quad = [&](const std::shared_ptr<Texture2D>& texture, Vector2 offset, const Color& c) {
    if (!texture || c.a <= 0.0f) return;
    const float x0 = x + offset.x, y0 = y + offset.y;
    AddQuad(sink, texture,
            {Vector2(rt->TransformPoint({x0, y0, 0})), Vector2(rt->TransformPoint({x0, y0 + th, 0})),
             Vector2(rt->TransformPoint({x0 + tw, y0 + th, 0})), Vector2(rt->TransformPoint({x0 + tw, y0, 0}))},
            c);
  };
  const Color fill = color * tint;
  if (shadowColor.a > 0.0f) {
    Color shadow = shadowColor;
    // Only the alpha follows the label and its tint: the shadow fades with the text but keeps its
    // own hue.
    shadow.a *= tint.a * color.a;
    // With an outline, its texture casts the shadow, so the shadow matches the wider outlined
    // shape.
    quad(cache.outline ? cache.outline : cache.fill, shadowOffset, shadow);
  }
  if (cache.outline) {
    Color outline = outlineColor;
    outline.a *= tint.a * color.a;
    quad(cache.outline, {}, outline);
  }
  quad(cache.fill, {}, fill);
}

}  // namespace game
