#include "app/game_app.h"

#include "app/device_startup.h"
#include "app/game_scenes.h"
#include "app/state_hash.h"
#include "core/user_data.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/display/display.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/system/settings_store.h"
#include "platform/tween/tween.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace game {
namespace {

inline constexpr const char* APP_FOLDER = "physics-shooter";
inline constexpr double FIXED_FRAME_SECONDS = 1.0 / 60.0;

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = text.str();
  return true;
}

std::uint64_t SeedFromClock() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Sleeps what is left of this frame's share of a second at the target rate.
class FramePacer {
 public:
  void Wait(int targetFrameRate) {
    if (targetFrameRate <= 0) return;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / targetFrameRate));
    next_ += period;
    const auto now = std::chrono::steady_clock::now();
    // After a stall, start counting again instead of racing to catch up.
    if (next_ < now - period) next_ = now;
    std::this_thread::sleep_until(next_);
  }

 private:
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// The stop signal last received, 0 for none. SIGINT and SIGTERM end a run
// cleanly whatever feeds its input: a script polls no window events, so the
// quit SDL would make of them never arrives.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// Installs the stop handlers for one run and puts the old ones back after it.
class StopSignals {
 public:
  StopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
};

// The engine's renderer in a scripted run: the display draws a frame nobody
// sees only when the script is about to take a screenshot of it.
class ScriptedFrames final : public FrameRenderer {
 public:
  ScriptedFrames(Display& display, const ScriptInputSource& script) : display_(display), script_(script) {}
  void Render() override {
    if (script_.ScreenshotSoon()) display_.RequestFrame();
    display_.Render();
  }

 private:
  Display& display_;
  const ScriptInputSource& script_;
};

}  // namespace

bool ParseGameOptions(int argc, const char* const* argv, GameOptions& out, std::string& error) {
  out = GameOptions{};
  // The harness knows nothing of levels: the game takes its own options out first.
  std::vector<const char*> rest;
  rest.push_back(argc > 0 ? argv[0] : "game");
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) != "--level") {
      rest.push_back(argv[i]);
      continue;
    }
    const std::string_view text = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
    std::int32_t level = -1;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), level);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size() || level < 0) {
      error = "--level needs a catalogue index (a non-negative integer), got \"" + std::string(text) + "\"";
      return false;
    }
    out.level = level;
    ++i;
  }
  return ParseHarnessOptions(static_cast<int>(rest.size()), rest.data(), out.harness, error);
}

std::string GameUsage() {
  return HarnessUsage() + "  --level INDEX   start the main scene on this catalogue record (from 0)\n";
}

GameRunResult RunGameSession(const GameOptions& gameOptions) {
  const HarnessOptions& options = gameOptions.harness;
  GameRunResult result;
  const auto started = std::chrono::steady_clock::now();
  // First of all, so that SDL, which only takes signals nobody handles, leaves them to this loop.
  StopSignals stopSignals;
  const std::string userDir = options.userDir.empty() ? DefaultUserDir(APP_FOLDER) : options.userDir;
  std::error_code ec;
  std::filesystem::create_directories(userDir, ec);
  Log::Open(userDir);
  Log::Info("user folder: " + userDir);

  SettingsStore store;
  store.Open((std::filesystem::path(userDir) / "settings.sqlite").string());
  const ScopedService<SettingsStore> providedStore(&store);
  if (gameOptions.level) {
    // Before any scene builds, so the game manager finds it where a resumed game keeps it.
    UserData::SetCurrentLevelID(*gameOptions.level);
    UserData::SetLevelNumber(*gameOptions.level + 1);
  }
  const std::uint64_t seed = options.seed.value_or(SeedFromClock());
  Random::InitState(seed);

  std::vector<ScriptCommand> script;
  if (!options.scriptPath.empty()) {
    std::string text;
    std::string error;
    if (!ReadFile(options.scriptPath, text)) {
      Log::Error("cannot read play script " + options.scriptPath);
      result.exitCode = 2;
      return result;
    }
    if (!ParsePlayScript(text, script, error)) {
      Log::Error(options.scriptPath + ": " + error);
      result.exitCode = 2;
      return result;
    }
  }

  ManualFrameClock fixedClock;
  SystemFrameClock systemClock;
  FrameClock& clock = options.fixedDt ? static_cast<FrameClock&>(fixedClock) : systemClock;
  {
    // The display, the tweens and the physics world outlive the engine:
    // tearing the scenes down still reaches renderers, tweens and bodies.
    DisplayOptions displayOptions;
    displayOptions.headless = options.headless;
    displayOptions.drawEveryFrame = !options.headless || options.drawEveryFrame;
    std::unique_ptr<Display> display = Display::Create(displayOptions);
    TweenSystem tweens;
    PhysicsWorld physics;
    if (!display) {
      Log::Error("no display could be opened");
      result.exitCode = 1;
    } else {
      // A window's run is watched and heard; a headless one, like the solver's, touches neither device.
      std::unique_ptr<DeviceStartup> devices;
      if (!options.headless) devices = std::make_unique<DeviceStartup>();
      Engine engine(&clock);
      engine.SetRenderer(display.get());
      engine.SetTweens(&tweens);
      engine.SetPhysics(&physics);
      std::unique_ptr<ScriptInputSource> scriptInput;
      std::unique_ptr<ScriptedFrames> scriptedFrames;
      if (!options.scriptPath.empty()) {
        scriptInput = std::make_unique<ScriptInputSource>(script, clock, [&](const std::string& path) {
          // A check reading the picture must learn that there is none.
          if (!display->Screenshot(path)) {
            Log::Error("screenshot failed: " + path);
            engine.RequestQuit(1);
          }
        });
        engine.SetInputSource(scriptInput.get());
        scriptedFrames = std::make_unique<ScriptedFrames>(*display, *scriptInput);
        engine.SetRenderer(scriptedFrames.get());
      } else {
        engine.SetInputSource(&display->input());
      }

      GameScenes scenes(engine);
      if (!scenes.LoadFirstScene(options.scene)) engine.RequestQuit(2);

      FramePacer pacer;
      while (!engine.quitRequested() && (!options.frames || result.frames < *options.frames)) {
        if (stopSignal != 0) {
          Log::Info("stopping on signal " + std::to_string(static_cast<int>(stopSignal)));
          engine.RequestQuit();
          break;
        }
        if (options.fixedDt) fixedClock.Advance(FIXED_FRAME_SECONDS);
        engine.Tick();
        if (++result.frames == 1) {
          result.firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        // Fixed steps and headless runs go as fast as they can; a window keeps the target rate.
        if (!options.fixedDt && !options.headless) pacer.Wait(engine.targetFrameRate());
      }
      result.stateHash = HashGameState(engine, store);
      if (engine.exitCode() != 0) result.exitCode = engine.exitCode();
      engine.SetInputSource(nullptr);
      engine.SetRenderer(display.get());
    }
  }
  Log::Info("run ended after " + std::to_string(result.frames) + " frames, state " + std::to_string(result.stateHash));
  return result;
}

int RunGame(int argc, char** argv) {
  GameOptions options;
  std::string error;
  if (!ParseGameOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "game: %s\n%s", error.c_str(), GameUsage().c_str());
    return 2;
  }
  if (options.harness.showHelp) {
    std::printf("%s", GameUsage().c_str());
    return 0;
  }
  return RunGameSession(options).exitCode;
}

}  // namespace game
