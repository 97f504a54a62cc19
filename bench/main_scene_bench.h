#pragma once

#include "app/persistent_scene.h"
#include "core/game_manager.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/system/settings_store.h"
#include "platform/tween/tween.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace game::bench {

/// The P-th fraction (0..1) of V, the nearest sample.
inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
  return v[std::min(index, v.size() - 1)];
}

/// The main scene without a display, on a settings store of its own in a temporary folder that goes with it:
/// every frame runs input, physics, contacts, updates, routines, tweens and particles, all but drawing.
class HeadlessMainScene {
 public:
  /// NAME tells the temporary folders of concurrent benchmarks apart.
  explicit HeadlessMainScene(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))), engine(&clock) {
    std::filesystem::create_directories(dir_);
    store_.Open((dir_ / "settings.sqlite").string());
    Random::InitState(7);
    engine.SetTweens(&tweens);
    engine.SetPhysics(&physics);
    engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
    engine.LoadScene(PERSISTENT_SCENE);
    engine.RunFrames(2, &clock);
    gameManager = GameManager::instance();
  }
  ~HeadlessMainScene() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  HeadlessMainScene(const HeadlessMainScene&) = delete;
  HeadlessMainScene& operator=(const HeadlessMainScene&) = delete;

  /// Whether the scene built with its level catalogue.
  bool built() const { return !engine.quitRequested() && gameManager && gameManager->dataLevel; }

  /// Runs one frame a sixtieth of a second on and answers how long it took, milliseconds.
  double TimedFrame() {
    clock.Advance(1.0 / 60.0);
    const auto start = std::chrono::steady_clock::now();
    engine.Tick();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::filesystem::path dir_;
  SettingsStore store_;
  ScopedService<SettingsStore> providedStore_{&store_};

 public:
  TweenSystem tweens;
  PhysicsWorld physics;
  ManualFrameClock clock;
  Engine engine;
  GameManager* gameManager = nullptr;
};

}  // namespace game::bench
