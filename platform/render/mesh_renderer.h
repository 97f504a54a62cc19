#pragma once

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

#include <memory>

namespace game {

/// Draws a Mesh with a Material at its object's transform. Either may be
/// swapped at any time (a gun change sets both); a missing one draws nothing.
class MeshRenderer : public Renderer {
 public:
  GAME_COMPONENT_INLINE(MeshRenderer)
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh_, std::shared_ptr<Material> material_)
      : mesh(std::move(mesh_)), material(std::move(material_)) {}

  void BuildGeometry(const Camera& camera, GeometrySink& sink) const override;

  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
};

}  // namespace game
