#pragma once

#include "platform/tween/tween.h"
#include "util/color.h"
#include "util/vector.h"

namespace game {

class CanvasGroup;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;

/// Tweens of the presentation components' values, in the style of Tweens:
///   UiTweens::DOFade(*panelGroup, 1.0f, 0.3f).OnComplete(...);
/// Each tween is linked to its component (it ends silently when the component
/// is destroyed) and targets it (TweenSystem::Kill(&component) stops it).
/// Durations are in seconds.
class UiTweens {
 public:
  static Tween DOColor(SpriteRenderer& renderer, Color end, float duration);
  static Tween DOColor(Image& image, Color end, float duration);
  static Tween DOColor(Text& text, Color end, float duration);
  /// Alpha of the colour only (0..1).
  static Tween DOFade(SpriteRenderer& renderer, float end, float duration);
  static Tween DOFade(Image& image, float end, float duration);
  static Tween DOFade(Text& text, float end, float duration);
  /// The group's alpha (0..1).
  static Tween DOFade(CanvasGroup& group, float end, float duration);
  /// Anchored position, pixels.
  static Tween DOAnchorPos(RectTransform& rect, Vector2 end, float duration);
  static Tween DOAnchorPosX(RectTransform& rect, float end, float duration);
  static Tween DOAnchorPosY(RectTransform& rect, float end, float duration);
  /// Size delta, pixels.
  static Tween DOSizeDelta(RectTransform& rect, Vector2 end, float duration);
};

}  // namespace game
