/*
 * Projects a mesh through its object's transform and the camera into screen pixels and hands it to
 * the sink as one batch, or not at all.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/camera.h"
#include "platform/render/render_geometry.h"
#include "platform/scene/transform.h"

#include <vector>

namespace game {

void MeshRenderer::BuildGeometry(const Camera& camera, GeometrySink& sink) const {
  if (!mesh || !material || mesh->vertices.empty() || mesh->triangles.empty()) return;
  // UVs and colours count only when there is exactly one per vertex; otherwise the mesh is drawn
  // untextured or in the material's colour alone.
  const bool hasUv = mesh->uv.size() == mesh->vertices.size();
  const bool hasColors = mesh->colors.size() == mesh->vertices.size();
  // Keeps its capacity between calls on the same thread, so it must be cleared before each use.
  thread_local std::vector<RenderVertex> vertices;
  vertices.clear();
  vertices.reserve(mesh->vertices.size());
  for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
    const Vector3 screen = camera.WorldToScreenPoint(transform().TransformPoint(mesh->vertices[i]));
    // One vertex nearer than the near plane drops the whole mesh; nothing has reached the sink
    // yet.
    if (screen.z < camera.nearClipPlane) return;
    RenderVertex v;
    v.position = {screen.x, screen.y};
    v.color = hasColors ? material->color * mesh->colors[i] : material->color;
    // Mesh UVs count from the bottom; texture rows from the top.
    v.uv = hasUv ? Vector2{mesh->uv[i].x, 1.0f - mesh->uv[i].y} : Vector2{};
    vertices.push_back(v);
  }
  sink.AddTriangles(hasUv ? material->mainTexture : nullptr, vertices, mesh->triangles);
}

}  // namespace game
