#pragma once

#include "platform/ui_toolkit/graphic.h"
#include "platform/ui_toolkit/ui_types.h"
#include "util/vector.h"

#include <memory>
#include <string>

namespace game {

class Texture2D;

/// A UI label in the DejaVu face, placed in its RectTransform by `alignment`,
/// with an optional outline and drop shadow. Labels do not take the pointer
/// unless raycastTarget is set, so a label on a button leaves the press to it.
class Text : public Graphic {
 public:
  GAME_COMPONENT_INLINE(Text)
  Text() { raycastTarget = false; }
  explicit Text(std::string text_) : Text() { text = std::move(text_); }

  void BuildGeometry(GeometrySink& sink, const Color& tint) const override;
  /// Size in pixels of the text laid out in the current rectangle, without outline.
  Vector2 preferredSize() const;

  /// UTF-8; "\n" breaks lines.
  std::string text;
  /// Pixels.
  int fontSize = 40;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Lines wrap to the rectangle's width.
  bool wrap = true;
  /// Shrinks the size (down to minFontSize) until the text fits the rectangle.
  bool bestFit = false;
  int minFontSize = 12;
  /// Outline thickness in pixels; 0 draws none.
  int outlineWidth = 0;
  Color outlineColor = Color::black();
  /// Drop shadow offset in pixels (Y up) and colour; alpha 0 draws none.
  Vector2 shadowOffset{0.0f, -4.0f};
  Color shadowColor = Color::clear();

 private:
  struct Cache {
    /// What the glyphs were rendered from.
    std::string text;
    int fontSize = 0;
    bool bold = false;
    int outlineWidth = 0;
    int wrapWidth = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::shared_ptr<Texture2D> fill;
    std::shared_ptr<Texture2D> outline;
    int width = 0;
    int height = 0;
    int margin = 0;
  };
  const Cache& Rasterized(float rectWidth, float rectHeight) const;

  /// The glyphs of the last text drawn; shared by copies, which re-render only when they differ.
  mutable std::shared_ptr<Cache> cache_;
};

}  // namespace game
