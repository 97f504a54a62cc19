// The main scene's frames while the service server stalls: the scene registers the player (the request never
// answers), reports an event every frame into the outbox, and the sender is stuck on the intake.
#include "app/persistent_scene.h"
#include "bench/figure.h"
#include "core/game_manager.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/system/event_outbox.h"
#include "platform/system/outbox_sender.h"
#include "platform/system/service_client.h"
#include "platform/system/settings_store.h"
#include "platform/tween/tween.h"
#include "services/game_services.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace game::bench {
namespace {

// Times the frames of the main scene while its service requests hang on a local socket that
// accepts connections but sends nothing back. The benchmark builds the stores, engine, service
// client and outbox sender around that socket's address, loads the scene, and then times each tick
// together with one outbox append. A short real pause after each frame stays outside the
// measurement. The 99th percentile of the frame times is the published figure.
constexpr int FRAMES = 600;

// Works on a sorted copy. For 600 frames and p = 0.99 the index is 0.99 * 599 = 593.01, rounded to
// 593, which leaves six frames at or above the reported value.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
  return v[std::min(index, v.size() - 1)];
}

// A server that takes every connection and never answers.
class StallingServer {
 public:
  StallingServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is zero, so the system picks a free one at bind, and getsockname
    // then reads back which one it was.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 64) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::fprintf(stderr, "the stalling server cannot listen\n");
      std::exit(1);
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the socket is listening and the port is known.
    thread_ = std::thread([this] {
      while (!stopping_.load()) {
        const int client = accept(fd_, nullptr, nullptr);
        // Keeping the descriptor open is what makes the stall: closing it would end the client's
        // request at once instead of leaving it waiting.
        if (client >= 0) held_.push_back(client);
      }
    });
  }
  // The flag is set before the shutdown, so that an accept woken by it finds the loop condition
  // false. Only the accept thread fills held_, without a lock, so the list may be read here only
  // after the join.
  ~StallingServer() {
    stopping_.store(true);
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
    for (const int client : held_) close(client);
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::vector<int> held_;
  std::thread thread_;
};

void BM_FrameDuringServiceStall(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("service_stall_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<double> frames;
  for (auto _ : state) {
    // Declared first and therefore destroyed last, so the connections stay open until the sender,
    // the service client and the engine are gone.
    StallingServer server;
    SettingsStore store;
    store.Open((dir / "settings.sqlite").string());
    // The folder is not emptied at the start, so settings left in the file are dropped here.
    store.DeleteAll();
    const ScopedService<SettingsStore> providedStore(&store);
    EventOutbox outbox;
    outbox.Open((dir / "events.sqlite").string());
    const ScopedService<EventOutbox> providedOutbox(&outbox);
    Random::InitState(7);
    TweenSystem tweens;
    PhysicsWorld physics;
    ManualFrameClock clock;
    Engine engine(&clock);
    engine.SetTweens(&tweens);
    engine.SetPhysics(&physics);
    ServiceSettings settings;
    settings.serverAddress = server.Address();
    // Must outlast the measured part, or requests would time out and stop stalling. The pauses add
    // up to 600 * 2 ms = 1.2 s, far below 30 s.
    settings.requestTimeout = std::chrono::seconds(30);
    ServiceClient services(engine.mainThreadQueue(), settings);
    const ScopedService<ServiceClient> providedServices(&services);
    OutboxSenderOptions senderOptions;
    senderOptions.intakeUrl = services.Url(ServiceSettings::EVENTS_PATH);
    senderOptions.requestTimeout = std::chrono::seconds(30);
    // Holds on to the outbox's events, so it is declared after the outbox and goes before it.
    OutboxSender sender(outbox, senderOptions);
    Singleton<GameServices>::applicationIsQuitting = false;
    engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
    engine.LoadScene(PERSISTENT_SCENE);
    // These two frames are not timed, which keeps their start-up work out of the percentile.
    engine.RunFrames(2, &clock);
    if (engine.quitRequested() || !GameManager::instance() || !GameManager::instance()->dataLevel) {
      state.SkipWithError("the main scene did not build");
      return;
    }
    frames.clear();
    for (int i = 0; i < FRAMES; ++i) {
      // Game time moves by a fixed step whatever the real duration: 600 frames are 10 s of game
      // time.
      clock.Advance(1.0 / 60.0);
      const auto start = std::chrono::steady_clock::now();
      engine.Tick();
      // What a screen's report costs the frame: one committed append.
      outbox.Append("analytics", R"({"name":"frame","n":)" + std::to_string(i) + "}");
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      // Real time passes between frames, as on a device, so the stalled requests really wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Shows whether the player's registration was still pending after the last frame, and so
    // whether the stall lasted. It is read inside the loop because the scene's objects end with
    // the iteration.
    state.counters["registering"] = GameServices::Instance() && GameServices::Instance()->isReportingPlayer ? 1 : 0;
  }
  std::filesystem::remove_all(dir);
  const double p99 = Percentile(frames, 0.99);
  state.counters["frame_p99_ms"] = p99;
  ReportFigure("frame_update_during_service_stall_p99", p99, "ms");
}
BENCHMARK(BM_FrameDuringServiceStall)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace game::bench
