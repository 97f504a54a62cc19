#pragma once

#include "core/event_param.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "platform/scene/component.h"

#include <vector>

namespace game {

class BulletBaseD2D;

/// The projectile pool of the current gun, and the shots of the level.
/// Projectiles are reused, never destroyed, until the gun changes.
class BulletManager : public Component {
 public:
  GAME_COMPONENT(BulletManager)

  void OnEnable() override;
  void OnDisable() override;

  /// Seventh step of the gameplay scene's initialisation: an empty pool.
  void Init();
  /// The pool's template is TEMPLATE.
  void Init(Ref<BulletBaseD2D> bulletTemplate);
  void ChangeBulletTemplate(Ref<BulletBaseD2D> bulletTemplate);
  /// A dormant projectile: the first one resting in the pool, else a new one
  /// named "Bullet {n}" under this object.
  BulletBaseD2D* GetBullet();
  /// Destroys every pooled projectile; called on every gun change.
  void ClearBulletPool();

  int bulletShootedAmountInLevel() const { return bulletShootedAmountInLevel_; }
  const std::vector<Ref<BulletBaseD2D>>& bulletPoolList() const { return bulletPoolList_; }

  /// The current template; the player sets it on a gun change.
  Ref<BulletBaseD2D> bulletTemplate;

 private:
  void HandleEventResetDataLevel(const EventParam& param);
  void HandleEventPlayerShot(const EventParam& param);

  std::vector<Ref<BulletBaseD2D>> bulletPoolList_;
  int bulletShootedAmountInLevel_ = 0;

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
