#include "bench/figure.h"
#include "bench/main_scene_bench.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "core/level_info_so.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/guns/gun_type.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_hail_bomb_child.h"
#include "shooting/projectiles/bullet_hail_bomb_d2d.h"
#include "shooting/projectiles/bullet_manager.h"
#include "world/bomb_map.h"
#include "world/explode_component.h"
#include "world/map_object_manager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace game {
namespace {

// The catalogue level with flat ground and a row of enemies.
constexpr int STRESS_LEVEL = 9;
// Five bombs 1.4 units apart, the first out of reach of the player, and five enemies standing between them.
const std::vector<Vector2> STRESS_BOMBS = {
    {1.0f, -2.95f}, {2.4f, -2.95f}, {3.8f, -2.95f}, {5.2f, -2.95f}, {6.6f, -2.95f}};
const std::vector<Vector2> STRESS_ENEMIES = {{0.4f, -2.6f}, {1.7f, -2.6f}, {3.1f, -2.6f}, {4.5f, -2.6f}, {5.9f, -2.6f}};
// The hail bomb bursts here, above the middle of the row: fired level it bursts at once (it never rises), and
// its bomblets rain on the bombs and the enemies while the chain goes off.
constexpr Vector3 HAIL_BURST{3.8f, 1.0f, 0.0f};
constexpr int RUNS = 20;
constexpr int SETTLE_FRAMES = 66;
// From the burst and the first bomb's setting off until the last bodies have come down.
constexpr int STRESS_FRAMES = 180;

// The busiest moment the game has: a hail of bombs over a chain of five map bombs among five enemies that the
// blasts throw about as ragdolls, every blast carving the ground.
void BM_FrameUpdateStress(benchmark::State& state) {
  std::vector<double> frameMs;
  int explodedBombs = 0;
  int deadEnemies = 0;
  int bomblets = 0;
  {
    bench::HeadlessMainScene main("stress_bench");
    if (!main.built()) {
      state.SkipWithError("the main scene did not build");
      return;
    }
    GameManager& gameManager = *main.gameManager;
    auto catalogue = std::make_shared<LevelInfoSO>(*gameManager.dataLevel);
    LevelInfo& level = catalogue->levelInfos.at(STRESS_LEVEL);
    level.bombMapPositions = STRESS_BOMBS;
    level.enemies.clear();
    for (const Vector2 at : STRESS_ENEMIES) level.enemies.push_back(EnemyInfo{EnemyType::Normal, at});
    gameManager.dataLevel = catalogue;
    MapObjectManager& map = *gameManager._mapObjectManager;
    EnemyManager& enemies = *gameManager._enemyManager;
    Player& player = *gameManager._player;

    for (auto _ : state) {
      // Run -1 warms up: the first sound of the process opens the audio device (about 0.1 s, once per run of the
      // game), which is no cost of this moment.
      for (int run = -1; run < RUNS; ++run) {
        gameManager.LoadLevel(STRESS_LEVEL);
        main.engine.RunFrames(SETTLE_FRAMES, &main.clock);
        gameManager.EnterLevel();
        // Lent for this run only: the next level load puts the stored gun back.
        player._gunManager->ChangeGun(static_cast<int>(GunType::HailOfBomb), false, true);
        BulletBaseD2D* hail = player._bulletManager->GetBullet();
        if (!dynamic_cast<BulletHailBombD2D*>(hail)) {
          state.SkipWithError("the lent gun does not fire the hail bomb");
          return;
        }
        hail->SetInfo(HAIL_BURST, Vector3::zero());
        hail->EnableBullet(true);
        hail->Fire({1.0f, 0.0f}, player.fireForce);
        map.bombMapList.front()->ExplodeWithDelay();
        for (int frame = 0; frame < STRESS_FRAMES; ++frame) {
          const double ms = main.TimedFrame();
          if (run >= 0) frameMs.push_back(ms);
        }
        if (run < 0) continue;
        for (const auto& bomblet : dynamic_cast<BulletHailBombD2D*>(hail)->childList)
          bomblets += bomblet && bomblet->hasExploded;
        for (const Ref<BombMap>& bomb : map.bombMapList) explodedBombs += bomb->_explodeComponent->hasExploded;
        for (const Ref<Enemy>& enemy : enemies.enemyList) deadEnemies += enemy && enemy->isDie;
      }
    }
  }
  const double runs = static_cast<double>(RUNS) * static_cast<double>(state.iterations());
  state.counters["bomblets_exploded_per_run"] = bomblets / runs;
  state.counters["bombs_exploded_per_run"] = explodedBombs / runs;
  state.counters["enemies_dead_per_run"] = deadEnemies / runs;
  bench::ReportFigure("frame_update_stress_p99", bench::Percentile(frameMs, 0.99), "ms");
  bench::ReportFigure("frame_update_stress_median", bench::Percentile(frameMs, 0.5), "ms");
  bench::ReportFigure("frame_update_stress_max", bench::Percentile(frameMs, 1.0), "ms");
  bench::ReportFigure("frame_update_stress_bombs_exploded", explodedBombs / runs, "bombs");
  bench::ReportFigure("frame_update_stress_enemies_dead", deadEnemies / runs, "enemies");
}
// One repetition of many runs: the figures are over all frames, computed here.
BENCHMARK(BM_FrameUpdateStress)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
