// The game's service server: build/service_server [options]; see --help.
#include "tools/service_server/service_server.h"
#include "tools/service_server/sqlite_service_store.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* USAGE =
    "usage: service_server [--host ADDRESS] [--port N] [--db FILE] [--audience FILE] [--remote-config FILE]\n"
    "                      [--max-body BYTES]\n"
    "  --host ADDRESS        address to listen on (default 127.0.0.1: this machine only)\n"
    "  --port N              port, 0 for a free one (default 8787); the chosen one is printed\n"
    "  --db FILE             the SQLite database of players and events (default service.sqlite)\n"
    "  --audience FILE       the audience pacing data, read at every request (required)\n"
    "  --remote-config FILE  the remote configuration document (required)\n"
    "  --max-body BYTES      largest request body accepted (default 1048576)\n"
    "SIGTERM or SIGINT stops it cleanly.\n";

// Accepts the text only when all of it is one number within LOW and HIGH. from_chars stops at the
// first character it cannot use, so "80x" parses as 80 but fails the end check. OUT may already
// hold an out-of-range number when this returns false, so use it only after true.
bool ReadNumber(std::string_view text, long long low, long long high, long long& out) {
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && problem == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

}  // namespace

int main(int argc, char** argv) {
  game::service::ServiceServerOptions options;
  options.port = 8787;
  std::string database = "service.sqlite";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      std::fputs(USAGE, stdout);
      return 0;
    }
    // Each option other than --help takes a value, so this comes before the name is looked at and
    // argv[++i] below cannot run past the end.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n%s", argv[i], USAGE);
      return 2;
    }
    const std::string_view value = argv[++i];
    long long number = 0;
    // A number that ReadNumber refuses makes its branch false and falls through to the last else:
    // "--port 70000" ends as "cannot use --port 70000" with exit code 2.
    if (arg == "--host") {
      options.host = std::string(value);
    } else if (arg == "--port" && ReadNumber(value, 0, 65535, number)) {
      options.port = static_cast<int>(number);
    } else if (arg == "--db") {
      database = std::string(value);
    } else if (arg == "--audience") {
      options.audienceFile = std::string(value);
    } else if (arg == "--remote-config") {
      options.remoteConfigFile = std::string(value);
    } else if (arg == "--max-body" && ReadNumber(value, 1, 1LL << 30, number)) {
      options.maxBodyBytes = static_cast<std::size_t>(number);
    } else {
      std::fprintf(stderr, "cannot use %s %s\n%s", argv[i - 1], argv[i], USAGE);
      return 2;
    }
  }
  if (options.audienceFile.empty() || options.remoteConfigFile.empty()) {
    std::fprintf(stderr, "--audience and --remote-config are required\n%s", USAGE);
    return 2;
  }

  // Blocked before any thread starts, so every thread inherits the mask and
  // only the waiter below ever takes these signals.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  // Declared before the server, which keeps a reference to it: locals are destroyed in reverse
  // order, so the store outlives the server.
  game::service::SqliteServiceStore store;
  std::string error;
  if (!store.Open(database, error)) {
    std::fprintf(stderr, "service_server: cannot use the database %s: %s\n", database.c_str(), error.c_str());
    return 1;
  }
  game::service::ServiceServer server(store, options);
  if (!server.Bind(error)) {
    std::fprintf(stderr, "service_server: %s\n", error.c_str());
    return 1;
  }
  // Takes one signal and then ends. It may call Stop before Run has begun, which Stop and Run
  // allow for.
  std::thread waiter([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    std::fprintf(stderr, "service_server: stopping on signal %d\n", signal);
    server.Stop();
  });
  std::printf("listening on http://%s:%d\n", options.host.c_str(), server.port());
  // Output to a pipe is buffered in blocks, so without the flush a program waiting to read the
  // chosen port would not see it while the server runs.
  std::fflush(stdout);
  server.Run();
  // Run ends through the waiter, or on its own when listening failed; then
  // the waiter is woken by the same signal it waits for.
  kill(getpid(), SIGTERM);
  // If the waiter had already taken a signal, the extra SIGTERM just stays pending, because every
  // thread blocks it.
  waiter.join();
  std::fprintf(stderr, "service_server: stopped\n");
  return 0;
}
