#pragma once

#include "feedback/sound_name.h"
#include "platform/base/object.h"
#include "util/vector.h"
#include "world/object_base.h"
#include "world/platform_type.h"

#include <memory>
#include <vector>

namespace game {

class Rigidbody2D;
class SpriteRenderer;
struct Sprite;

/// A picture painted for one proportion (width / height) of a platform.
struct SizedPicture {
  float aspect = 1.0f;
  std::shared_ptr<Sprite> sprite;
};

/// A map object with a picture, a rigid body and a size. Its start pose is
/// recorded at Init and restored by every Reset; a copy split off during play
/// keeps the identity of the platform it came from and removes itself on Reset.
class PlatformBase : public ObjectBase {
 public:
  /// Plays the platform's sound on a hard contact.
  void OnCollisionEnter2D(const Collision2D& collision) override;

  /// Picture shown or hidden with the object.
  void Enable(bool enable) override;
  /// Back to the start pose; a split-off piece destroys its scene object.
  void Reset() override;
  /// Scale (size.x, size.y, 1); a body without automatic mass gets mass x * y.
  /// With sizedPictures, the picture painted closest to the new proportion is shown.
  virtual void SetSize(Vector2 newSize);
  virtual void SetSprite(std::shared_ptr<Sprite> sprite);
  /// Places the object at CENTERPOS (local) and records its start pose and
  /// identity; GROUNDCENTERPOS does not move it.
  virtual void Init(Vector3 centerPos, Vector3 groundCenterPos);

  /// Moves the object to CENTERPOS (local) and makes that its start position.
  void SetPosition(Vector3 centerPos);
  Vector2 GetSizeSquare() const { return size; }
  /// Only the renderer's picture, whatever the kind does with a new sprite.
  void ShowPicture(std::shared_ptr<Sprite> sprite);
  /// Whether a contact is hard enough for the sound: its relative speed, or
  /// the platform's own speed when the contact carries none, strictly above
  /// minForcePlaySound (world units per second).
  bool ContactPlaysSound(const Collision2D& collision) const;
  Rigidbody2D* body() const { return _rb2D.Get(); }
  SpriteRenderer* spriteRenderer() const { return _spriteRenderer.Get(); }

  Vector2 size{1.0f, 1.0f};
  Ref<SpriteRenderer> _spriteRenderer;
  Vector3 cachedSizeVec3;
  Ref<Rigidbody2D> _rb2D;
  Vector3 _startPos;
  Vector3 _startRot;
  int _instanceIDInit = 0;
  /// Named after its type; only the authoring switcher reads it.
  PlatformType platformType = PlatformType::Wood;
  float minForcePlaySound = 50.0f;
  SoundName soundNamePlatform = SoundName::None;
  /// Set with the template, shared by its copies: pictures painted for several
  /// proportions, so that a long plank and a short post both keep their grain
  /// and cracks undistorted under the scale. Empty: the one picture stretches.
  std::shared_ptr<const std::vector<SizedPicture>> sizedPictures;
};

}  // namespace game
