#include "app/assembly/map_templates.h"
#include "bench/figure.h"
#include "core/event_dispatcher.h"
#include "core/level_info_so.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "world/map_object_manager.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace game {
namespace {

// The level of the catalogue with the most map objects.
const LevelInfo* Largest(const LevelInfoSO& catalogue) {
  const LevelInfo* largest = nullptr;
  std::size_t most = 0;
  for (const LevelInfo& level : catalogue.levelInfos) {
    const std::size_t count =
        level.woods.size() + level.stones.size() + level.roundStones.size() + level.bombMapPositions.size();
    if (!largest || count > most) {
      largest = &level;
      most = count;
    }
  }
  return largest;
}

// The level builder of the main scene with the largest level of the catalogue
// built once, so every pooled object it needs exists already.
struct LargestLevel {
  ManualFrameClock clock;
  Engine engine{&clock};
  PhysicsWorld physics;
  LevelInfoSO catalogue;
  MapObjectValues values;
  MapObjectManager* manager = nullptr;
  const LevelInfo* level = nullptr;

  /// False with ERROR set when the data cannot be read.
  bool SetUp(std::string& error) {
    engine.SetPhysics(&physics);
    if (!LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error) ||
        !MapObjectValues::Load(values, error)) {
      return false;
    }
    manager = SceneObject::Create("MapObjectManager")->AddComponent<MapObjectManager>();
    SetUpMapObjectManager(*manager, values);
    manager->Init();
    level = Largest(catalogue);
    manager->LoadObjectsInMap(*level);
    return true;
  }
};

// Building the largest level again and again, as a replay does: every pooled
// object exists already and the ground is a fresh copy of its prepared template.
void BM_LevelBuildLargest(benchmark::State& state) {
  LargestLevel bench;
  std::string error;
  if (!bench.SetUp(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    EventDispatcher::Instance().PostEvent(EventID::ResetDataLevel);
    bench.engine.RunFrames(1, &bench.clock);
    state.ResumeTiming();
    bench.manager->LoadObjectsInMap(*bench.level);
  }
  const LevelInfo& level = *bench.level;
  state.counters["objects"] = static_cast<double>(level.woods.size() + level.stones.size() + level.roundStones.size());
}

// The whole turnover between two levels: the reset every map object runs
// (carvings restored, split pieces and the old ground going) and the build.
void BM_LevelResetAndBuildLargest(benchmark::State& state) {
  LargestLevel bench;
  std::string error;
  if (!bench.SetUp(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    EventDispatcher::Instance().PostEvent(EventID::ResetDataLevel);
    bench.manager->LoadObjectsInMap(*bench.level);
    state.PauseTiming();
    bench.engine.RunFrames(1, &bench.clock);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelResetAndBuildLargest)->Unit(benchmark::kMillisecond)->Iterations(60);
GAME_FIGURE("BM_LevelResetAndBuildLargest/iterations:60", "level_reset_and_build_largest", "ms");

BENCHMARK(BM_LevelBuildLargest)->Unit(benchmark::kMillisecond)->Iterations(60);
GAME_FIGURE("BM_LevelBuildLargest/iterations:60", "level_build_largest", "ms");

}  // namespace
}  // namespace game
