#include "app/device_startup.h"
#include "bench/figure.h"
#include "bench/main_scene_bench.h"
#include "platform/audio/audio_mixer.h"
#include "platform/scene/engine_hooks.h"
#include "platform/scene/input.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

namespace game {
namespace {

// Past the settling delay of a freshly built level.
constexpr int SETTLE_FRAMES = 90;
// The press and the release of a short drag on the play area, in reference pixels.
constexpr Vector2 PRESS_AT{540.0f, 700.0f};
constexpr Vector2 RELEASE_AT{380.0f, 560.0f};
constexpr int AIM_FRAMES = 20;

class Pointer final : public InputSource {
 public:
  void Poll(PlatformEvents& events) override {
    if (next_.empty()) return;
    events.pointer.push_back(next_.front());
    next_.pop_front();
  }
  void Queue(PointerEvent::Type type, Vector2 at) { next_.push_back({type, at}); }

 private:
  std::deque<PointerEvent> next_;
};

// A new player's first touch of the game: the frame of the first press on the play area (play starts, the aim
// vibrates) and the frame of the first release (the first shot, the first sound). Its own program, so that
// the audio device and the vibrator are as a fresh start of the game finds them: opened at start-up, as a
// game with a window opens them, and done by the time the level has settled.
void BM_FirstTap(benchmark::State& state) {
  double pressMs = 0.0;
  double releaseMs = 0.0;
  for (auto _ : state) {
    DeviceStartup devices;
    bench::HeadlessMainScene scene("first_tap_bench");
    if (!scene.built()) {
      state.SkipWithError("the main scene did not build");
      return;
    }
    Pointer pointer;
    scene.engine.SetInputSource(&pointer);
    for (int i = 0; i < SETTLE_FRAMES; ++i) scene.TimedFrame();
    devices.Wait();
    pointer.Queue(PointerEvent::Type::Press, PRESS_AT);
    pressMs = scene.TimedFrame();
    for (int i = 1; i <= AIM_FRAMES; ++i) {
      pointer.Queue(PointerEvent::Type::Move,
                    PRESS_AT + (RELEASE_AT - PRESS_AT) * (static_cast<float>(i) / AIM_FRAMES));
      scene.TimedFrame();
    }
    pointer.Queue(PointerEvent::Type::Release, RELEASE_AT);
    releaseMs = scene.TimedFrame();
    scene.engine.SetInputSource(nullptr);
  }
  state.counters["press_ms"] = pressMs;
  state.counters["release_ms"] = releaseMs;
  state.counters["audio_device_open"] = audio::DeviceAvailable() ? 1.0 : 0.0;
  bench::ReportFigure("first_tap_frame", pressMs, "ms");
  bench::ReportFigure("first_shot_frame", releaseMs, "ms");
}
BENCHMARK(BM_FirstTap)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
