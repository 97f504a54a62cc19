/*
 * Measures the frame time of a bomb chain reaction in the main scene, run headless on a
 * hand-driven clock. The scene is built once and its level catalogue replaced by a copy holding
 * the chain's bombs. Each run then loads the level, lets it settle untimed, enters it, sets off
 * one bomb and times every following tick. Besides the percentiles it reports bombs exploded and
 * enemies killed per run, which show whether the timed frames really held a chain.
 */
#include "app/persistent_scene.h"
#include "bench/figure.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/system/settings_store.h"
#include "platform/tween/tween.h"
#include "world/bomb_map.h"
#include "world/explode_component.h"
#include "world/map_object_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// The catalogue level with a row of four enemies on flat ground.
constexpr int CHAIN_LEVEL = 9;
// Five bombs 1.4 units apart along the row of enemies, the first out of reach of the player.
const std::vector<Vector2> CHAIN_BOMBS = {
    {1.0f, -2.95f}, {2.4f, -2.95f}, {3.8f, -2.95f}, {5.2f, -2.95f}, {6.6f, -2.95f}};
// 20 runs of 180 frames give 3600 samples, so 36 of them lie above the one picked as the 99th
// percentile.
constexpr int RUNS = 20;
constexpr int SETTLE_FRAMES = 66;
// From the first bomb's setting off until the last bodies have come down.
constexpr int CHAIN_FRAMES = 180;

// Picks the nearest sample without interpolating, for p from 0 to 1. The vector is taken by value
// so that sorting leaves the caller's order alone. With 3600 samples, p = 0.99 gives 3563.01 and
// so index 3563, while p = 0.5 gives 1799.5, which rounds up to 1800.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
  return v[std::min(index, v.size() - 1)];
}

// The main scene without a display, playing the chain level again and again: every frame runs
// input, physics, contacts, updates, routines, tweens and particles, all but drawing.
void BM_FrameUpdateBombChain(benchmark::State& state) {
  // The process id keeps two benchmark processes running at once from sharing a settings file.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bomb_chain_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SettingsStore store;
  store.Open((dir / "settings.sqlite").string());
  const ScopedService<SettingsStore> providedStore(&store);
  // Seeded once before the scene is built, not before each run.
  Random::InitState(7);

  std::vector<double> frameMs;
  int explodedBombs = 0;
  int deadEnemies = 0;
  int steps = 0;
  {
    // The engine is declared last and so destroyed first, while the tweens, physics world and
    // clock it was given still exist. The block also ends the scene before the settings directory
    // is removed.
    TweenSystem tweens;
    PhysicsWorld physics;
    ManualFrameClock clock;
    Engine engine(&clock);
    engine.SetTweens(&tweens);
    engine.SetPhysics(&physics);
    engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
    engine.LoadScene(PERSISTENT_SCENE);
    engine.RunFrames(2, &clock);
    GameManager* gameManager = GameManager::instance();
    if (engine.quitRequested() || !gameManager || !gameManager->dataLevel) {
      state.SkipWithError("the main scene did not build");
      return;
    }
    // The bombs are changed in a copy, so the catalogue the scene loaded stays as it was. The swap
    // has to come before the first LoadLevel, and at() throws if the catalogue has no such level.
    auto catalogue = std::make_shared<LevelInfoSO>(*gameManager->dataLevel);
    catalogue->levelInfos.at(CHAIN_LEVEL).bombMapPositions = CHAIN_BOMBS;
    gameManager->dataLevel = catalogue;
    MapObjectManager& map = *gameManager->_mapObjectManager;
    EnemyManager& enemies = *gameManager->_enemyManager;

    // Leaves out the steps taken while the scene was built; those of the settling frames are still
    // counted.
    const int stepsBefore = physics.stepCount();
    for (auto _ : state) {
      for (int run = 0; run < RUNS; ++run) {
        gameManager->LoadLevel(CHAIN_LEVEL);
        engine.RunFrames(SETTLE_FRAMES, &clock);
        gameManager->EnterLevel();
        // Only the front bomb is set off by hand, so any other has to be reached by the chain.
        map.bombMapList.front()->ExplodeWithDelay();
        for (int frame = 0; frame < CHAIN_FRAMES; ++frame) {
          // Game time moves by a fixed 1/60 s however long the tick takes, so 180 frames always
          // cover 3 simulated seconds. The clock is advanced before the timer starts, leaving only
          // Tick in the sample.
          clock.Advance(1.0 / 60.0);
          const auto start = std::chrono::steady_clock::now();
          engine.Tick();
          frameMs.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        // Tallied before the next run loads the level again. Each flag adds 0 or 1, and an empty
        // enemy reference adds nothing.
        for (const Ref<BombMap>& bomb : map.bombMapList) explodedBombs += bomb->_explodeComponent->hasExploded;
        for (const Ref<Enemy>& enemy : enemies.enemyList) deadEnemies += enemy && enemy->isDie;
      }
    }
    steps = physics.stepCount() - stepsBefore;
  }
  // The error_code overload keeps a failed clean-up from throwing after the measurements are done.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  // With the single iteration set below this is 20, so 100 exploded bombs would be reported as 5
  // per run.
  const double runs = static_cast<double>(RUNS) * static_cast<double>(state.iterations());
  state.counters["physics_steps"] = static_cast<double>(steps);
  state.counters["bombs_exploded_per_run"] = explodedBombs / runs;
  state.counters["enemies_dead_per_run"] = deadEnemies / runs;
  bench::ReportFigure("frame_update_bomb_chain_p99", Percentile(frameMs, 0.99), "ms");
  bench::ReportFigure("frame_update_bomb_chain_median", Percentile(frameMs, 0.5), "ms");
  bench::ReportFigure("frame_update_bomb_chain_bombs_exploded", explodedBombs / runs, "bombs");
  bench::ReportFigure("frame_update_bomb_chain_enemies_dead", deadEnemies / runs, "enemies");
}
// One repetition of many runs: the figures are over all frames, computed here.
BENCHMARK(BM_FrameUpdateBombChain)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
