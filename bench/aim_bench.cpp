#include "bench/figure.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/projectiles/bullet_base_d2d.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Counts the allocations of this benchmark binary, so a frame of aiming can show that it allocates only its point
// array.
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace game {
namespace {

// An aim system with its line, predicting the flight of a plain projectile of mass 1.
AimSystem* MakeAimSystem() {
  SceneObject* bullet = SceneObject::CreateTemplate("Bullet");
  bullet->AddComponent<Rigidbody2D>();
  GunInfo gun;
  gun.bulletTemplate = bullet->AddComponent<BulletBaseD2D>();
  auto* aim = SceneObject::Create("AimSystem")->AddComponent<AimSystem>();
  aim->trajectoryLine = SceneObject::Create("Line")->AddComponent<LineRenderer>();
  aim->Init(gun);
  return aim;
}

// What one held frame of aiming costs the aim system: the 30-point prediction of the current projectile and the
// overlap queries that cut it, in a level-sized world of a ground slab and a few platforms, the aim sweeping
// through the angles a drag gives.
void BM_AimTrajectoryFrame(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  PhysicsWorld world;
  engine.SetPhysics(&world);
  SceneObject* ground = SceneObject::Create("Ground");
  ground->transform().SetPosition({0.0f, -4.0f, 0.0f});
  ground->AddComponent<BoxCollider2D>(Vector2{14.0f, 2.0f});
  for (int i = 0; i < 6; ++i) {
    SceneObject* platform = SceneObject::Create("Platform");
    platform->transform().SetPosition(
        {-1.0f + 0.9f * static_cast<float>(i), -1.5f + 0.4f * static_cast<float>(i % 3), 0.0f});
    platform->AddComponent<BoxCollider2D>(Vector2{0.8f, 0.2f});
  }
  AimSystem* aim = MakeAimSystem();
  engine.RunFrames(1, &clock);
  float angle = 0.0f;
  long drawn = 0;
  for (auto _ : state) {
    angle = angle > 1.2f ? -0.3f : angle + 0.01f;
    aim->ShowTrajectoryLine({-3.0f, -2.0f}, Vector2{std::cos(angle), std::sin(angle)} * 12.0f);
    drawn += aim->cachedInt;
  }
  state.counters["points_drawn"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AimTrajectoryFrame)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_AimTrajectoryFrame", "aim_trajectory_frame", "us");

// The worst frame: an aim into the open sky, where no point touches anything, so all 30 overlap queries run.
// Also counts what the frame allocates: the predicted-point array is the only allocation it may make.
void BM_AimTrajectoryThirtyQueries(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  PhysicsWorld world;
  engine.SetPhysics(&world);
  // A level's worth of bodies for the broad phase to sort through, all below the flight.
  for (int i = 0; i < 60; ++i) {
    SceneObject* block = SceneObject::Create("Block");
    block->transform().SetPosition({-8.0f + 0.27f * static_cast<float>(i), -6.0f, 0.0f});
    block->AddComponent<BoxCollider2D>(Vector2{0.25f, 0.25f});
  }
  AimSystem* aim = MakeAimSystem();
  engine.RunFrames(1, &clock);
  aim->ShowTrajectoryLine({-3.0f, -2.0f}, Vector2{0.6f, 0.8f} * 12.0f);
  const long before = allocations.load();
  long frames = 0;
  float angle = 0.9f;
  for (auto _ : state) {
    angle = angle > 1.3f ? 0.9f : angle + 0.01f;
    aim->ShowTrajectoryLine({-3.0f, -2.0f}, Vector2{std::cos(angle), std::sin(angle)} * 12.0f);
    ++frames;
  }
  if (aim->cachedInt != aim->trajectotyLineLength) state.SkipWithError("the flight touched something");
  const double perFrame = frames ? static_cast<double>(allocations.load() - before) / static_cast<double>(frames) : 0;
  state.counters["allocations_per_frame"] = perFrame;
  // The benchmark runs several times while it finds its iteration count; one line is enough.
  static bool reported = false;
  if (!reported && frames > 1000) {
    bench::ReportFigure("aim_trajectory_allocations_per_frame", perFrame, "allocations");
    reported = true;
  }
}
BENCHMARK(BM_AimTrajectoryThirtyQueries)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_AimTrajectoryThirtyQueries", "aim_trajectory_30_queries", "us");

}  // namespace
}  // namespace game
