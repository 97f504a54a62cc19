#pragma once

#include "platform/base/object.h"
#include "shooting/guns/gun_type.h"
#include "util/vector.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class BulletBaseD2D;
struct Material;
struct Mesh;
struct Sprite;

/// One gun of the catalogue, copied by value between components and carried
/// by the ChangeGun event. The pictures, the model and the projectile
/// template are shared, read-only, by every copy.
struct GunInfo {
  GunInfo() = default;
  // Out of line: copying the template handle needs the projectile's complete type.
  GunInfo(const GunInfo& other);
  GunInfo(GunInfo&& other) noexcept = default;
  GunInfo& operator=(const GunInfo& other) = default;
  GunInfo& operator=(GunInfo&& other) noexcept = default;
  ~GunInfo() = default;

  /// The gun's index in the catalogue, the stored lock state and the shop's buttons.
  int gunID = 0;
  /// Display name; also the item name of analytics events.
  std::string gunName;
  GunType type = GunType::Bazooka;
  /// Coins.
  int price = 0;
  /// With a border: shop buttons and offers.
  std::shared_ptr<Sprite> icon;
  /// Without a border: the shop's large picture.
  std::shared_ptr<Sprite> iconNoBorder;
  /// The model in the character's hands.
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  /// Where the model's barrel ends: world units from the grip along the model's axes. The character's muzzle
  /// moves there when the gun is put in its hands (a gun without a model leaves the muzzle where it is).
  Vector2 muzzle;
  /// The projectile template (an inactive scene object) the gun fires; its
  /// body's mass, gravity scale and drag drive the aim prediction.
  Ref<BulletBaseD2D> bulletTemplate;
  /// Description shown by the offers.
  std::string detail;
};

/// The gun catalogue as authored, in ID order. Read-only at run time.
struct GunDataSO {
  std::vector<GunInfo> gunInfos;
};

}  // namespace game
