#pragma once

#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "util/color.h"
#include "util/vector.h"

#include <memory>
#include <span>
#include <vector>

namespace game {

/// A polyline through points, drawn as a band of a width in world units, or
/// as a row of round dots (the predicted trajectory). Width and colour run
/// from their start values at the first point to their end values at the last.
class LineRenderer : public Renderer {
 public:
  GAME_COMPONENT_INLINE(LineRenderer)

  enum class Style {
    Solid,
    /// Round dots of the line's width, dotSpacing apart along the line.
    Dotted
  };

  void BuildGeometry(const Camera& camera, GeometrySink& sink) const override;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Keeps the first points; new ones start at the origin. 0 hides the line.
  void SetPositionCount(int count);
  /// Out-of-range indices are ignored.
  void SetPosition(int index, Vector3 position);
  Vector3 GetPosition(int index) const;
  /// Replaces every point; the count becomes the span's size.
  void SetPositions(std::span<const Vector3> positions);

  /// Points are world positions; otherwise they are in the object's local space.
  bool useWorldSpace = true;
  /// World units.
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  Style style = Style::Solid;
  /// Dotted: distance between dot centres along the line, world units.
  float dotSpacing = 0.3f;
  /// Dotted: where along the line the first dot sits, world units; moving it animates the dots.
  float dotOffset = 0.0f;
  /// Solid: optional texture stretched along each segment.
  std::shared_ptr<Texture2D> texture;

 private:
  std::vector<Vector3> positions_;
  mutable std::vector<Vector3> scratchWorld_;
  mutable std::vector<float> scratchAlong_;
};

}  // namespace game
