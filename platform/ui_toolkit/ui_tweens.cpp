/*
 * Builds tweens that animate fields of UI components and sprite renderers. The public functions
 * supply a getter and a setter for one value, and Drive wraps them with a handle to the component,
 * then links and targets the tween to it. Rectangles are changed through their setters, so the
 * layout follows at each step.
 */
#include "platform/ui_toolkit/ui_tweens.h"

#include "platform/render/sprite_renderer.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"

namespace game {
namespace {

/// A tween of one value of COMPONENT read and written through its fields;
/// the handle to the component keeps the functions safe should it be destroyed mid-frame.
template <class T, class C, class Get, class Set>
Tween Drive(C& component, T end, float duration, Get get, Set set) {
  // The handle and both accessors are captured by value, since the tween calls them long after
  // this function has returned. Once the component is gone the getter answers a default value and
  // the setter does nothing.
  Ref<C> handle(component);
  return Tweens::To<T>([handle, get]() -> T { return handle ? get(*handle.Get()) : T{}; },
                       [handle, set](T value) {
                         if (C* c = handle.Get()) set(*c, value);
                       },
                       end, duration)
      .SetLink(Ref<Object>(&component))
      .SetTarget(&component);
}

template <class C>
Tween ColorOf(C& component, Color end, float duration) {
  return Drive<Color>(
      component, end, duration, [](C& c) { return c.color; }, [](C& c, Color v) { c.color = v; });
}

// Writes alpha alone, so red, green and blue may be changed by other code during the fade. A
// colour tween on the same component also writes alpha, and the two would compete.
template <class C>
Tween AlphaOf(C& component, float end, float duration) {
  return Drive<float>(
      component, end, duration, [](C& c) { return c.color.a; }, [](C& c, float a) { c.color.a = a; });
}

}  // namespace

Tween UiTweens::DOColor(SpriteRenderer& renderer, Color end, float duration) {
  return ColorOf(renderer, end, duration);
}
Tween UiTweens::DOColor(Image& image, Color end, float duration) { return ColorOf(image, end, duration); }
Tween UiTweens::DOColor(Text& text, Color end, float duration) { return ColorOf(text, end, duration); }
Tween UiTweens::DOFade(SpriteRenderer& renderer, float end, float duration) { return AlphaOf(renderer, end, duration); }
Tween UiTweens::DOFade(Image& image, float end, float duration) { return AlphaOf(image, end, duration); }
Tween UiTweens::DOFade(Text& text, float end, float duration) { return AlphaOf(text, end, duration); }

// Changes the group's own alpha and leaves the colours of the graphics under it untouched.
Tween UiTweens::DOFade(CanvasGroup& group, float end, float duration) {
  return Drive<float>(
      group, end, duration, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });
}

// Reading and writing through the accessors folds in any move made through Transform before the
// new position is set.
Tween UiTweens::DOAnchorPos(RectTransform& rect, Vector2 end, float duration) {
  return Drive<Vector2>(
      rect, end, duration, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, Vector2 p) { r.SetAnchoredPosition(p); });
}

Tween UiTweens::DOAnchorPosX(RectTransform& rect, float end, float duration) {
  return Drive<float>(
      rect, end, duration, [](RectTransform& r) { return r.anchoredPosition().x; },
      [](RectTransform& r, float x) {
        // Y is read again at each step instead of being captured at the start, so an X tween and a
        // Y tween can run together on one rectangle.
        r.SetAnchoredPosition({x, r.anchoredPosition().y});
      });
}

Tween UiTweens::DOAnchorPosY(RectTransform& rect, float end, float duration) {
  return Drive<float>(
      rect, end, duration, [](RectTransform& r) { return r.anchoredPosition().y; },
      [](RectTransform& r, float y) {
        // X is likewise read afresh, which keeps a horizontal move in progress intact.
        r.SetAnchoredPosition({r.anchoredPosition().x, y});
      });
}

// The rectangle grows around its pivot: at pivot 0.5, going from width 100 to 200 moves the left
// edge from -50 to -100.
Tween UiTweens::DOSizeDelta(RectTransform& rect, Vector2 end, float duration) {
  return Drive<Vector2>(
      rect, end, duration, [](RectTransform& r) { return r.sizeDelta(); },
      [](RectTransform& r, Vector2 s) { r.SetSizeDelta(s); });
}

}  // namespace game
