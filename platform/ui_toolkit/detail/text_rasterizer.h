#pragma once

#include "platform/render/texture.h"
#include "platform/ui_toolkit/ui_types.h"
#include "util/vector.h"

#include <memory>
#include <string>

namespace game {

/// What to draw: the DejaVu face at a pixel size.
struct TextRasterRequest {
  std::string text;
  int fontSize = 32;
  bool bold = false;
  /// Outline thickness in pixels; 0 draws none.
  int outline = 0;
  /// Lines break to fit this many pixels; 0 keeps one line per newline.
  int wrapWidth = 0;
  /// Placement of wrapped lines against each other.
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

/// White glyph masks to be tinted when drawn: `fill` and, with an outline,
/// `outline`; both of the same size, the glyphs inset by the outline.
struct RasterizedText {
  std::shared_ptr<Texture2D> fill;
  std::shared_ptr<Texture2D> outline;
  /// Pixels of the text itself, without the outline's margin.
  int width = 0;
  int height = 0;
  int margin = 0;
};

/// Renders text with SDL_ttf, starting it on first use. The fonts come from
/// the data folder (DejaVuSans.ttf, DejaVuSans-Bold.ttf), else the system's
/// DejaVu folder. A missing font logs one error and answers empty textures.
/// Main thread only.
RasterizedText RasterizeText(const TextRasterRequest& request);
/// Width and height in pixels of TEXT on one line.
Vector2 MeasureText(const std::string& text, int fontSize, bool bold);

}  // namespace game
