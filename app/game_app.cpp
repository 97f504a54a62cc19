#include "app/game_app.h"

#include "ads/ads_controller.h"
#include "app/device_startup.h"
#include "app/game_scenes.h"
#include "app/level_authoring_scene.h"
#include "app/level_editor.h"
#include "app/persistent_scene.h"
#include "app/state_hash.h"
#include "core/level_info_so.h"
#include "core/user_data.h"
#include "platform/ad_network/test_ad_network.h"
#include "platform/base/data_folder.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/display/display.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/frame_loop.h"
#include "platform/system/analytics_platform.h"
#include "platform/system/attribution_service.h"
#include "platform/system/connectivity_probe.h"
#include "platform/system/event_outbox.h"
#include "platform/system/outbox_sender.h"
#include "platform/system/service_client.h"
#include "platform/system/settings_store.h"
#include "platform/system/unbiased_clock.h"
#include "platform/system/url_recorder.h"
#include "platform/tween/tween.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/guns/gun_type.h"

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace game {
namespace {

inline constexpr const char* APP_FOLDER = "physics-shooter";
inline constexpr double FIXED_FRAME_SECONDS = 1.0 / 60.0;
inline constexpr const char* TEST_AD_NETWORK_FILE = "test_ad_network.json";
inline constexpr const char* SERVICES_FILE = "services.json";
inline constexpr const char* EVENTS_FILE = "events.sqlite";

bool ReadFile(const std::string& path, std::string& out) {
  // A folder opens as a stream that reads as empty, which would make an empty script and a run without end.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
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

void LogRunEnded(const GameRunResult& result) {
  Log::Info("run ended after " + std::to_string(result.frames) + " frames, state " + std::to_string(result.stateHash));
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

// The --show-ad request: asks the ads controller for one test ad as soon as one is ready.
class ShowAdRequest {
 public:
  explicit ShowAdRequest(std::string kind) : kind_(std::move(kind)) {}
  void Poll() {
    if (kind_.empty() || asked_) return;
    AdsController* ads = AdsController::Instances.load();
    if (!ads || !ads->hasCallsdkInitialized) return;
    if (kind_ == "interstitial" && ads->IsInterstitialAvailable()) {
      asked_ = true;
      Log::Info("showing a test interstitial, as --show-ad asked");
      ads->ShowInterstitial([] { Log::Info("the test interstitial is over"); }, InterstitialPositionType::Continue);
    } else if (kind_ == "rewarded" && ads->IsRewardedVideoAvailable()) {
      asked_ = true;
      Log::Info("showing a test rewarded video, as --show-ad asked");
      ads->ShowRewardedVideo(
          [](bool rewarded) { Log::Info(rewarded ? "the test reward was earned" : "the test reward was forfeited"); },
          RewardedPositionType::None);
    }
  }

 private:
  std::string kind_;
  bool asked_ = false;
};

// The catalogue file of one run, given back when the run ends.
class LevelCatalogueChoice {
 public:
  explicit LevelCatalogueChoice(const std::string& path) { SetLevelCatalogueFile(path); }
  ~LevelCatalogueChoice() { SetLevelCatalogueFile({}); }
  LevelCatalogueChoice(const LevelCatalogueChoice&) = delete;
  LevelCatalogueChoice& operator=(const LevelCatalogueChoice&) = delete;
};

}  // namespace

bool ParseGameOptions(int argc, const char* const* argv, GameOptions& out, std::string& error) {
  out = GameOptions{};
  // The harness knows nothing of levels: the game takes its own options out first.
  std::vector<const char*> rest;
  rest.push_back(argc > 0 ? argv[0] : "game");
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--show-ad") {
      const std::string_view kind = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
      if (kind != "interstitial" && kind != "rewarded") {
        error = "--show-ad needs interstitial or rewarded, got \"" + std::string(kind) + "\"";
        return false;
      }
      out.showAd = std::string(kind);
      ++i;
      continue;
    }
    if (std::string_view(argv[i]) == "--offline") {
      out.offline = true;
      continue;
    }
    if (std::string_view(argv[i]) == "--no-offers") {
      out.noOffers = true;
      continue;
    }
    if (std::string_view(argv[i]) == "--services") {
      const std::string_view address = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
      if (std::string problem; !ServiceSettings::CheckAddress(address, out.servicesAddress, problem)) {
        error = "--services needs a service address: " + problem;
        return false;
      }
      ++i;
      continue;
    }
    if (std::string_view(argv[i]) == "--levels-file") {
      const std::string_view path = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
      if (path.empty() || std::filesystem::is_directory(path)) {
        error = "--levels-file needs a catalogue file, got \"" + std::string(path) + "\"";
        return false;
      }
      out.levelsFile = std::string(path);
      ++i;
      continue;
    }
    if (std::string_view(argv[i]) == "--gun") {
      const std::string_view text = i + 1 < argc ? std::string_view(argv[i + 1]) : std::string_view();
      std::int32_t gun = -1;
      const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), gun);
      constexpr auto GUN_KINDS = static_cast<std::int32_t>(GUN_TYPE_TEXTS.size());
      if (text.empty() || problem != std::errc() || end != text.data() + text.size() || gun < 0 || gun >= GUN_KINDS) {
        error =
            "--gun needs a gun kind from 0 to " + std::to_string(GUN_KINDS - 1) + ", got \"" + std::string(text) + "\"";
        return false;
      }
      out.gun = gun;
      ++i;
      continue;
    }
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
  return HarnessUsage() + "  --level INDEX   start the main scene on this catalogue record (from 0)\n" +
         "  --gun ID        play with gun ID (0 to 8) owned and chosen, as the solver's --gun\n" +
         "  --show-ad KIND  show a test ad (interstitial or rewarded) as soon as one is ready\n" +
         "  --services ADDRESS  use the service server at ADDRESS (http only to this machine)\n" +
         "  --offline       play as a device without internet: every connectivity check fails\n" +
         "  --no-offers     keep the offers that open on their own closed, as the solver plays\n" +
         "  --levels-file PATH  play (and, in the level editor, save) the level catalogue at PATH\n";
}

GameRunResult RunGameSession(const GameOptions& gameOptions) {
  const HarnessOptions& options = gameOptions.harness;
  GameRunResult result;
  const auto started = std::chrono::steady_clock::now();
  // First of all, so that SDL, which only takes signals nobody handles, leaves them to this loop.
  StopSignals stopSignals;
  // The level editor plays its levels on a progress store of its own, so authoring never touches a player's.
  const bool authoring = options.scene == LEVEL_AUTHORING_SCENE;
  const std::string defaultUserDir =
      authoring ? (std::filesystem::path(DefaultUserDir(APP_FOLDER)) / AUTHORING_USER_FOLDER).string()
                : DefaultUserDir(APP_FOLDER);
  const std::string userDir = options.userDir.empty() ? defaultUserDir : options.userDir;
  // For this run only: a later run in the same process plays the scene's own catalogue again.
  const LevelCatalogueChoice catalogueChoice(gameOptions.levelsFile);
  const LevelEditorRun editorRun({gameOptions.levelsFile, options.fixedDt, {}});
  std::error_code ec;
  std::filesystem::create_directories(userDir, ec);
  Log::Open(userDir);
  Log::Info("user folder: " + userDir);

  if (gameOptions.level) {
    // Checked before the store opens: a refused index must leave the stored progress as it was.
    LevelInfoSO catalogue;
    std::string error;
    if (!ReadPersistentSceneCatalogue(catalogue, error)) {
      Log::Error("the game cannot start: " + error);
      result.exitCode = 1;
      return result;
    }
    const auto size = static_cast<std::int64_t>(catalogue.levelInfos.size());
    if (*gameOptions.level >= size) {
      Log::Error("--level " + std::to_string(*gameOptions.level) + " is outside the level catalogue, which holds " +
                 std::to_string(size) + " levels (indices 0 to " + std::to_string(size - 1) + ")");
      result.exitCode = 2;
      return result;
    }
  }
  SettingsStore store;
  store.Open((std::filesystem::path(userDir) / "settings.sqlite").string());
  const ScopedService<SettingsStore> providedStore(&store);
  if (gameOptions.level) {
    // Before any scene builds, so the game manager finds it where a resumed game keeps it; the index lies inside
    // the catalogue, so its number cannot overflow.
    const SDKPrefs::Transaction saved;
    UserData::SetCurrentLevelID(*gameOptions.level);
    UserData::SetLevelNumber(*gameOptions.level + 1);
  }
  if (gameOptions.gun) {
    // As the solver's store holds it: a player past the first start (which would put the starting gun back) who
    // has chosen the gun.
    const SDKPrefs::Transaction saved;
    UserData::SetFirstOpen(false);
    UserData::SetCurrentGunID(*gameOptions.gun);
  }
  const std::uint64_t seed = options.seed.value_or(SeedFromClock());
  Random::InitState(seed);

  std::vector<ScriptCommand> script;
  if (!options.scriptPath.empty()) {
    std::string text;
    std::string error;
    if (!ReadFile(options.scriptPath, text)) {
      Log::Error("cannot read play script " + options.scriptPath + " (missing, a folder or unreadable)");
      result.exitCode = 2;
      return result;
    }
    if (!ParsePlayScript(text, script, error)) {
      Log::Error(options.scriptPath + ": " + error);
      result.exitCode = 2;
      return result;
    }
  }

  // The ad SDK of this machine: the local test-ad network, for the whole run.
  TestAdNetworkSettings adSettings;
  if (std::string error; !TestAdNetworkSettings::Load(DataFolder::PathOf(TEST_AD_NETWORK_FILE), adSettings, error)) {
    Log::Error("the game cannot start: " + error);
    result.exitCode = 1;
    return result;
  }
  TestAdNetwork adNetwork(adSettings);
  // A fixed-step run repeats exactly, ads and all.
  adNetwork.SetLockstep(options.fixedDt);
  const ScopedService<AdMediationSdk> providedSdk(&adNetwork);
  const ScopedService<TestAdNetwork> providedTestNetwork(&adNetwork);
  ShowAdRequest showAd(gameOptions.showAd);
  // A headless run opens no browser or store: the pages it asks for are logged and kept, unless the caller
  // already listens for them.
  UrlRecorder recordedUrls;
  std::optional<ScopedService<UrlOpener>> providedUrls;
  if (options.headless && !Services::Find<UrlOpener>()) providedUrls.emplace(&recordedUrls);

  ServiceSettings serviceSettings;
  if (std::string error; !ServiceSettings::Load(DataFolder::PathOf(SERVICES_FILE), serviceSettings, error)) {
    Log::Error("the game cannot start: " + error);
    result.exitCode = 1;
    return result;
  }
  if (!gameOptions.servicesAddress.empty()) serviceSettings.serverAddress = gameOptions.servicesAddress;
  // The reports wait in their own file until the server has them; the sender drains it from its own thread.
  EventOutbox outbox;
  outbox.Open((std::filesystem::path(userDir) / EVENTS_FILE).string());
  const ScopedService<EventOutbox> providedOutbox(&outbox);

  ManualFrameClock fixedClock;
  SystemFrameClock systemClock;
  FrameClock& clock = options.fixedDt ? static_cast<FrameClock&>(fixedClock) : systemClock;
  // With fixed steps the dates move with the frames too, so that what waits on the unbiased clock (the ad
  // pacing, the day's offers) waits as long in a script as in play, however fast the run goes. They start from
  // the clock in force, which a test may have set to the day it plays.
  UnbiasedClock scriptedDates(
      [start = Services::Current<UnbiasedClock>().Now()] { return start; },
      [&fixedClock] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(fixedClock.Now()));
      });
  std::optional<ScopedService<UnbiasedClock>> providedDates;
  if (options.fixedDt) providedDates.emplace(&scriptedDates);
  {
    // The display, the tweens and the physics world outlive the engine:
    // tearing the scenes down still reaches renderers, tweens and bodies.
    DisplayOptions displayOptions;
    displayOptions.headless = options.headless;
    displayOptions.drawEveryFrame = !options.headless || options.drawEveryFrame;
    if (options.windowWidth > 0 && options.windowHeight > 0) {
      displayOptions.windowWidth = options.windowWidth;
      displayOptions.windowHeight = options.windowHeight;
      // Without a window, the size asked for shapes the screenshots: the picture as a phone of that size shows it.
      if (options.headless) {
        displayOptions.shotWidth = options.windowWidth;
        displayOptions.shotHeight = options.windowHeight;
      }
    }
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
      // Answers come back through the engine's queue, so both go before the engine does.
      ServiceClient services(engine.mainThreadQueue(), serviceSettings);
      const ScopedService<ServiceClient> providedServices(&services);
      OutboxSenderOptions senderOptions;
      senderOptions.intakeUrl = services.Url(ServiceSettings::EVENTS_PATH);
      senderOptions.requestTimeout = serviceSettings.requestTimeout;
      senderOptions.connectTimeout = serviceSettings.connectTimeout;
      OutboxSender sender(outbox, senderOptions);
      // The analytics family and the attribution service of this machine, reporting through the outbox.
      ServiceRemoteConfigSource remoteConfig;
      LocalAnalyticsPlatform analytics(&remoteConfig);
      const ScopedService<AnalyticsPlatform> providedAnalytics(&analytics);
      LocalAttributionService attribution;
      const ScopedService<AttributionService> providedAttribution(&attribution);
      HttpConnectivityProbe probePage(engine.mainThreadQueue(), serviceSettings.ProbeUrl(),
                                      serviceSettings.requestTimeout);
      FixedConnectivityProbe noInternet(false);
      std::optional<ScopedService<ConnectivityProbe>> providedProbe;
      if (gameOptions.offline) {
        providedProbe.emplace(&noInternet);
      } else if (!options.fixedDt) {
        providedProbe.emplace(&probePage);
      }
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
      // A level asked for on the command line is played as the solver plays it: from the frame that builds it,
      // with no splash before it.
      const std::string firstScene = options.scene.empty() && gameOptions.level ? PERSISTENT_SCENE : options.scene;
      if (!scenes.LoadFirstScene(firstScene)) engine.RequestQuit(2);
      // The offers are closed as soon as the main scene is there, at once or once the splash has let it in,
      // before its first frame queues them.
      bool offersClosed = !gameOptions.noOffers;
      const auto closeOffersOnce = [&offersClosed] {
        const Scene* active = SceneManager::GetActiveScene();
        if (offersClosed || !active || active->name() != PERSISTENT_SCENE) return;
        KeepSelfOpeningPopupsClosed();
        offersClosed = true;
      };
      closeOffersOnce();

      FramePacer pacer;
      FrameLoop loop;
      loop.frame = [&] {
        if (engine.quitRequested() || (options.frames && result.frames >= *options.frames)) return false;
        if (stopSignal != 0) {
          Log::Info("stopping on signal " + std::to_string(static_cast<int>(stopSignal)));
          engine.RequestQuit();
          return false;
        }
        if (options.fixedDt) fixedClock.Advance(FIXED_FRAME_SECONDS);
        engine.Tick();
        closeOffersOnce();
        showAd.Poll();
        if (++result.frames == 1) {
          result.firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        }
        return true;
      };
      // Fixed steps and headless runs go as fast as they can; a window keeps the target rate.
      loop.followsDisplay = !options.fixedDt && !options.headless;
      if (loop.followsDisplay) loop.betweenFrames = [&] { pacer.Wait(engine.targetFrameRate()); };
      loop.finish = [&] {
        result.stateHash = HashGameState(engine, store);
        // As when the app is killed: an ad on screen goes without a word to the game.
        adNetwork.Shutdown();
        if (engine.exitCode() != 0) result.exitCode = engine.exitCode();
        engine.SetInputSource(nullptr);
        engine.SetRenderer(display.get());
        LogRunEnded(result);
        return result.exitCode;
      };
      RunFrameLoop(std::move(loop));
      return result;
    }
  }
  LogRunEnded(result);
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
