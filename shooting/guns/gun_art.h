#pragma once

#include "shooting/guns/gun_type.h"
#include "util/color.h"
#include "util/vector.h"

#include <array>
#include <memory>

namespace game {

class Texture2D;

/// What a projectile looks like in flight; each is painted pointing along +X, its nose's direction.
enum class BulletModel {
  Rocket,
  Grenade,
  Pellet,
  Drill,
  Tracer,
  StickyBlob,
  BouncyBall,
  BeamEmitter,
  ClusterBomb,
  Bomblet
};
inline constexpr std::array<const char*, 10> BULLET_MODEL_TEXTS = {
    "Rocket",     "Grenade",    "Pellet",      "Drill",       "Tracer",
    "StickyBlob", "BouncyBall", "BeamEmitter", "ClusterBomb", "Bomblet"};

/// The picture of a projectile in flight.
struct BulletModelLook {
  BulletModel shape = BulletModel::Rocket;
  /// Length along the flight, world units.
  float size = 0.5f;
  Color color = Color::FromBytes(120, 130, 80);
  /// Stripes, fins, tips.
  Color accent = Color::FromBytes(220, 60, 40);
};

/// The colours a gun is painted in.
struct GunPalette {
  Color body = Color::FromBytes(96, 112, 72);
  Color accent = Color::FromBytes(214, 72, 48);
  /// Stocks and grips.
  Color wood = Color::FromBytes(132, 84, 50);
};

/// Pixels of a gun picture: the gun side-on, muzzle to the right, its grip about a third in from the left.
inline constexpr int GUN_PICTURE_WIDTH = 256;
inline constexpr int GUN_PICTURE_HEIGHT = 128;
/// Where the hand holds the gun in its picture, as fractions from the bottom-left.
inline constexpr float GUN_GRIP_X = 0.34f;
inline constexpr float GUN_GRIP_Y = 0.34f;

/// The side-on picture of a gun of TYPE, one silhouette per kind.
std::shared_ptr<Texture2D> PaintGunPicture(GunType type, const GunPalette& palette);
/// Where the barrel of TYPE's picture ends, in the picture's pixels from its top-left corner (Y down, as it is
/// painted): the point a shot leaves the gun.
Vector2 GunMuzzlePixel(GunType type);
/// The muzzle of a gun model LENGTH world units long, held at the grip: world units from the grip along the
/// model's axes (X towards the muzzle, Y up).
Vector2 GunMuzzleOnModel(GunType type, float length);
/// The gun on a rounded badge in its palette's colours, for shop buttons and offers.
std::shared_ptr<Texture2D> PaintGunIcon(GunType type, const GunPalette& palette, int size);
/// A projectile in flight pointing along +X, in a texture whose width spans the model's length.
std::shared_ptr<Texture2D> PaintBulletModel(const BulletModelLook& look);
/// The cross-section of a beam for a line stretched along its length: white, opaque along the middle and
/// fading smoothly to nothing at both edges.
std::shared_ptr<Texture2D> PaintBeamProfile();

}  // namespace game
