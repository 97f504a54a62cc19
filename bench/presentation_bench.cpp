#include "app/game_app.h"
#include "app/showcase_scene.h"
#include "bench/figure.h"
#include "platform/art/art_kit.h"
#include "platform/display/display.h"
#include "platform/render/camera.h"
#include "platform/render/image_file.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace game {
namespace {

// The showcase's explosion goes off every 2.5 s: 150 frames at 60 a second.
inline constexpr int EXPLOSION_CYCLE_FRAMES = 150;

// One frame of the showcase drawn headless on the software renderer: what a
// scripted run or a scenario test pays per frame for pictures. Each iteration
// is one whole explosion cycle, so the figure is the mean frame over the cycle
// whatever part of it (a burst of particles or none) samples would fall on.
void BM_ShowcaseFrameHeadless(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  auto display = Display::Create(DisplayOptions{.headless = true});
  engine.SetRenderer(display.get());
  engine.RegisterScene("Showcase", {[](Scene& scene) { BuildShowcaseScene(scene); }});
  engine.LoadScene("Showcase");
  engine.RunFrames(3, &clock);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < EXPLOSION_CYCLE_FRAMES; ++i) {
      clock.Advance(1.0 / 60.0);
      engine.Tick();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds / EXPLOSION_CYCLE_FRAMES);
  }
}
BENCHMARK(BM_ShowcaseFrameHeadless)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_ShowcaseFrameHeadless/iterations:1/manual_time", "showcase_headless_frame", "ms");

// A carved ground texture shown again: Arg 0 uploads only the carved
// rectangle, Arg 1 the whole texture, as a renderer without dirty tracking would.
void BM_CarvedGroundFrame(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  auto display = Display::Create(DisplayOptions{.headless = true});
  engine.SetRenderer(display.get());
  SceneObject* cameraObject = SceneObject::Create("Camera");
  cameraObject->transform().SetPosition({0, 0, -8.6f});
  cameraObject->AddComponent<Camera>();
  auto ground = art::DirtGroundBlock(1330, 950, 1);
  SceneObject::Create("Ground")->AddComponent<SpriteRenderer>(art::MakeSprite(ground, 190.0f));
  engine.RunFrames(2, &clock);
  int x = 100;
  for (auto _ : state) {
    // A hole of 40 pixels' radius, moving along.
    x = x > 1200 ? 100 : x + 7;
    for (int dy = -40; dy <= 40; ++dy) {
      for (int dx = -40; dx <= 40; ++dx) {
        if (dx * dx + dy * dy <= 1600) ground->Pixel(x + dx, 400 + dy)[3] = 0;
      }
    }
    if (state.range(0) == 0) {
      ground->MarkDirty({x - 40, 360, 81, 81});
    } else {
      ground->MarkAllDirty();
    }
    clock.Advance(1.0 / 60.0);
    engine.Tick();
  }
}
BENCHMARK(BM_CarvedGroundFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_CarvedGroundFrame/0", "carved_ground_frame_dirty_rect", "ms");
GAME_FIGURE("BM_CarvedGroundFrame/1", "carved_ground_frame_full_upload", "ms");

// Painting a 7 x 5 unit piece of ground at 190 pixels a unit, as a level load does.
void BM_PaintGround(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(art::DirtGroundBlock(1330, 950, 5));
}
BENCHMARK(BM_PaintGround)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_PaintGround", "paint_ground_7x5_units", "ms");

// The game started headless on a fresh user folder until the main scene's first
// frame is drawn: the catalogue and the ground shapes are read and every level's
// template prepared at start, so this is what a player waits for and what every
// scripted run pays.
// Each start runs in a child process forked from this one, which has never built the main
// scene: what the main scene paints or loads once a run (skies, pictures, clips) is painted or
// loaded again, as when the player opens the game.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cold-start-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      HarnessOptions options;
      options.headless = true;
      options.drawEveryFrame = true;
      options.fixedDt = true;
      options.seed = 1;
      options.frames = 1;
      options.userDir = dir.string();
      options.scene = "PersistentScene";
      const double seconds = RunGameSession(options).firstFrameSeconds;
      const bool written = write(fds[1], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
      _exit(written ? 0 : 1);
    }
    close(fds[1]);
    double seconds = -1.0;
    const bool answered = read(fds[0], &seconds, sizeof seconds) == static_cast<ssize_t>(sizeof seconds);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    if (!answered || seconds < 0.0) {
      state.SkipWithError("the started game reported no first frame");
      return;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_ColdStartToFirstFrame/iterations:1/manual_time", "cold_start_to_first_frame", "s");

// Writing a screenshot of the showcase: the reference frame encoded as PNG.
void BM_EncodeScreenshotPng(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  auto display = Display::Create(DisplayOptions{.headless = true});
  engine.SetRenderer(display.get());
  engine.RegisterScene("Showcase", {[](Scene& scene) { BuildShowcaseScene(scene); }});
  engine.LoadScene("Showcase");
  engine.RunFrames(30, &clock);
  const std::shared_ptr<Texture2D> frame = display->Capture();
  const std::string path =
      (std::filesystem::temp_directory_path() / ("screenshot-bench-" + std::to_string(::getpid()) + ".png")).string();
  for (auto _ : state) benchmark::DoNotOptimize(WritePng(path, *frame));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_EncodeScreenshotPng)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_EncodeScreenshotPng", "screenshot_png_encode", "ms");

}  // namespace
}  // namespace game
