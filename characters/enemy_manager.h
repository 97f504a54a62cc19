#pragma once

#include "core/level_info.h"
#include "platform/scene/component.h"
#include "util/vector.h"

#include <vector>

namespace game {

/// The enemies of the level. Today it keeps the level's enemy entries and
/// ground reference; the enemy pool, their deaths and the declared win
/// arrive with the enemy work.
class EnemyManager : public Component {
 public:
  GAME_COMPONENT(EnemyManager)

  /// Ninth step of the gameplay scene's initialisation.
  void Init();
  /// Takes the enemies of the level being built and the ground's centre they are placed against.
  void Init(const std::vector<EnemyInfo>& enemies, Vector3 groundCenterPos);

  const std::vector<EnemyInfo>& levelEnemies() const { return levelEnemies_; }
  Vector3 groundCenterPos() const { return groundCenterPos_; }

 private:
  std::vector<EnemyInfo> levelEnemies_;
  Vector3 groundCenterPos_;
};

}  // namespace game
