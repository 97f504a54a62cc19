#pragma once

#include "platform/render/sprite.h"
#include "platform/ui_toolkit/graphic.h"

#include <memory>

namespace game {

/// A UI picture filling its RectTransform: a sprite tinted by `color`, or a
/// plain colour rectangle when there is no sprite.
class Image : public Graphic {
 public:
  GAME_COMPONENT_INLINE(Image)

  enum class Type {
    /// The sprite stretched over the rectangle.
    Simple,
    /// Nine-slice: the border margins keep their size, the middle stretches.
    Sliced,
    /// Part of the sprite, from one side, by fillAmount.
    Filled
  };
  enum class FillMethod { Horizontal, Vertical };

  /// Unstretched margins of a sliced sprite, in texture pixels.
  struct Border {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
  };

  void BuildGeometry(GeometrySink& sink, const Color& tint) const override;
  /// Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  Border border;
  /// Screen pixels per texture pixel of the sliced margins.
  float borderScale = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// 0..1, from the left (Horizontal) or the bottom (Vertical).
  float fillAmount = 1.0f;
  /// Simple images: keep the sprite's proportions, centred in the rectangle.
  bool preserveAspect = false;
};

}  // namespace game
