/*
 * Stores a line's points and, on each draw, turns them into screen-space triangles for the sink.
 * BuildGeometry takes the points to world space, measures the running length at each one, then
 * projects either a row of discs or one quad per segment through the camera. Width and colour are
 * looked up by distance along the line, not by point index, so unevenly spaced points do not skew
 * the taper.
 */
#include "platform/render/line_renderer.h"

#include "platform/render/camera.h"
#include "platform/render/render_geometry.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace game {

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) return;
  positions_[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
  positions_.assign(positions.begin(), positions.end());
}

void LineRenderer::BuildGeometry(const Camera& camera, GeometrySink& sink) const {
  // One point is enough for a single dot, but a solid segment needs two. The check also keeps
  // along.back() below from reading an empty vector.
  if (positions_.size() < (style == Style::Dotted ? 1u : 2u)) return;
  // Scratch kept by the renderer: the aim line is drawn every frame.
  std::vector<Vector3>& world = scratchWorld_;
  world.assign(positions_.begin(), positions_.end());
  if (!useWorldSpace) {
    for (Vector3& p : world) p = transform().TransformPoint(p);
  }
  std::vector<float>& along = scratchAlong_;
  along.assign(world.size(), 0.0f);
  // Points at x = 0, 3 and 4 give 0, 3 and 4, so the middle point gets three quarters of the
  // change in width and colour.
  for (std::size_t i = 1; i < world.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(world[i - 1], world[i]);
  const float total = along.back();
  auto widthAt = [&](float d) { return startWidth + (endWidth - startWidth) * (total > 0 ? d / total : 0.0f); };
  auto colorAt = [&](float d) { return Color::Lerp(startColor, endColor, total > 0 ? d / total : 0.0f); };
  auto project = [&](Vector3 p, Vector2& out) {
    const Vector3 s = camera.WorldToScreenPoint(p);
    out = {s.x, s.y};
    return s.z >= camera.nearClipPlane;
  };
  // A disc of DIAMETER world units at P, as a textured square.
  auto dot = [&](Vector3 p, float diameter, const Color& color) {
    const float r = diameter * 0.5f;
    std::array<Vector2, 4> corners;
    const Vector3 offsets[4] = {{-r, -r, 0}, {-r, r, 0}, {r, r, 0}, {r, -r, 0}};
    for (int k = 0; k < 4; ++k) {
      // One corner nearer than the near plane drops the whole dot; nothing is clipped.
      if (!project(p + offsets[k], corners[k])) return;
    }
    AddQuad(sink, DiscTexture(), corners, color);
  };

  if (style == Style::Dotted) {
    // The floor keeps a zero spacing from turning the fmod below into NaN.
    const float spacing = std::max(1e-3f, dotSpacing);
    if (world.size() == 1) {
      dot(world[0], startWidth, startColor);
      return;
    }
    // Wraps the offset into one spacing: 0.7 with spacing 0.3 starts at 0.1, so a steadily growing
    // offset makes the dots flow forward.
    float d = std::fmod(std::max(0.0f, dotOffset), spacing);
    std::size_t segment = 1;
    // The tolerance keeps a dot that rounding puts just past the end. As d only grows, segment
    // never has to step back.
    for (; d <= total + 1e-5f; d += spacing) {
      while (segment + 1 < world.size() && along[segment] < d) ++segment;
      const float length = along[segment] - along[segment - 1];
      const float t = length > 0 ? std::clamp((d - along[segment - 1]) / length, 0.0f, 1.0f) : 0.0f;
      dot(Vector3::Lerp(world[segment - 1], world[segment], t), widthAt(d), colorAt(d));
    }
    return;
  }

  for (std::size_t i = 1; i < world.size(); ++i) {
    const Vector3 a = world[i - 1], b = world[i];
    const Vector2 direction = Vector2(b - a).Normalized();
    if (direction.SqrMagnitude() == 0.0f) continue;
    // The direction turned a quarter anticlockwise: (1, 0) gives (0, 1), so corners 0 and 3 lie
    // below a line running right.
    const Vector3 normal{-direction.y, direction.x, 0};
    const float wa = widthAt(along[i - 1]) * 0.5f, wb = widthAt(along[i]) * 0.5f;
    std::array<Vector2, 4> corners;
    if (!project(a - normal * wa, corners[0]) || !project(a + normal * wa, corners[1]) ||
        !project(b + normal * wb, corners[2]) || !project(b - normal * wb, corners[3])) {
      continue;
    }
    const Color ca = colorAt(along[i - 1]), cb = colorAt(along[i]);
    const RenderVertex vertices[4] = {
        {corners[0], ca, {0, 1}}, {corners[1], ca, {0, 0}}, {corners[2], cb, {1, 0}}, {corners[3], cb, {1, 1}}};
    static constexpr int INDICES[6] = {0, 1, 2, 0, 2, 3};
    sink.AddTriangles(texture, vertices, INDICES);
    // Round joints and ends hide the gaps between segments at bends; a
    // see-through line would show them as darker spots, so it goes without.
    if (!texture && ca.a >= 0.999f && cb.a >= 0.999f) {
      if (i == 1) dot(a, wa * 2.0f, ca);
      dot(b, wb * 2.0f, cb);
    }
  }
}

}  // namespace game
