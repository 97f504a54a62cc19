#pragma once

#include "platform/scene/component.h"
#include "util/color.h"

namespace game {

class GeometrySink;
class RectTransform;

/// Base of what a canvas draws (Image, Text). The element's RectTransform
/// gives its rectangle; the canvas draws graphics depth first in scene order,
/// so later siblings and children cover earlier ones.
class Graphic : public Component {
 public:
  /// The element's rectangle, or null when its object has a plain Transform (then nothing is drawn).
  RectTransform* rectTransform() const;

  /// Appends the triangles in screen pixels; TINT multiplies `color` (the
  /// canvas groups' alpha and the state tint).
  virtual void BuildGeometry(GeometrySink& sink, const Color& tint) const = 0;

  Color color = Color::white();
  /// Whether the element takes the pointer: it receives presses and hides
  /// what lies below it from them.
  bool raycastTarget = true;
  /// Set by the Selectable that drives this graphic (pressed, disabled); multiplies the colour.
  Color stateTint = Color::white();
};

}  // namespace game
