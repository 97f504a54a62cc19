#include "bench/figure.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Every allocation of this program is counted, so that the churn benchmark
// can show that a frame of tween traffic allocates nothing once warm.
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace game {
namespace {

constexpr double FRAME = 1.0 / 60.0;

std::vector<Transform*> MakeTransforms(int count) {
  std::vector<Transform*> out;
  for (int i = 0; i < count; ++i) out.push_back(&SceneObject::Create("t")->transform());
  return out;
}

// The frame cost of COUNT endless tweens: what the loop pays for a screen full of animation.
void BM_TweenTick(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  TweenSystem tweens;
  const int count = static_cast<int>(state.range(0));
  tweens.SetCapacity(count, 0);
  for (Transform* t : MakeTransforms(count)) {
    Tweens::DOLocalMove(*t, {1.0f, 2.0f, 0.0f}, 0.5f).SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) tweens.Tick(static_cast<float>(FRAME), static_cast<float>(FRAME));
  state.counters["tweens"] = tweens.activeCount();
}
BENCHMARK(BM_TweenTick)->Arg(1000)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_TweenTick/1000", "tween_tick_1000_tweens", "us");

// Steady traffic: every frame ten short tweens and a sequence start, and as
// many end. Reports the allocations per frame once the pools are warm.
void BM_TweenChurn(benchmark::State& state) {
  ManualFrameClock clock;
  Engine engine(&clock);
  TweenSystem tweens;
  tweens.SetCapacity(200, 20);
  const std::vector<Transform*> targets = MakeTransforms(10);
  int completed = 0;
  const auto frame = [&] {
    for (Transform* t : targets) {
      Tweens::DOLocalMoveX(*t, 1.0f, 0.1f).SetEase(Ease::InOutSine).OnComplete([&completed] { ++completed; });
    }
    Tweens::NewSequence()
        .Append(Tweens::DOScale(*targets[0], 1.5f, 0.05f))
        .AppendInterval(0.05f)
        .AppendCallback([&completed] { ++completed; });
    tweens.Tick(static_cast<float>(FRAME), static_cast<float>(FRAME));
  };
  for (int i = 0; i < 120; ++i) frame();
  const long before = allocations.load();
  long frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  const double perFrame = static_cast<double>(allocations.load() - before) / static_cast<double>(frames);
  state.counters["allocations_per_frame"] = perFrame;
  // Google Benchmark calls this several times; the first long run speaks for all.
  static bool reported = false;
  if (!reported && frames >= 1000) {
    reported = true;
    bench::ReportFigure("tween_churn_allocations_per_frame", perFrame, "count");
  }
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_TweenChurn", "tween_churn_frame", "us");

}  // namespace
}  // namespace game
