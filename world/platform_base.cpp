/*
 * Places, sizes, shows and resets a platform, and plays its sound on hard contacts. Init records
 * the pose and instance ID that Reset relies on, so it has to run before the first Reset. SetSize
 * applies the scale and mass first, then hands the best matching picture to the virtual SetSprite,
 * which derived kinds can override.
 */
#include "world/platform_base.h"

#include "feedback/audio_manager.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "util/portable_math.h"

#include <cmath>

namespace game {

void PlatformBase::OnCollisionEnter2D(const Collision2D& collision) {
  if (soundNamePlatform == SoundName::None || !ContactPlaysSound(collision)) return;
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(soundNamePlatform, false, false);
}

bool PlatformBase::ContactPlaysSound(const Collision2D& collision) const {
  float speed = collision.relativeVelocity.Magnitude();
  if (speed <= 0.0f && _rb2D) speed = _rb2D->velocity().Magnitude();
  return speed > minForcePlaySound;
}

void PlatformBase::Enable(bool enable) {
  ObjectBase::Enable(enable);
  if (_spriteRenderer) _spriteRenderer->SetEnabled(enable);
}

void PlatformBase::Reset() {
  transform().SetLocalPosition(_startPos);
  transform().SetLocalEulerAngles(_startRot);
  // An ID still at its initial 0 differs from any non-zero instance ID, so a platform reset
  // without Init would be destroyed too.
  if (GetInstanceID() != _instanceIDInit) Destroy(&gameObject());
}

void PlatformBase::SetSize(Vector2 newSize) {
  cachedSizeVec3 = {newSize.x, newSize.y, 1.0f};
  transform().SetLocalScale(cachedSizeVec3);
  size = newSize;
  if (_rb2D && !_rb2D->useAutoMass()) _rb2D->SetMass(newSize.x * newSize.y);
  // The logarithm below needs a ratio above 0; scale, size and mass are already applied when this
  // returns.
  if (!sizedPictures || sizedPictures->empty() || newSize.x <= 0.0f || newSize.y <= 0.0f) return;
  // Closest in ratio, not in difference: 1:8 is as far from 1:4 as 4:1 from 8:1.
  const float wanted = math::Log(newSize.x / newSize.y);
  const SizedPicture* best = &sizedPictures->front();
  for (const SizedPicture& picture : *sizedPictures) {
    // The strict comparison keeps the earlier picture on a tie. For 6 x 2, wanted is ln 3, about
    // 1.10; aspects 1 and 4 lie 1.10 and 0.29 away, so 4 wins.
    if (std::abs(math::Log(picture.aspect) - wanted) < std::abs(math::Log(best->aspect) - wanted)) best = &picture;
  }
  SetSprite(best->sprite);
}

void PlatformBase::SetSprite(std::shared_ptr<Sprite> sprite) { ShowPicture(std::move(sprite)); }

void PlatformBase::ShowPicture(std::shared_ptr<Sprite> sprite) {
  if (_spriteRenderer) _spriteRenderer->sprite = std::move(sprite);
}

void PlatformBase::Init(Vector3 centerPos, Vector3 /*groundCenterPos*/) {
  transform().SetLocalPosition(centerPos);
  _startPos = centerPos;
  // Init sets no rotation, so the one the object already has becomes the start rotation.
  _startRot = transform().localEulerAngles();
  _instanceIDInit = GetInstanceID();
}

void PlatformBase::SetPosition(Vector3 centerPos) {
  transform().SetLocalPosition(centerPos);
  _startPos = centerPos;
}

}  // namespace game
