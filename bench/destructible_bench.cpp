#include "bench/figure.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/scene/engine.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/geometry/pixel_outline.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/scene_object.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

// An opaque picture of WIDTH x HEIGHT pixels (100 a unit).
std::shared_ptr<Sprite> Picture(int width, int height) {
  auto texture = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = texture->Pixel(x, y);
      p[0] = 120;
      p[1] = 80;
      p[2] = 40;
      p[3] = 255;
    }
  }
  return Sprite::FromTexture(texture);
}

// The baseline the chunked collider is measured against: one part, the whole
// sprite's outline traced again after every change.
class WholeOutlineCollider final : public Collider2D {
 public:
  GAME_COMPONENT(WholeOutlineCollider)
  void Retrace() { RebuildShapes(); }

 protected:
  void BuildShapes(int /*part*/, ColliderShapeSink& sink) const override {
    const auto* sprite = GetComponent<DestructibleSprite>();
    if (!sprite) return;
    struct ToLocal final : OutlineSink {
      const DestructibleSprite& sprite;
      ColliderShapeSink& sink;
      std::vector<Vector2> local;
      ToLocal(const DestructibleSprite& s, ColliderShapeSink& k) : sprite(s), sink(k) {}
      std::span<const Vector2> Map(std::span<const Vector2> points) {
        local.clear();
        for (Vector2 p : points) local.push_back(sprite.LatticeToLocal(p));
        return local;
      }
      void AddLoop(std::span<const Vector2> points) override { sink.AddLoop(Map(points)); }
      void AddChain(std::span<const Vector2> points, Vector2, Vector2) override {
        // The whole outline is closed loops only.
        sink.AddLoop(Map(points));
      }
    } toLocal(*sprite, sink);
    TraceOutline(sprite->solidBits(), {0, 0, sprite->width(), sprite->height()}, 1.0f, toLocal);
  }
};

// A headless engine and world holding one static ground of the given size in pixels.
struct GroundScene {
  ManualFrameClock clock;
  Engine engine{&clock};
  PhysicsWorld world;
  SceneObject* object = nullptr;
  DestructibleSprite* sprite = nullptr;
  WholeOutlineCollider* whole = nullptr;
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;

  enum class Collider { Chunked, WholeOutline, None };

  GroundScene(int width, int height, Collider collider) {
    engine.SetPhysics(&world);
    object = SceneObject::Create("ground");
    sprite = object->AddComponent<DestructibleSprite>(Picture(width, height));
    if (collider == Collider::Chunked) object->AddComponent<DestructibleCollider>();
    if (collider == Collider::WholeOutline) whole = object->AddComponent<WholeOutlineCollider>();
    halfWidth = static_cast<float>(width) / 200.0f;
    halfHeight = static_cast<float>(height) / 200.0f;
  }

  // Centres of non-overlapping holes of RADIUS across the ground, row by row.
  std::vector<Vector2> HoleCentres(float radius) const {
    std::vector<Vector2> centres;
    const float step = 2.0f * radius + 0.1f;
    for (float y = -halfHeight + radius + 0.05f; y + radius < halfHeight; y += step) {
      for (float x = -halfWidth + radius + 0.05f; x + radius < halfWidth; x += step) centres.push_back({x, y});
    }
    return centres;
  }

  void Stamp(Vector2 center, float radius) {
    sprite->Stamp(PaintMode::Cut, center, {2.0f * radius, 2.0f * radius}, 0.0f, DestructibleShapes::SoftCircle());
    if (whole) whole->Retrace();
  }
};

// Stamps holes at fresh places; the ground is restored (not timed) when every
// place is used. A world step (not timed) follows each stamp, as in the game:
// Box2D hands new shapes to its broad phase at the next step, and without
// steps its list of pending shapes would grow for ever.
void RunStamps(benchmark::State& state, int width, int height, float radius) {
  GroundScene scene(width, height, GroundScene::Collider::Chunked);
  const std::vector<Vector2> centres = scene.HoleCentres(radius);
  std::size_t next = 0;
  for (auto _ : state) {
    scene.Stamp(centres[next++], radius);
    state.PauseTiming();
    if (next == centres.size()) {
      scene.sprite->Clear();
      next = 0;
    }
    scene.world.Step(PHYSICS_TIME_STEP);
    state.ResumeTiming();
  }
  state.counters["holes_before_reset"] = static_cast<double>(centres.size());
}

void BM_StampHole1u_Ground20x8(benchmark::State& state) { RunStamps(state, 2000, 800, 1.0f); }
BENCHMARK(BM_StampHole1u_Ground20x8)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_StampHole1u_Ground20x8", "destructible_stamp_1u_hole_ground_20x8", "ms");

void BM_StampHole2u_Ground20x8(benchmark::State& state) { RunStamps(state, 2000, 800, 2.0f); }
BENCHMARK(BM_StampHole2u_Ground20x8)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_StampHole2u_Ground20x8", "destructible_stamp_2u_hole_ground_20x8", "ms");

void BM_StampHole1u_Ground40x16(benchmark::State& state) { RunStamps(state, 4000, 1600, 1.0f); }
BENCHMARK(BM_StampHole1u_Ground40x16)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_StampHole1u_Ground40x16", "destructible_stamp_1u_hole_ground_40x16", "ms");

// A 10-unit slice, 0.2 thick, across the ground at a new angle and place each time.
void BM_Slice10u_Ground20x8(benchmark::State& state) {
  GroundScene scene(2000, 800, GroundScene::Collider::Chunked);
  int i = 0;
  for (auto _ : state) {
    const float x = -7.0f + 1.2f * static_cast<float>(i);
    const Vector2 start{x - 3.0f, -3.5f};
    const Vector2 end{x + 3.0f, 4.5f};  // 6 across, 8 up: 10 long
    scene.sprite->Slice(PaintMode::Cut, start, end, 0.2f, nullptr);
    state.PauseTiming();
    if (++i == 12) {
      scene.sprite->Clear();
      i = 0;
    }
    scene.world.Step(PHYSICS_TIME_STEP);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Slice10u_Ground20x8)->Unit(benchmark::kMillisecond);
GAME_FIGURE("BM_Slice10u_Ground20x8", "destructible_slice_10u_ground_20x8", "ms");

// A dynamic 300 x 40 pixel plank cut through its middle: the stamp, the
// island search, the copy made with Instantiate and both colliders.
void BM_SplitPlank300x40(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  PhysicsWorld world;
  engine.SetPhysics(&world);
  SceneObject* plank = SceneObject::Create("plank");
  auto* body = plank->AddComponent<Rigidbody2D>();
  body->SetUseAutoMass(true);
  body->SetGravityScale(0.0f);
  auto* sprite = plank->AddComponent<DestructibleSprite>(Picture(300, 40));
  sprite->SetSplitting(true, 50);
  plank->AddComponent<DestructibleCollider>();
  int pieces = 0;
  for (auto _ : state) {
    sprite->Slice(PaintMode::Cut, {0.0f, 0.5f}, {0.0f, -0.5f}, 0.1f, nullptr);
    state.PauseTiming();
    std::vector<SceneObject*> copies;
    engine.ForEachObject([&](SceneObject& o) {
      if (&o != plank) copies.push_back(&o);
    });
    pieces = static_cast<int>(copies.size()) + 1;
    for (SceneObject* c : copies) DestroyImmediate(c);
    sprite->Clear();
    world.Step(PHYSICS_TIME_STEP);
    state.ResumeTiming();
  }
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_SplitPlank300x40)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_SplitPlank300x40", "destructible_split_plank_300x40", "ms");

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Side by side in one run: the stamp against the whole-outline baseline, and
// against the bigger stamp and the bigger ground; the figures are ratios of
// the medians of single stamps. A lane without collider gives the pixel work
// that every lane shares, so that the colliders' own parts compare too.
void BM_StampSideBySide(benchmark::State& state) {
  using C = GroundScene::Collider;
  GroundScene chunked(2000, 800, C::Chunked);
  GroundScene baseline(2000, 800, C::WholeOutline);
  GroundScene bigGround(4000, 1600, C::Chunked);
  GroundScene bigHoles(2000, 800, C::Chunked);
  GroundScene pixelsOnly(2000, 800, C::None);
  struct Lane {
    GroundScene* scene;
    float radius;
    std::vector<Vector2> centres;
    std::size_t next = 0;
    std::vector<double> samples;
  };
  std::vector<Lane> lanes = {{&chunked, 1.0f, {}, 0, {}},
                             {&baseline, 1.0f, {}, 0, {}},
                             {&bigGround, 1.0f, {}, 0, {}},
                             {&bigHoles, 2.0f, {}, 0, {}},
                             {&pixelsOnly, 1.0f, {}, 0, {}}};
  for (Lane& lane : lanes) lane.centres = lane.scene->HoleCentres(lane.radius);
  constexpr int ROUNDS = 60;
  for (auto _ : state) {
    for (int round = 0; round < ROUNDS; ++round) {
      for (Lane& lane : lanes) {
        if (lane.next == lane.centres.size()) {
          lane.scene->sprite->Clear();
          if (lane.scene->whole) lane.scene->whole->Retrace();
          lane.scene->world.Step(PHYSICS_TIME_STEP);
          lane.next = 0;
        }
        const auto t0 = std::chrono::steady_clock::now();
        lane.scene->Stamp(lane.centres[lane.next++], lane.radius);
        const auto t1 = std::chrono::steady_clock::now();
        lane.samples.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        lane.scene->world.Step(PHYSICS_TIME_STEP);
      }
    }
  }
  const double base = Median(lanes[0].samples);
  const double retrace = Median(lanes[1].samples);
  const double groundRatio = Median(lanes[2].samples) / base;
  const double holeRatio = Median(lanes[3].samples) / base;
  const double pixels = Median(lanes[4].samples);
  state.counters["stamp_ms"] = base;
  state.counters["full_retrace_ms"] = retrace;
  state.counters["pixels_only_ms"] = pixels;
  static bool reported = false;
  if (!reported) {
    reported = true;
    bench::ReportFigure("destructible_stamp_side_by_side_1u_hole_ground_20x8", base, "ms");
    bench::ReportFigure("destructible_stamp_full_retrace_baseline_ground_20x8", retrace, "ms");
    bench::ReportFigure("destructible_stamp_speedup_vs_full_retrace", retrace / base, "x");
    bench::ReportFigure("destructible_stamp_pixels_only_ground_20x8", pixels, "ms");
    bench::ReportFigure("destructible_collider_update_speedup_vs_full_retrace", (retrace - pixels) / (base - pixels),
                        "x");
    bench::ReportFigure("destructible_stamp_4x_area_hole_time_ratio", holeRatio, "x");
    bench::ReportFigure("destructible_stamp_4x_area_ground_time_ratio", groundRatio, "x");
  }
}
BENCHMARK(BM_StampSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace game
