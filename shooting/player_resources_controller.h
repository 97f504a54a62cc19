#pragma once

#include "core/singleton_component.h"

namespace game {

struct LevelInfo;

/// Coins and ammunition rewards; exists once in the gameplay scene. The
/// reward rules arrive with the coin work.
class PlayerResourcesController : public SingletonComponent<PlayerResourcesController> {
 public:
  GAME_COMPONENT(PlayerResourcesController)

  /// Computes and pays the reward of the won level LEVELINFO. No reward rule
  /// exists yet, so nothing is paid.
  void SummaryWinLevel(const LevelInfo& levelInfo);
};

}  // namespace game
