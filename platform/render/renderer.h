#pragma once

#include "platform/scene/component.h"

namespace game {

class Camera;
class GeometrySink;

/// Base of everything drawn in the world. The display draws the live
/// renderers of the loaded scenes through the main camera in ascending
/// sortingOrder; within one order the farther one first, then scene order.
/// Disabling the component hides it.
class Renderer : public Component {
 public:
  /// Higher orders are drawn later, on top.
  int sortingOrder = 0;

  /// Appends this renderer's triangles as seen through CAMERA, in screen pixels.
  virtual void BuildGeometry(const Camera& camera, GeometrySink& sink) const = 0;
};

}  // namespace game
