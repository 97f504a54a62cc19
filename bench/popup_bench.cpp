#include "bench/figure.h"
#include "bench/main_scene_bench.h"
#include "core/user_data.h"
#include "platform/display/display.h"
#include "ui/end_level_panel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace game {
namespace {

// Past the settling of a freshly built level.
constexpr int SETTLE_FRAMES = 90;
// Past a popup's fade-out, so every opening starts from a hidden panel.
constexpr int HIDE_FRAMES = 30;

// From asking the end-of-level panel to open to the end of the first frame that draws it: the panel's set-up,
// the fade's first step, the screen's layout and the drawing of the whole frame, headless. Win and loss
// contents take turns, as levels do.
void BM_PopupOpenToFirstFrame(benchmark::State& state) {
  bench::HeadlessMainScene scene("popup_bench");
  DisplayOptions options;
  options.headless = true;
  // Only the frame that shows the opening is drawn: the others would only slow the run down.
  options.drawEveryFrame = false;
  std::unique_ptr<Display> display = Display::Create(options);
  if (!scene.built() || !display) {
    state.SkipWithError("the main scene or the display did not build");
    return;
  }
  scene.engine.SetRenderer(display.get());
  for (int i = 0; i < SETTLE_FRAMES; ++i) scene.TimedFrame();
  EndLevelPanel* panel = scene.gameManager->_endLevelPanel.Get();
  // As after the first win: the panel names level 1.
  UserData::SetLevelNumber(2);
  std::vector<double> openings;
  std::vector<double> plainFrames;
  bool win = true;
  for (auto _ : state) {
    display->RequestFrame();
    const auto start = std::chrono::steady_clock::now();
    panel->ShowPopupEndLevel(win);
    scene.TimedFrame();
    if (!display->lastFrameDrawn()) {
      state.SkipWithError("the frame of the opening was not drawn");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    openings.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    panel->HidePopup();
    for (int i = 0; i < HIDE_FRAMES; ++i) scene.TimedFrame();
    // The same frame drawn with no popup opening, for comparison.
    display->RequestFrame();
    plainFrames.push_back(scene.TimedFrame());
    win = !win;
  }
  scene.engine.SetRenderer(nullptr);
  if (openings.empty()) return;
  // The first opening also lays out and letters the panel for the first time.
  state.counters["first_open_ms"] = openings.front();
  state.counters["drawn_frame_without_popup_ms"] = bench::Percentile(plainFrames, 0.5);
  bench::ReportFigure("popup_open_to_first_frame", bench::Percentile(openings, 0.5), "ms");
}
BENCHMARK(BM_PopupOpenToFirstFrame)->UseManualTime()->Iterations(40)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
