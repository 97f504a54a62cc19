#pragma once

#include "characters/human.h"
#include "core/enemy_type.h"

namespace game {

/// A human the player must kill. It tells the bus when it dies, hides on every level reset, celebrates at the
/// end of a level it survived, and keeps its dodge range off while the player aims.
class Enemy : public Human {
 public:
  GAME_COMPONENT(Enemy)

  /// Registers for ResetDataLevel, EndLevel and PlayerAiming, in place of the human's registration;
  /// the human's OnDisable removes them.
  void OnEnable() override;

  /// Posts EnemyDie while still alive, so its handlers see a living enemy, then dies as a human.
  void Death() override;
  /// The human's enabling, then its physics on or off with it; hidden, all its bodies are out of the simulation.
  void Enable(bool enable) override;
  void Reset() override;

  /// Stores the type from the level record.
  void Init(EnemyType enemyType);
  /// Hidden and out of the level until the manager places it again.
  void HandleEventResetDataLevel(const EventParam& param);
  /// A living enemy that takes part celebrates.
  void HandleEventEndLevel(const EventParam& param);
  /// PARAM is true while the player aims: the dodge range is off then and on otherwise.
  void HandleEventPlayerAiming(const EventParam& param);

  EnemyType type = EnemyType::Normal;

 private:
  void SimulateBodies(bool simulated);
};

}  // namespace game
