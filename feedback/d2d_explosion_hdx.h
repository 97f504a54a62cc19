#pragma once

#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/physics2d.h"
#include "platform/render/texture.h"
#include "platform/scene/component.h"
#include "util/color.h"
#include "util/vector.h"

#include <memory>
#include <vector>

namespace game {

class Collider2D;

/// What a blast sets off rather than only pushes: a map bomb. The bombs live above this folder, so
/// the blast finds them by this interface on the bodies in its reach.
class BlastFuse {
 public:
  /// Sets the charge off; it goes up after its own delay.
  virtual void ExplodeWithDelay() = 0;

 protected:
  ~BlastFuse() = default;
};

/// The explosion every projectile and map bomb carries: it cuts a hole into
/// the destructible sprites and throws the bodies around its own object away.
/// The settings come with the template; the names follow the authored data.
class D2DExplosionHDX : public Component {
 public:
  GAME_COMPONENT(D2DExplosionHDX)

  /// Colliders a blast finds room for without allocating; a blast that finds more grows the room and pushes
  /// them all.
  static constexpr int START_BLAST_COLLIDERS = 64;

  /// Layers of the destructible sprites the hole is cut into.
  int Mask = ALL_LAYERS;
  /// Whether the explosion cuts a hole at all.
  bool Stamp = true;
  PaintMode StampPaint = PaintMode::Cut;
  /// The hole's shape as an alpha mask (null: a solid rectangle).
  std::shared_ptr<const Texture2D> StampShape;
  /// Passed with the stamp; the cut mode ignores it.
  Color StampColor = Color::white();
  /// The hole's width and height in world units; X is also the radius of a direct hit on a human.
  Vector2 StampSize{1.0f, 1.0f};
  /// Turn the hole by a random angle in [-180, 180] degrees.
  bool StampRandomDirection = true;
  /// Kept with the authored data; the blast does not read it.
  bool Raycast = true;
  /// Blast size: bodies within half of it are pushed, and distances are measured in units of it.
  float RaycastRadius = 1.0f;
  /// Kept with the authored data; the blast does not read it.
  int RaycastCount = 32;
  /// Blast strength; also the force of a direct hit on a human.
  float ForcePerRay = 1.0f;
  /// Kept with the authored data; the blast does not read it.
  float DamagePerRay = 1.0f;

  bool runsFrameSteps() const override { return false; }

  /// Cuts the hole centred on POSITION, then throws the bodies around this
  /// object's own position (which may differ: a bouncing projectile cuts where it touched).
  virtual void Explode(Vector2 position);
  /// The blast alone.
  void PushForceAllObjectsInRange();
  /// The distance between the two points in units of RADIUS.
  static float CalculateForceRateByDistanceToCenter(Vector2 forceCenter, Vector2 objectPos, float radius);

 private:
  // Filled by every blast and kept, so a blast allocates only when it finds more colliders than any before it.
  std::vector<Collider2D*> overlaps_ = std::vector<Collider2D*>(START_BLAST_COLLIDERS);
};

}  // namespace game
