#pragma once

#include "feedback/explosion_fx.h"
#include "feedback/sound_name.h"
#include "shooting/guns/gun_art.h"
#include "util/color.h"
#include "util/vector.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace game {

class BulletBaseD2D;
class DataRecord;
class SceneObject;

/// The projectile classes a template may name, as the catalogue writes them.
inline constexpr std::array<const char*, 12> BULLET_KIND_TEXTS = {
    "BulletBaseD2D",     "BulletApacheD2D", "BulletApacheChild", "BulletGrenadeD2D",
    "BulletShortGunD2D", "BulletBurstD2D",  "BulletDiggerD2D",   "BulletStickyD2D",
    "BulletBounceD2D",   "BulletLaserD2D",  "BulletHailBombD2D", "BulletHailBombChild"};

/// The layer of projectiles that must touch nothing (the laser's, which only marks where its cut starts).
inline constexpr int NO_CONTACT_LAYER = 10;

/// The particles a projectile leaves behind, in world space so they stay where they were shed.
struct BulletTrailLook {
  bool enabled = true;
  Color color = Color::FromBytes(235, 235, 235, 200);
  /// Diameter of a particle when shed, world units.
  float size = 0.22f;
  /// Particles per second.
  float rate = 60.0f;
  /// Seconds a particle lives.
  float lifetime = 0.45f;
  /// Glowing (added light) rather than smoke.
  bool glow = false;
};

/// Everything one projectile template is built from: the body, the explosion,
/// the look, and the fields of its kind (kept for every kind, read by the kind
/// that owns them). Every field but the kind is optional in the catalogue.
struct BulletTemplateValues {
  /// One of BULLET_KIND_TEXTS.
  std::string kind = "BulletBaseD2D";

  /// World units.
  float colliderRadius = 0.15f;
  bool isTrigger = false;
  /// Kilograms; with the launch impulse it sets the speed, so the aim prediction reads it too.
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float linearDrag = 0.0f;
  float angularDrag = 0.05f;

  /// The hole's width and height, world units.
  Vector2 StampSize{1.6f, 1.6f};
  float RaycastRadius = 3.0f;
  float ForcePerRay = 10.0f;
  bool StampRandomDirection = true;
  /// Which ragged blast hole is cut (DestructibleShapes::BlastMask).
  int blastMask = 0;

  ExplosionLook explosionLook;
  BulletTrailLook trail;
  BulletModelLook model;
  SoundName bulletExplosionSoundName = SoundName::BulletExplode;

  // The splitting rocket.
  int detachBulletAmount = 3;
  // The grenade's fuse, seconds of game time.
  float delayExplodeGrenade = 1.5f;
  // The digger: hole sizes, used from the last down to the first; how far ahead it looks.
  std::vector<float> explodeSizes;
  float rayRange = 0.6f;
  // The bouncing bomb.
  int bounceAmount = 3;
  float minBounceForce = 6.0f;
  // The laser's cut, world units wide.
  float thickness = 0.35f;
  // The hail bomb's children, spread between rangeXLeft and rangeXRight across and depthY below.
  int childBombAmount = 5;
  float rangeXLeft = -1.5f;
  float rangeXRight = 1.5f;
  float depthY = -0.5f;
  /// The secondary projectile of the rocket and the hail bomb; required for them, refused for the others.
  std::shared_ptr<BulletTemplateValues> child;

  /// Reads the fields present in RECORD over the defaults; the kind is required.
  static void Read(DataRecord& record, BulletTemplateValues& out);
};

/// Whether KIND spawns secondary projectiles and so needs a child template.
bool BulletKindHasChild(const std::string& kind);

/// A colour written "#RRGGBB" or "#RRGGBBAA", read into OUT; a fault naming FIELD otherwise.
void ReadHexColor(DataRecord& record, const char* field, Color& out);

/// An inactive projectile template tagged "Bullet": a body with continuous
/// collision detection and a circle collider, its physics, model, trail and
/// explosion effect children, its effects component, its explosion and the
/// projectile component of its kind. The answer is the template's root.
SceneObject* BuildBulletTemplate(const BulletTemplateValues& values);

/// The projectile component of VALUES' kind on OBJECT.
BulletBaseD2D* AddProjectileComponent(SceneObject& object, const BulletTemplateValues& values);

}  // namespace game
