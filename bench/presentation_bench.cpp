#include <benchmark/benchmark.h>

#include "app/showcase_scene.h"
#include "bench/figure.h"
#include "platform/art/art_kit.h"
#include "platform/render/camera.h"
#include "platform/display/display.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/render/sprite_renderer.h"

namespace game {
namespace {

// One frame of the showcase drawn headless on the software renderer: what a
// scripted run or a scenario test pays per frame for pictures.
void BM_ShowcaseFrameHeadless(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  auto display = Display::Create(DisplayOptions{.headless = true});
  engine.SetRenderer(display.get());
  engine.RegisterScene("Showcase", {[](Scene& scene) { BuildShowcaseScene(scene); }});
  engine.LoadScene("Showcase");
  engine.RunFrames(3, &clock);
  for (auto _ : state) {
    clock.Advance(1.0 / 60.0);
    engine.Tick();
  }
}
BENCHMARK(BM_ShowcaseFrameHeadless)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_ShowcaseFrameHeadless", "showcase_headless_frame", "ms");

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

}  // namespace
}  // namespace game
