#include "bench/figure.h"
#include "platform/base/log.h"
#include "platform/system/settings_store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace game {
namespace {

inline constexpr int KEY_COUNT = 200;

// A real store file in a fresh temporary folder, filled as a player's
// preferences would be; removed when the benchmark ends.
class StoreOnDisk {
 public:
  StoreOnDisk() {
    char pattern[] = "/tmp/settings-bench-XXXXXX";
    dir_ = mkdtemp(pattern) ? pattern : "/tmp/settings-bench";
    store_.Open((dir_ / "prefs.db").string());
    for (int i = 0; i < KEY_COUNT; ++i) store_.SetInt("key" + std::to_string(i), i);
  }
  ~StoreOnDisk() {
    store_.Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  SettingsStore& store() { return store_; }

 private:
  std::filesystem::path dir_;
  SettingsStore store_;
};

void BM_SettingsRead(benchmark::State& state) {
  StoreOnDisk disk;
  std::vector<std::string> keys;
  for (int i = 0; i < KEY_COUNT; ++i) keys.push_back("key" + std::to_string(i));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(disk.store().GetInt(keys[next], -1));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_SettingsRead)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_SettingsRead", "settings_read_median", "us");

void BM_SettingsWrite(benchmark::State& state) {
  StoreOnDisk disk;
  std::vector<std::string> keys;
  for (int i = 0; i < KEY_COUNT; ++i) keys.push_back("key" + std::to_string(i));
  std::size_t next = 0;
  int value = 0;
  for (auto _ : state) {
    // Each call is one committed transaction, as the game's own sets are.
    benchmark::DoNotOptimize(disk.store().SetInt(keys[next], ++value));
    next = (next + 1) % keys.size();
  }
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);
GAME_FIGURE("BM_SettingsWrite", "settings_write_median", "us");

}  // namespace
}  // namespace game
