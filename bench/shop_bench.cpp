#include "bench/figure.h"
#include "bench/main_scene_bench.h"
#include "ui/game_play_ui.h"
#include "ui/guns/gun_button_manager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace game {
namespace {

// Past the settling of a freshly built level.
constexpr int SETTLE_FRAMES = 90;
// Past the shop's fade-in and the large picture's pop.
constexpr int OPEN_FRAMES = 30;

// One frame of the main scene, not drawn, while the gun shop is open over the home face of a level: its nine
// buttons, their layout, the turning glow and the level's own steps under it.
void BM_FrameUpdateShopOpen(benchmark::State& state) {
  bench::HeadlessMainScene scene("shop_bench");
  GamePlayUI* screen = GamePlayUI::instance();
  if (!scene.built() || !screen) {
    state.SkipWithError("the main scene did not build");
    return;
  }
  for (int i = 0; i < SETTLE_FRAMES; ++i) scene.TimedFrame();
  // As a player opens it: the gun-shop button of the home face.
  screen->SelectGunButtonOnClick();
  for (int i = 0; i < OPEN_FRAMES; ++i) scene.TimedFrame();
  const auto* shop = dynamic_cast<const GunButtonManager*>(screen->_gunButtonManager.Get());
  if (!shop || !shop->isShowing() || shop->gunButtonList.size() != 9) {
    state.SkipWithError("the shop did not open with its nine buttons");
    return;
  }
  std::vector<double> frames;
  for (auto _ : state) {
    const double ms = scene.TimedFrame();
    frames.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
  }
  if (frames.empty()) return;
  state.counters["p95_ms"] = bench::Percentile(frames, 0.95);
  bench::ReportFigure("frame_update_shop_open", bench::Percentile(frames, 0.5), "ms");
}
BENCHMARK(BM_FrameUpdateShopOpen)->UseManualTime()->Iterations(600)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
