#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/tween/tween.h"
#include "shooting/projectiles/bullet_base_d2d.h"

namespace game {

/// One of the small rockets a splitting rocket leaves behind: spinning, exploding on contact only (it is never
/// woken, so the lifetime timer leaves it alone), and gone a second after its explosion, or at once when the next
/// level is built.
class BulletApacheChild : public BulletBaseD2D {
 public:
  GAME_COMPONENT(BulletApacheChild)

  void OnEnable() override;
  void OnDisable() override;

  /// Seconds of real time between the explosion and the destruction of the child.
  static constexpr float DESTROY_DELAY = 1.0f;

  /// The base explosion, then the child's own object destroyed DESTROY_DELAY later.
  void Explode(Vector3 explodePos) override;
  /// The base launch and the spin.
  void Fire(Vector2 direction, float force) override;
  Tween RotateIcon(bool isFlyToLeft);

  Tween rotateTween;
  /// Where the spin last ended, in degrees.
  float cachedRotZ = 0.0f;
  Vector3 cachedRendererRot;

 private:
  /// A rocket that touched nothing would otherwise fly on into the next level, which no pool resets it for.
  void HandleEventResetDataLevel(const EventParam& param);

  SubscriptionList subscriptions_;
};

}  // namespace game
