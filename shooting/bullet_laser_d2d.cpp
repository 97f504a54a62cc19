/*
 * Fires by cutting the scene at once instead of launching a body. Fire asks muzzlePos for the
 * start of the cut and hands the whole band to the destructible sprites in a single call.
 */
#include "shooting/bullet_laser_d2d.h"

#include "core/game_manager.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/physics2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "shooting/bullet_fx_component.h"
#include "shooting/bullet_physic_component.h"
#include "shooting/d2d_explosion_hdx.h"
#include "shooting/player.h"

namespace game {

GAME_COMPONENT_IMPL(BulletLaserD2D)

void BulletLaserD2D::Fire(Vector2 direction, float force) {
  // With a muzzle at (1, 1), direction (3, 4) and force 10 the band runs from (1, 1) to (6, 8).
  DestructibleSprite::SliceAll(PaintMode::Cut, muzzlePos(), direction.Normalized() * force, thickness, shape,
                               Color::white(), ALL_LAYERS);
}

Vector2 BulletLaserD2D::muzzlePos() const {
  // Each link may be missing, so a missing manager, player or muzzle all lead to the laser's own
  // position.
  const GameManager* gameManager = GameManager::instance();
  const Player* player = gameManager ? gameManager->_player.Get() : nullptr;
  const Transform* muzzle = player ? player->gunMuzzleTransform.Get() : nullptr;
  const Vector3 at = muzzle ? muzzle->position() : transform().position();
  return Vector2{at.x, at.y};
}

}  // namespace game
