#include "bench/figure.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_observer.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/geometry/pixel_outline.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/scene/engine.h"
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
// sprite's outline traced again after every change. It is told of changes as
// the chunked collider is, so both lanes share the same pixel work.
class WholeOutlineCollider final : public Collider2D, private DestructibleObserver {
 public:
  GAME_COMPONENT_INLINE(WholeOutlineCollider)
  WholeOutlineCollider() = default;
  WholeOutlineCollider(const WholeOutlineCollider& other) : Collider2D(other) {}
  ~WholeOutlineCollider() override {
    if (sprite_) sprite_->RemoveObserver(*this);
  }

  void OnEnable() override {
    sprite_ = GetComponent<DestructibleSprite>();
    if (sprite_) sprite_->AddObserver(*this);
    Collider2D::OnEnable();
  }
  void OnDisable() override {
    Collider2D::OnDisable();
    if (sprite_) sprite_->RemoveObserver(*this);
    sprite_ = nullptr;
  }

 protected:
  void BuildShapes(int /*part*/, ColliderShapeSink& sink) const override {
    const DestructibleSprite* sprite = sprite_;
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

 private:
  void OnChunksChanged(DestructibleSprite& /*sprite*/, std::span<const int> /*chunks*/) override { RebuildShapes(); }
  void OnRebuilt(DestructibleSprite& /*sprite*/) override { RebuildShapes(); }
  void OnSpriteDestroyed(DestructibleSprite& /*sprite*/) override { sprite_ = nullptr; }

  DestructibleSprite* sprite_ = nullptr;
};

// A headless engine and world holding one static ground of the given size in pixels.
struct GroundScene {
  ManualFrameClock clock;
  Engine engine{&clock};
  PhysicsWorld world;
  SceneObject* object = nullptr;
  DestructibleSprite* sprite = nullptr;
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;

  enum class Collider { Chunked, WholeOutline, None };

  GroundScene(int width, int height, Collider collider) {
    engine.SetPhysics(&world);
    object = SceneObject::Create("ground");
    sprite = object->AddComponent<DestructibleSprite>(Picture(width, height));
    if (collider == Collider::Chunked) object->AddComponent<DestructibleCollider>();
    if (collider == Collider::WholeOutline) object->AddComponent<WholeOutlineCollider>();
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

// Target: at most 0.5 ms.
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

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// One ground under test in the side-by-side run: its stamps, each followed by
// the world step in which Box2D pairs the shapes the stamp made, both timed.
struct Lane {
  std::unique_ptr<GroundScene> scene;
  float radius = 1.0f;
  std::vector<Vector2> centres;
  std::size_t next = 0;
  std::vector<double> stamp;
  std::vector<double> step;
  std::vector<double> total;

  Lane(int width, int height, GroundScene::Collider collider, float holeRadius)
      : scene(std::make_unique<GroundScene>(width, height, collider)), radius(holeRadius) {
    centres = scene->HoleCentres(radius);
  }

  void Sample() {
    if (next == centres.size()) {
      // Restored untimed, and its rebuilt shapes paired by an untimed step.
      scene->sprite->Clear();
      scene->world.Step(PHYSICS_TIME_STEP);
      next = 0;
    }
    const auto t0 = std::chrono::steady_clock::now();
    scene->Stamp(centres[next++], radius);
    const auto t1 = std::chrono::steady_clock::now();
    scene->world.Step(PHYSICS_TIME_STEP);
    const auto t2 = std::chrono::steady_clock::now();
    stamp.push_back(Milliseconds(t0, t1));
    step.push_back(Milliseconds(t1, t2));
    total.push_back(Milliseconds(t0, t2));
  }
};

// Side by side in one run, lanes interleaved so that noise falls on all alike:
// for grounds of 10 x 4, 20 x 8 and 40 x 16 units, a 1-unit hole with the
// chunked collider, with the whole-outline baseline, and with no collider
// (the pixel work every lane shares); and a 2-unit hole on the 20 x 8 ground.
// Figures are medians of single stamps. The ratios are plain figures: the
// baseline shares the pixel work, which bounds how far apart they can be.
void BM_StampSideBySide(benchmark::State& state) {
  using C = GroundScene::Collider;
  struct Size {
    const char* name;
    int width, height;
  };
  const Size sizes[] = {{"10x4", 1000, 400}, {"20x8", 2000, 800}, {"40x16", 4000, 1600}};
  std::vector<Lane> chunked, whole, pixels;
  for (const Size& size : sizes) {
    chunked.emplace_back(size.width, size.height, C::Chunked, 1.0f);
    whole.emplace_back(size.width, size.height, C::WholeOutline, 1.0f);
    pixels.emplace_back(size.width, size.height, C::None, 1.0f);
  }
  Lane bigHoles(2000, 800, C::Chunked, 2.0f);
  constexpr int ROUNDS = 400;
  for (auto _ : state) {
    for (int round = 0; round < ROUNDS; ++round) {
      for (std::size_t i = 0; i < std::size(sizes); ++i) {
        chunked[i].Sample();
        whole[i].Sample();
        pixels[i].Sample();
      }
      bigHoles.Sample();
    }
  }
  static bool reported = false;
  if (reported) return;
  reported = true;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const std::string ground = std::string("_ground_") + sizes[i].name;
    const double stamp = Median(chunked[i].stamp);
    const double wholeStamp = Median(whole[i].stamp);
    const double pixelStamp = Median(pixels[i].stamp);
    bench::ReportFigure("destructible_side_by_side_chunked_stamp" + ground, stamp, "ms");
    bench::ReportFigure("destructible_side_by_side_chunked_next_step" + ground, Median(chunked[i].step), "ms");
    bench::ReportFigure("destructible_side_by_side_whole_outline_stamp" + ground, wholeStamp, "ms");
    bench::ReportFigure("destructible_side_by_side_whole_outline_next_step" + ground, Median(whole[i].step), "ms");
    bench::ReportFigure("destructible_side_by_side_pixels_only_stamp" + ground, pixelStamp, "ms");
    bench::ReportFigure("destructible_side_by_side_whole_outline_over_chunked_with_step" + ground,
                        Median(whole[i].total) / Median(chunked[i].total), "x");
    bench::ReportFigure("destructible_side_by_side_collider_part_whole_outline_over_chunked" + ground,
                        (wholeStamp - pixelStamp) / std::max(1e-6, stamp - pixelStamp), "x");
  }
  // The targets that stand: a 1-unit stamp with its collider update at most
  // 0.5 ms on the 20 x 8 ground, and a ground of four times the area (40 x 16)
  // costing at most 1.3 times as much.
  const double stamp20x8 = Median(chunked[1].stamp);
  bench::ReportFigure("destructible_stamp_side_by_side_1u_hole_ground_20x8", stamp20x8, "ms");
  bench::ReportFigure("destructible_stamp_4x_area_ground_time_ratio", Median(chunked[2].stamp) / stamp20x8, "x");
  bench::ReportFigure("destructible_stamp_4x_area_hole_time_ratio", Median(bigHoles.stamp) / stamp20x8, "x");
  state.counters["samples_per_lane"] = static_cast<double>(chunked[1].stamp.size());
}
BENCHMARK(BM_StampSideBySide)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

}  // namespace
}  // namespace game
