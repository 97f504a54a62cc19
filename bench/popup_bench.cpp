#include "bench/figure.h"
#include "bench/main_scene_bench.h"
#include "core/user_data.h"
#include "platform/display/display.h"
#include "platform/scene/find.h"
#include "ui/end_level_panel.h"
#include "ui/out_of_bullet_popup.h"
#include "ui/rate_popup.h"
#include "ui/setting_popup.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// Past the settling of a freshly built level.
constexpr int SETTLE_FRAMES = 90;
// Past a popup's fade-out, so every opening starts from a hidden panel.
constexpr int HIDE_FRAMES = 30;

// The popups that open over play, in the order the benchmark takes them: the end-of-level panel's two faces,
// the out-of-ammunition popup, the settings and the rating popup (as the settings' rate button opens it).
enum class Opening { PanelWon, PanelLost, OutOfAmmunition, Settings, Rating };
constexpr std::array<Opening, 5> OPENINGS = {Opening::PanelWon, Opening::PanelLost, Opening::OutOfAmmunition,
                                             Opening::Settings, Opening::Rating};
constexpr std::array<const char*, 5> OPENING_NAMES = {"panel_won", "panel_lost", "out_of_ammunition", "settings",
                                                      "rating"};

// From asking a popup to open to the end of the first frame that draws it: the popup's set-up, the fade's first
// step, the screen's layout and the drawing of the whole frame, headless. The popups take turns; the figure is
// the median over all their openings, and each popup's own median is a counter beside it.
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
  auto* outOfAmmunition = FindObjectOfType<OutOfBulletPopup>();
  auto* settings = FindObjectOfType<SettingPopup>();
  auto* rating = FindObjectOfType<RatePopup>();
  if (!panel || !outOfAmmunition || !settings || !rating) {
    state.SkipWithError("the main scene lacks one of the popups");
    return;
  }
  // As after the first win: the panel names level 1.
  UserData::SetLevelNumber(2);
  std::vector<double> openings;
  std::array<std::vector<double>, OPENINGS.size()> byPopup;
  std::vector<double> plainFrames;
  std::size_t turn = 0;
  for (auto _ : state) {
    const Opening opening = OPENINGS[turn % OPENINGS.size()];
    PopupBase* popup = panel;
    if (opening == Opening::OutOfAmmunition) popup = outOfAmmunition;
    if (opening == Opening::Settings) popup = settings;
    if (opening == Opening::Rating) popup = rating;
    display->RequestFrame();
    const auto start = std::chrono::steady_clock::now();
    if (opening == Opening::PanelWon || opening == Opening::PanelLost) {
      panel->ShowPopupEndLevel(opening == Opening::PanelWon);
    } else if (opening == Opening::Rating) {
      rating->PopupBase::ShowPopup();
    } else {
      popup->ShowPopup();
    }
    scene.TimedFrame();
    if (!display->lastFrameDrawn()) {
      state.SkipWithError("the frame of the opening was not drawn");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    openings.push_back(ms);
    byPopup[turn % OPENINGS.size()].push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    popup->HidePopup();
    for (int i = 0; i < HIDE_FRAMES; ++i) scene.TimedFrame();
    // The same frame drawn with no popup opening, for comparison.
    display->RequestFrame();
    plainFrames.push_back(scene.TimedFrame());
    ++turn;
  }
  scene.engine.SetRenderer(nullptr);
  if (openings.empty()) return;
  // The first opening also lays out and letters the panel for the first time.
  state.counters["first_open_ms"] = openings.front();
  state.counters["drawn_frame_without_popup_ms"] = bench::Percentile(plainFrames, 0.5);
  for (std::size_t i = 0; i < OPENINGS.size(); ++i) {
    if (!byPopup[i].empty()) state.counters[std::string(OPENING_NAMES[i]) + "_ms"] = bench::Percentile(byPopup[i], 0.5);
  }
  bench::ReportFigure("popup_open_to_first_frame", bench::Percentile(openings, 0.5), "ms");
}
BENCHMARK(BM_PopupOpenToFirstFrame)->UseManualTime()->Iterations(45)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
