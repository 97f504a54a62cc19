// The service server under load: 200 installations on loopback, each
// registering and then sending 50 events in batches of 10, eight at a time.
#include "bench/figure.h"
#include "platform/system/http_client.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Measures a spawned server binary under concurrent HTTP load and reports its event throughput and
// 99th percentile latency. RunLoad starts the process in a temporary folder, learns its address
// from the log it writes, and lets client threads claim installations from one shared counter.
// Each thread gathers its own latencies and failures and merges them into the result under a lock
// when it runs out of work. After the join the server is asked how many events it holds, and the
// figures are published only if that number is exactly the expected one and no request failed.
extern char** environ;

namespace game::bench {
namespace {

constexpr int INSTALLATIONS = 200;
constexpr int EVENTS_EACH = 50;
constexpr int BATCH = 10;
constexpr int CLIENT_THREADS = 8;
// The whole run is abandoned past this, so a broken server cannot hang the bench.
constexpr auto TIME_LIMIT = std::chrono::seconds(120);

// Sorts its own copy and takes the nearest rank. A full run makes 200 * 6 = 1200 requests, so p =
// 0.99 gives 0.99 * 1199 = 1187.01 and picks index 1187.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const auto index = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
  return v[std::min(index, v.size() - 1)];
}

struct LoadResult {
  double seconds = 0;
  std::vector<double> latenciesMs;
  int failures = 0;
  std::int64_t storedEvents = 0;
};

// One installation: registers as its own device, then sends its events with ids of its own.
void RunInstallation(const std::string& base, int installation, std::vector<double>& latencies, int& failures) {
  const auto timed = [&](const HttpRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    HttpResponse answer = HttpClient::SendBlocking(request, std::chrono::seconds(10), std::chrono::seconds(5));
    // Failed requests are timed as well, so a slow error also shows in the latencies.
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (answer.status != 200) ++failures;
    return answer;
  };
  const std::string device = "bench-device-" + std::to_string(installation);
  timed({"POST",
         base + "/v3/games/players",
         {{"Content-Type", "application/json"}, {"pn", "com.kelvari.physicsshooter"}, {"p", "1"}},
         nlohmann::json{{"dIdentifier", device}, {"name", nullptr}, {"dCpuCount", 4}}.dump(),
         SIZE_MAX});
  // EVENTS_EACH must be a multiple of BATCH, because the inner loop always fills a whole batch.
  // With 45 events it would still send 50, and the final count would no longer match.
  for (int first = 0; first < EVENTS_EACH; first += BATCH) {
    nlohmann::json events = nlohmann::json::array();
    for (int n = first; n < first + BATCH; ++n) {
      // The device name plus the running number keeps ids distinct across the whole run. Every
      // fifth event, 10 of the 50, goes to the attribution sink.
      events.push_back({{"id", device + "-" + std::to_string(n)},
                        {"sink", n % 5 == 0 ? "attribution" : "analytics"},
                        {"payload", {{"name", "stage_start"}, {"level", n}}}});
    }
    timed({"POST",
           base + "/v1/events",
           {{"Content-Type", "application/json"}},
           nlohmann::json{{"events", events}}.dump(),
           SIZE_MAX});
  }
}

// The server binary on a port of its choosing, its database in DIR; stopped with SIGTERM.
class ServerProcess {
 public:
  explicit ServerProcess(const std::filesystem::path& dir) : log_(dir / "server.log") {
    std::vector<std::string> args = {SERVICE_SERVER_EXE_PATH,
                                     "--port",
                                     "0",
                                     "--db",
                                     (dir / "service.sqlite").string(),
                                     "--audience",
                                     std::string(GAME_SOURCE_DIR) + "/tools/service_server/audience.json",
                                     "--remote-config",
                                     std::string(GAME_SOURCE_DIR) + "/tools/service_server/remote_config.json"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until the spawn has
    // returned.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The actions run in this order in the child: standard output is opened on the log first, then
    // standard error is made a duplicate of it.
    posix_spawn_file_actions_addopen(&files, 1, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    const std::string marker = "listening on ";
    // Polls for at most 1000 rounds of 10 ms, about ten seconds, and not at all when the spawn
    // failed.
    for (int i = 0; i < 1000 && pid_ > 0 && address_.empty(); ++i) {
      std::ifstream in(log_);
      std::stringstream text;
      text << in.rdbuf();
      const std::string output = text.str();
      const std::size_t at = output.find(marker);
      // The line must be complete before it is used, or a half-written address could be taken.
      // With the marker at 0 and the newline at 35, the 22 characters from position 13 are the
      // address.
      const std::size_t end = at == std::string::npos ? at : output.find('\n', at);
      if (end != std::string::npos) address_ = output.substr(at + marker.size(), end - at - marker.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~ServerProcess() {
    // This guard matters: kill with a pid of -1 would signal every process the user is allowed to
    // signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waits for the exit, so that RunLoad removes the folder only after the server has stopped
    // using it.
    waitpid(pid_, nullptr, 0);
  }
  // A copy would signal and reap the same process twice.
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  /// "http://127.0.0.1:PORT", or "" when it did not start.
  const std::string& address() const { return address_; }

 private:
  std::filesystem::path log_;
  pid_t pid_ = -1;
  std::string address_;
};

LoadResult RunLoad() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("service_server_bench_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  LoadResult result;
  {
    ServerProcess server(dir);
    const std::string& base = server.address();
    // The untouched result has zero stored events, which the benchmark treats as a failed run.
    if (base.empty()) return result;

    std::atomic<int> next{0};
    std::mutex mutex;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int t = 0; t < CLIENT_THREADS; ++t) {
      clients.emplace_back([&] {
        std::vector<double> latencies;
        int failures = 0;
        // The fetch-and-increment hands each installation to exactly one thread. The time limit is
        // checked only between installations, so one already begun is finished; a run cut short
        // stores too few events and is reported as an error.
        for (int i = next++; i < INSTALLATIONS && std::chrono::steady_clock::now() - start < TIME_LIMIT; i = next++) {
          RunInstallation(base, i, latencies, failures);
        }
        std::lock_guard lock(mutex);
        result.latenciesMs.insert(result.latenciesMs.end(), latencies.begin(), latencies.end());
        result.failures += failures;
      });
    }
    for (std::thread& client : clients) client.join();
    // Taken before the stats request, so that request does not count as load time.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const HttpResponse stats = HttpClient::SendBlocking({"GET", base + "/v1/stats", {}, {}, SIZE_MAX});
    // With exceptions turned off, a malformed body gives a discarded value, which is not an
    // object, and the stored count stays 0.
    const nlohmann::json counts = nlohmann::json::parse(stats.body, nullptr, false);
    if (counts.is_object()) result.storedEvents = counts.value("events", std::int64_t{0});
  }
  std::filesystem::remove_all(dir);
  return result;
}

void BM_ServiceServerLoad(benchmark::State& state) {
  LoadResult last;
  for (auto _ : state) last = RunLoad();
  if (last.storedEvents != std::int64_t{INSTALLATIONS} * EVENTS_EACH || last.failures > 0) {
    state.SkipWithError("not every event was stored");
    return;
  }
  // The time also covers the 200 registrations, while only events are counted: 10000 events in 4 s
  // give 2500 per second.
  const double eventsPerSecond = static_cast<double>(last.storedEvents) / last.seconds;
  const double p99 = Percentile(last.latenciesMs, 0.99);
  state.counters["events_per_s"] = eventsPerSecond;
  state.counters["p99_ms"] = p99;
  ReportFigure("service_server_events_per_second", eventsPerSecond, "events/s");
  ReportFigure("service_server_p99_ms", p99, "ms");
}
// Real time is used because the work happens in client threads and another process, which the CPU
// time of this thread would miss.
BENCHMARK(BM_ServiceServerLoad)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace game::bench
