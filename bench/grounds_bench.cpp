#include "bench/figure.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "world/ground_shapes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace game {
namespace {

// The widest ground a level could want: 20 x 8 units with a rolling top, painted as the
// bake step and a run-time fallback paint it.
void BM_PaintGround20x8Units(benchmark::State& state) {
  GroundShape shape{"ground_bench", {}, 9, 0.0f};
  shape.outline.push_back({-10.0f, -4.0f});
  shape.outline.push_back({10.0f, -4.0f});
  for (int i = 0; i <= 40; ++i) {
    const float x = 10.0f - i * 0.5f;
    shape.outline.push_back({x, 3.4f + 0.6f * std::sin(x * 0.7f)});
  }
  for (auto _ : state) benchmark::DoNotOptimize(PaintGroundPart(shape, GroundPart::Ground).texture);
}
BENCHMARK(BM_PaintGround20x8Units)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_PaintGround20x8Units", "paint_ground_20x8_units", "ms");

// How many optimise steps a ground template's kit data takes after its shape is set.
constexpr int OPTIMIZE_COUNT = 1;

// What preparing the ground templates costs at start: every shape's baked pictures read
// from the data folder, and for each a hidden ground template whose destructible sprite
// gets the picture as its shape, then is cleared, rebuilt, trimmed and optimised, as a new
// shape asks. Hidden, the templates' colliders join the physics world only in the copy a
// level shows (the level build's cost, not this one).
void BM_GroundTemplatesPrepareAll(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  PhysicsWorld world;
  engine.SetPhysics(&world);
  std::size_t pixels = 0;
  for (auto _ : state) {
    GroundShapes::Unload();
    std::string error;
    if (!GroundShapes::Load(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::vector<SceneObject*> grounds;
    for (const GroundShape& shape : GroundShapes::All()) {
      const auto sprite = GroundShapes::GroundSprite(shape.name);
      benchmark::DoNotOptimize(GroundShapes::UnderGroundSprite(shape.name));
      // A template: hidden, so the kit builds its data only when asked to.
      SceneObject* ground = SceneObject::Create(shape.name);
      ground->SetActive(false);
      auto* destructible = ground->AddComponent<DestructibleSprite>();
      destructible->Clear();
      destructible->SetShape(sprite);
      destructible->Clear();
      destructible->Rebuild();
      destructible->Trim();
      for (int i = 0; i < OPTIMIZE_COUNT; ++i) destructible->Optimise();
      if (destructible->solidPixelCount() == 0) {
        state.SkipWithError(("no kit data for " + shape.name).c_str());
        return;
      }
      pixels = static_cast<std::size_t>(sprite->rect.width) * sprite->rect.height;
      grounds.push_back(ground);
    }
    state.PauseTiming();
    for (SceneObject* ground : grounds) DestroyImmediate(ground);
    state.ResumeTiming();
  }
  state.counters["shapes"] = static_cast<double>(GroundShapes::All().size());
  state.counters["last_pixels"] = static_cast<double>(pixels);
}
BENCHMARK(BM_GroundTemplatesPrepareAll)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_GroundTemplatesPrepareAll", "ground_templates_prepare_all", "ms");

// The reading part of the above alone: every shape's baked pictures from the data folder.
void BM_GroundPicturesLoadAll(benchmark::State& state) {
  for (auto _ : state) {
    GroundShapes::Unload();
    std::string error;
    if (!GroundShapes::Load(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (const GroundShape& shape : GroundShapes::All()) {
      benchmark::DoNotOptimize(GroundShapes::GroundSprite(shape.name));
      benchmark::DoNotOptimize(GroundShapes::UnderGroundSprite(shape.name));
    }
  }
}
BENCHMARK(BM_GroundPicturesLoadAll)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_GroundPicturesLoadAll", "ground_pictures_load_all", "ms");

}  // namespace
}  // namespace game
