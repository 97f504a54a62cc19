/*
 * Fills a level with enemies from a pool and turns the last death into a win. The second Init sets
 * the count before placing anyone; EnemyDie events lower it, and at zero a delayed routine asks
 * GameManager for the win. Reuse relies on the level reset having hidden the old enemies first, as
 * only inactive ones are taken.
 */
#include "characters/enemy_manager.h"

#include "characters/enemy.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "platform/base/log.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

#include <any>
#include <string>

namespace game {

GAME_COMPONENT_IMPL(EnemyManager)

namespace {

// Real time, so a slowed-down finish does not delay the win.
constexpr float WIN_DELAY_SECONDS = 3.5f;

}  // namespace

void EnemyManager::OnEnable() { subscriptions_.Register(this, EventID::EnemyDie, &EnemyManager::HandleEventEnemyDie); }

void EnemyManager::OnDisable() { subscriptions_.RemoveAll(); }

void EnemyManager::Init() { enemyList.clear(); }

void EnemyManager::Init(const std::vector<EnemyInfo>& enemyInfos, Vector3 center) {
  groundCenterPos = center;
  enemyAmount = static_cast<int>(enemyInfos.size());
  SpawnEnemies(enemyInfos);
}

void EnemyManager::SpawnEnemies(const std::vector<EnemyInfo>& enemyInfos) {
  for (const EnemyInfo& info : enemyInfos) SpawnEnemy(info);
}

void EnemyManager::SpawnEnemy(const EnemyInfo& enemyInfo) {
  cachedVector3 = {enemyInfo.pos.x, enemyInfo.pos.y, 0.0f};
  for (const Ref<Enemy>& pooled : enemyList) {
    if (!pooled || pooled->isActive) continue;
    // The order matters: Enable turns the enemy back to its old start pose, InitTransform records
    // the new position with that rotation, and Reset then starts it from there. Recording first
    // would keep the tilt of a fallen enemy.
    pooled->Enable(true);
    pooled->InitTransform(cachedVector3, groundCenterPos);
    pooled->Init(enemyInfo.type);
    pooled->Reset();
    return;
  }
  if (!enemyTemplate) {
    Log::Error("EnemyManager: no enemy template is set; the level's enemies are missing");
    return;
  }
  Enemy* created = Instantiate(*enemyTemplate, enemyContainer.Get());
  // Numbered from 0 by the pool's size before the new enemy joins it: with three pooled, the next
  // is "Enemy 3".
  created->gameObject().SetName("Enemy " + std::to_string(enemyList.size()));
  created->Enable(true);
  created->InitTransform(cachedVector3, groundCenterPos);
  created->Init(enemyInfo.type);
  // Reset as a reused enemy is, so that a new one starts in the very same state.
  created->Reset();
  enemyList.push_back(created);
}

void EnemyManager::HandleEventEnemyDie(const EventParam& param) {
  Enemy* const* enemy = std::any_cast<Enemy*>(&param);
  if (!enemy) {
    Log::Error("EnemyManager: EnemyDie came without the enemy that died; the count is unchanged");
    return;
  }
  if (!*enemy || (*enemy)->isDie) return;
  --enemyAmount;
  if (enemyAmount > 0) return;
  // The player hears it on the bus and stops shooting to cheer.
  EventDispatcherExtension::PostEvent(this, EventID::AllEnemiesDie);
  StartCoroutine(WinAfterDelay(this));
}

Routine EnemyManager::WinAfterDelay(Ref<EnemyManager> self) {
  co_await WaitForSecondsRealtime(WIN_DELAY_SECONDS);
  // A level rebuilt with enemies during the wait has raised enemyAmount again, and the old win
  // must not end it.
  if (!self || self->enemyAmount > 0) co_return;
  GameManager* gameManager = GameManager::instance();
  if (!gameManager || !gameManager->isPlayerAlive()) co_return;
  gameManager->WinLevel();
}

}  // namespace game
