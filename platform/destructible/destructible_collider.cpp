#include "platform/destructible/destructible_collider.h"

#include "platform/destructible/destructible_sprite.h"
#include "platform/geometry/pixel_outline.h"
#include "platform/geometry/polygon_decomposition.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"

#include <vector>

namespace game {
namespace {

// Box2D's most points per convex polygon.
constexpr int MAX_POLYGON_POINTS = 8;

// Lattice points of the sprite's outline into the collider's local space.
class LocalOutline final : public OutlineSink {
 public:
  LocalOutline(const DestructibleSprite& sprite, ColliderShapeSink& sink) : sprite_(sprite), sink_(sink) {}

  void AddLoop(std::span<const Vector2> points) override { sink_.AddLoop(Map(points)); }
  void AddChain(std::span<const Vector2> points, Vector2 ghostBefore, Vector2 ghostAfter) override {
    sink_.AddChain(Map(points), sprite_.LatticeToLocal(ghostBefore), sprite_.LatticeToLocal(ghostAfter));
  }

  std::span<const Vector2> Map(std::span<const Vector2> points) {
    local_.clear();
    for (Vector2 p : points) local_.push_back(sprite_.LatticeToLocal(p));
    return local_;
  }

 private:
  const DestructibleSprite& sprite_;
  ColliderShapeSink& sink_;
  std::vector<Vector2> local_;
};

}  // namespace

void DestructibleCollider::SetSimplifyTolerance(float pixels) {
  tolerance_ = pixels > 0.0f ? pixels : 0.0f;
  RebuildShapes();
}

void DestructibleCollider::RebuildChunks(std::span<const int> chunks) { RebuildShapeParts(chunks); }

void DestructibleCollider::RebuildAll() { RebuildShapes(); }

bool DestructibleCollider::makesPolygons() const {
  const Rigidbody2D* body = attachedRigidbody();
  return body && body->bodyType() == RigidbodyType2D::Dynamic;
}

int DestructibleCollider::shapePartCount() const {
  const auto* sprite = GetComponent<DestructibleSprite>();
  return sprite ? sprite->chunkCount() : 0;
}

void DestructibleCollider::BuildShapes(int part, ColliderShapeSink& sink) const {
  const auto* sprite = GetComponent<DestructibleSprite>();
  if (!sprite || part >= sprite->chunkCount()) return;
  const CellBox box = sprite->ChunkBox(part);
  const SolidBits bits = sprite->solidBits();
  LocalOutline local(*sprite, sink);
  if (!makesPolygons()) {
    TraceOutline(bits, box, tolerance_, local);
    return;
  }
  polygon::ConvexPieces pieces;
  DecomposeSolid(bits, box, tolerance_, MAX_POLYGON_POINTS, pieces);
  for (int i = 0; i < pieces.size(); ++i) sink.AddPolygon(local.Map(pieces.Piece(i)));
}

}  // namespace game
