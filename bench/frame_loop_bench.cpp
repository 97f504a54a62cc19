#include "bench/figure.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <benchmark/benchmark.h>

namespace game {
namespace {

// A component that does nothing: the figure is the loop's own cost.
class Idle : public Component {
 public:
  GAME_COMPONENT_INLINE(Idle)
  void Update() override { benchmark::DoNotOptimize(this); }
};

void BM_FrameLoopIdleComponents(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  const int count = static_cast<int>(state.range(0));
  // Ten objects of a hundred each, like pooled objects under their managers.
  for (int o = 0; o < count / 100; ++o) {
    SceneObject* parent = SceneObject::Create("pool" + std::to_string(o));
    for (int i = 0; i < 100; ++i) {
      SceneObject::Create("idle", &parent->transform())->AddComponent<Idle>();
    }
  }
  engine.RunFrames(2, &clock);
  for (auto _ : state) {
    clock.Advance(1.0 / 60.0);
    engine.Tick();
  }
  state.counters["components"] = static_cast<double>(engine.liveComponentCount());
}
BENCHMARK(BM_FrameLoopIdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_FrameLoopIdleComponents/1000", "frame_loop_1000_idle_components", "us");

}  // namespace
}  // namespace game
