#include "bench/figure.h"
#include "bench/main_scene_bench.h"
#include "platform/display/display.h"
#include "platform/render/camera.h"
#include "platform/scene/find.h"
#include "platform/scene/transform.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_manager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every C++ allocation of this program is counted while counting is on. Box2D and SDL allocate with malloc,
// so what is counted is the game's own code and the standard library it calls.
std::atomic<bool> counting{false};
std::atomic<long long> allocations{0};

void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace game {
namespace {

// The explosion goes off this far inside the screen's left edge and above its bottom, in reference pixels,
// so that its burst and smoke spill over the edge and their triangles are clipped.
constexpr Vector2 EDGE_BLAST_AT{40.0f, 760.0f};
constexpr Vector2 FIRST_BLAST_AT{540.0f, 760.0f};
constexpr int SETTLE_FRAMES = 90;
constexpr int WARM_BLASTS = 4;
// The burst's particles live about a second.
constexpr int AFTER_FRAMES = 60;

long long CountedFrame(bench::HeadlessMainScene& scene, BulletBaseD2D* blast, Vector2 at) {
  allocations = 0;
  counting = true;
  if (blast) {
    const Vector3 world = Camera::main()->ScreenToWorldPointOnPlane(at);
    blast->transform().SetPosition({world.x, world.y, 0.0f});
    blast->ExplodeImediatly();
  }
  scene.TimedFrame();
  counting = false;
  return allocations.load();
}

// A projectile exploding at the screen's edge on the first level, drawn headless on the software renderer: the
// allocations of the frame it goes off in (the hole, the blast, the burst and its drawing) and the most of any
// frame while its particles fly. A few explosions have gone off before, in the middle and at the edge, as in any
// level after its first shots, so the pooled projectiles' particles, the sound sources, the hole shapes and the
// draw lists kept for reuse have grown to their working size.
void BM_ExplosionFrameAllocations(benchmark::State& state) {
  long long explosionFrame = 0;
  long long worstAfter = 0;
  for (auto _ : state) {
    auto display = Display::Create(DisplayOptions{.headless = true, .drawEveryFrame = true});
    bench::HeadlessMainScene scene("allocation_bench");
    if (!scene.built() || !display) {
      state.SkipWithError("the main scene did not build");
      return;
    }
    scene.engine.SetRenderer(display.get());
    for (int i = 0; i < SETTLE_FRAMES; ++i) scene.TimedFrame();
    auto* pool = FindObjectOfType<BulletManager>();
    if (!pool || !Camera::main()) {
      state.SkipWithError("no projectile pool or camera");
      return;
    }
    const auto fire = [&](Vector2 at) {
      BulletBaseD2D* bullet = pool->GetBullet();
      if (bullet) bullet->EnableBullet(true);
      return CountedFrame(scene, bullet, at);
    };
    for (int warm = 0; warm < WARM_BLASTS; ++warm) {
      fire(warm % 2 == 0 ? FIRST_BLAST_AT : EDGE_BLAST_AT);
      for (int i = 0; i < AFTER_FRAMES; ++i) scene.TimedFrame();
    }
    explosionFrame = fire(EDGE_BLAST_AT);
    worstAfter = 0;
    for (int i = 0; i < AFTER_FRAMES; ++i) worstAfter = std::max(worstAfter, CountedFrame(scene, nullptr, {}));
    scene.engine.SetRenderer(nullptr);
  }
  state.counters["explosion_frame"] = static_cast<double>(explosionFrame);
  state.counters["worst_frame_after"] = static_cast<double>(worstAfter);
  bench::ReportFigure("frame_allocations_explosion", static_cast<double>(explosionFrame), "allocations");
  bench::ReportFigure("frame_allocations_after_explosion_max", static_cast<double>(worstAfter), "allocations");
}
BENCHMARK(BM_ExplosionFrameAllocations)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
