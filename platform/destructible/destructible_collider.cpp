/*
 * Gives a destructible sprite its physics shapes, one part per chunk, and keeps them in step with
 * its pixels. Enabling registers the collider as an observer; from then on the sprite's notices
 * become rebuilds, of the listed parts or of the whole, and the shapes themselves are made in
 * BuildShapes. There the outline or the convex pieces are worked out in lattice pixels and mapped
 * to local space on their way to the sink. While sprite_ is null there is nothing to follow and
 * the part count is zero.
 */
#include "platform/destructible/destructible_collider.h"

#include "platform/base/log.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/geometry/pixel_outline.h"
#include "platform/geometry/polygon_decomposition.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"

#include <cmath>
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

  // The span returned points into local_, which the next call overwrites, so a sink has to be done
  // with it when its Add call returns.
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

// sprite_ stays null in the copy, which is not registered with the original's sprite and would not
// hear of its end.
DestructibleCollider::DestructibleCollider(const DestructibleCollider& other)
    : Collider2D(other), tolerance_(other.tolerance_) {}

DestructibleCollider::~DestructibleCollider() { Unfollow(); }

void DestructibleCollider::OnEnable() {
  // Registered before the shapes are built, so that no change falls between.
  if (!sprite_) {
    sprite_ = GetComponent<DestructibleSprite>();
    if (sprite_) {
      sprite_->AddObserver(*this);
    } else {
      Log::Warning("destructible collider " + name() + ": no destructible sprite on its object to follow");
    }
  }
  Collider2D::OnEnable();
}

void DestructibleCollider::OnDisable() {
  // The base class goes first, while sprite_ is still set: the reverse of the order in OnEnable.
  Collider2D::OnDisable();
  Unfollow();
}

void DestructibleCollider::Unfollow() {
  if (sprite_) sprite_->RemoveObserver(*this);
  sprite_ = nullptr;
}

bool DestructibleCollider::ContainsSolidPoint(Vector2 worldPoint) const {
  if (!sprite_) return false;
  const Vector2 lattice = sprite_->WorldToLattice(worldPoint);
  // Floor, because a bare cast rounds toward zero: lattice x = -0.3 belongs to column -1, not to
  // column 0.
  return sprite_->IsSolid(static_cast<int>(std::floor(lattice.x)), static_cast<int>(std::floor(lattice.y)));
}

void DestructibleCollider::OnChunksChanged(DestructibleSprite& /*sprite*/, std::span<const int> chunks) {
  RebuildShapeParts(chunks);
}

void DestructibleCollider::OnRebuilt(DestructibleSprite& /*sprite*/) { RebuildShapes(); }

void DestructibleCollider::OnSpriteDestroyed(DestructibleSprite& /*sprite*/) {
  // Cleared before the rebuild, so that shapePartCount gives 0 and the dying sprite is not read
  // again.
  sprite_ = nullptr;
  // Nothing left to follow: its shapes go with the sprite.
  if (isActiveAndEnabled()) RebuildShapes();
}

void DestructibleCollider::SetSimplifyTolerance(float pixels) {
  tolerance_ = pixels > 0.0f ? pixels : 0.0f;
  RebuildShapes();
}

bool DestructibleCollider::makesPolygons() const {
  const Rigidbody2D* body = attachedRigidbody();
  return body && body->bodyType() == RigidbodyType2D::Dynamic;
}

int DestructibleCollider::shapePartCount() const { return sprite_ ? sprite_->chunkCount() : 0; }

void DestructibleCollider::BuildShapes(int part, ColliderShapeSink& sink) const {
  const DestructibleSprite* sprite = sprite_;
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
