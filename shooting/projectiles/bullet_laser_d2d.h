#pragma once

#include "platform/render/texture.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "util/color.h"

#include <memory>

namespace game {

class LineRenderer;

/// The laser: no flight at all. A shot cuts a straight band through every destructible sprite, from the player's
/// muzzle; the projectile never explodes and stays awake until a level reset rests it, with its body and collider
/// out of the world from the cut on.
class BulletLaserD2D : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletLaserD2D)

  /// Seconds the beam of a shot takes to fade out.
  static constexpr float BEAM_FADE_SECONDS = 0.2f;

  /// Cuts from muzzlePos to normalised DIRECTION x FORCE, taken as a world point (not added to the muzzle), and
  /// flashes a beam along the cut that fades in BEAM_FADE_SECONDS, taking the emitter's model with it.
  void Fire(Vector2 direction, float force) override;
  /// Never explodes.
  void Explode(Vector3 /*explodePos*/) override {}
  void ExplodeImediatly() override {}
  /// Fades the beam.
  void Update() override;

  /// The X and Y of the player's muzzle; the laser's own position when there is no player.
  Vector2 muzzlePos() const;

  /// World units across the band.
  float thickness = 0.3f;
  /// The band's profile across (its middle column); null for hard edges.
  std::shared_ptr<const Texture2D> shape;
  /// The beam's soft glow and its bright core.
  Color beamColor = Color::FromBytes(56, 214, 255);
  Color beamCoreColor = Color::FromBytes(224, 251, 255);

  /// The beam's object and its two bands (glow under core), made at the first shot; null before it.
  Ref<SceneObject> beam;
  Ref<LineRenderer> beamGlow;
  Ref<LineRenderer> beamCore;
  /// Seconds since the last shot's beam flashed.
  float beamAge = BEAM_FADE_SECONDS;

 private:
  void ShowBeam(Vector2 from, Vector2 to);
};

}  // namespace game
