#include "bench/figure.h"
#include "feedback/audio_manager.h"
#include "feedback/sound_data_so.h"
#include "platform/base/service_locator.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/system/settings_store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace game {
namespace {

// The shipped sound table read and every clip synthesised: part of the main
// scene's start, paid once a run.
void BM_SoundTableLoad(benchmark::State& state) {
  for (auto _ : state) {
    SoundDataSO table;
    std::string error;
    if (!SoundDataSO::Load(SoundDataSO::DefaultPath(), table, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(table.SoundInfos.data());
  }
}
BENCHMARK(BM_SoundTableLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);
GAME_FIGURE("BM_SoundTableLoad/min_time:1.000", "sound_table_load", "ms");

// One PlaySound on a warm group: what a contact or a shot costs the frame.
void BM_PlaySound(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "audio_bench_store";
  std::filesystem::create_directories(dir);
  SettingsStore store;
  store.Open((dir / "settings.sqlite").string());
  SettingsStore* previous = Services::Provide(&store);
  {
    ManualFrameClock clock;
    Engine engine(&clock);
    auto* manager = SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    manager->soundData = std::make_shared<SoundDataSO>();
    std::string error;
    SoundDataSO::Load(SoundDataSO::DefaultPath(), *manager->soundData, error);
    manager->maxAudioSourceAmount = 6;
    engine.RunFrames(1, &clock);
    for (auto _ : state) manager->PlaySound(SoundName::WoodSound, false, true);
  }
  Services::Provide(previous);
  store.Close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlaySound)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_PlaySound", "play_sound", "us");

}  // namespace
}  // namespace game
