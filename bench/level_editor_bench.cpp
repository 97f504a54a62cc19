#include "app/level_authoring_scene.h"
#include "app/level_editor.h"
#include "bench/figure.h"
#include "bench/main_scene_bench.h"
#include "platform/base/data_folder.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

// Frames the idle editor is timed for, and the most a proof may take.
constexpr int IDLE_FRAMES = 300;
constexpr int MAX_PROOF_FRAMES = 60 * 120;

// The level editor's frames while it only shows a level, and while the solver proves the first level in the
// background: the frames of the editor (without drawing, as the headless main scene's benchmarks time them) must
// stay inside a sixtieth of a second while the proof runs in its own process.
void BM_LevelEditorFramesWhileProving(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("level_editor_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(DataFolder::PathOf("levels.json"), dir / "levels.json", fs::copy_options::overwrite_existing);
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // The benchmarks are built into build/bench/, the solver into build/.
  const std::string solver = (self.parent_path().parent_path() / "solver").string();
  std::vector<double> idle;
  std::vector<double> proving;
  double proofSeconds = 0.0;
  for (auto _ : state) {
    LevelEditorRun run({(dir / "levels.json").string(), false, solver});
    TweenSystem tweens;
    PhysicsWorld physics;
    ManualFrameClock clock;
    Engine engine(&clock);
    engine.SetTweens(&tweens);
    engine.SetPhysics(&physics);
    engine.RegisterScene(LEVEL_AUTHORING_SCENE, {[](Scene& scene) { BuildLevelAuthoringScene(scene); }});
    engine.LoadScene(LEVEL_AUTHORING_SCENE);
    engine.RunFrames(2, &clock);
    LevelEditor* editor = nullptr;
    engine.ForEachObject([&editor](SceneObject& object) {
      if (auto* found = object.GetComponent<LevelEditor>()) editor = found;
    });
    if (!editor) {
      state.SkipWithError("the authoring scene did not build");
      break;
    }
    // Paced as the window paces its frames, a sixtieth of a second apart, so the proof runs beside them as it
    // does beside a player's editor.
    auto next = std::chrono::steady_clock::now();
    const auto frame = [&clock, &engine, &next] {
      std::this_thread::sleep_until(next);
      next += std::chrono::microseconds(16667);
      clock.Advance(1.0 / 60.0);
      const auto start = std::chrono::steady_clock::now();
      engine.Tick();
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < IDLE_FRAMES; ++i) idle.push_back(frame());
    editor->Prove();
    const auto started = std::chrono::steady_clock::now();
    LevelEditorSession& session = CurrentLevelEditorSession();
    for (int i = 0; i < MAX_PROOF_FRAMES && session.prover.running(); ++i) proving.push_back(frame());
    proofSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (session.verdicts.count(0) == 0 || !session.verdicts[0].solution) state.SkipWithError("no verdict came");
  }
  fs::remove_all(dir, ec);
  bench::ReportFigure("level_editor_frame_ms_idle_p99", bench::Percentile(idle, 0.99), "ms");
  bench::ReportFigure("level_editor_frame_ms_proving_median", bench::Percentile(proving, 0.5), "ms");
  bench::ReportFigure("level_editor_frame_ms_proving_p99", bench::Percentile(proving, 0.99), "ms");
  bench::ReportFigure("level_editor_frame_ms_proving_max", bench::Percentile(proving, 1.0), "ms");
  bench::ReportFigure("level_editor_proof_seconds", proofSeconds, "s");
}
// One proof takes seconds: one run, not the usual five.
BENCHMARK(BM_LevelEditorFramesWhileProving)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace game
