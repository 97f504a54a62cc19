#include "platform/base/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace game {
namespace {

// "[2024-05-01 12:00:00.123] [warning] message"; spdlog's level names are
// exactly info, warning and error.
constexpr const char* LINE_PATTERN = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

struct LogState {
  // One lock for sinks and listeners keeps lines in the same order everywhere.
  // Recursive so that a listener may log or remove itself without deadlocking.
  std::recursive_mutex mutex;
  std::shared_ptr<spdlog::sinks::stderr_sink_st> stderrSink;
  std::shared_ptr<spdlog::sinks::basic_file_sink_st> fileSink;
  std::unique_ptr<spdlog::logger> logger;
  std::map<int, std::shared_ptr<Log::Listener>> listeners;
  int nextListenerId = 1;
  bool quiet = false;

  LogState() {
    stderrSink = std::make_shared<spdlog::sinks::stderr_sink_st>();
    RebuildLogger();
  }

  void RebuildLogger() {
    std::vector<spdlog::sink_ptr> sinks{stderrSink};
    if (fileSink) sinks.push_back(fileSink);
    logger = std::make_unique<spdlog::logger>("game", sinks.begin(), sinks.end());
    logger->set_pattern(LINE_PATTERN);
    logger->set_level(spdlog::level::info);
    // Every line reaches the file at once, so a crash loses nothing that was logged.
    logger->flush_on(spdlog::level::info);
    stderrSink->set_level(quiet ? spdlog::level::off : spdlog::level::trace);
  }
};

LogState& State() {
  // Never destroyed: static destructors of other objects may still log at exit.
  static LogState* state = new LogState();
  return *state;
}

// Lines logged from inside a listener go to the sinks but not back to the
// listeners, so a listener that logs cannot recurse forever.
thread_local bool insideListener = false;

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return spdlog::level::info;
    case LogLevel::Warning:
      return spdlog::level::warn;
    case LogLevel::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Open(const std::string& userDir) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.fileSink.reset();
  std::error_code ec;
  std::filesystem::create_directories(userDir, ec);
  const std::string path = (std::filesystem::path(userDir) / "game.log").string();
  std::string failure;
  try {
    state.fileSink = std::make_shared<spdlog::sinks::basic_file_sink_st>(path, false);
  } catch (const spdlog::spdlog_ex& e) {
    failure = e.what();
  }
  state.RebuildLogger();
  if (!failure.empty()) {
    Write(LogLevel::Error, "Cannot open the log file " + path + ": " + failure);
  }
}

void Log::Close() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.fileSink) return;
  state.fileSink.reset();
  state.RebuildLogger();
}

void Log::SetQuiet(bool quiet) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.quiet = quiet;
  state.stderrSink->set_level(quiet ? spdlog::level::off : spdlog::level::trace);
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }

void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }

void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  try {
    state.logger->log(ToSpdlog(level), spdlog::string_view_t(message.data(), message.size()));
  } catch (...) {
    // A full disk or a closed stderr must not take the game down; the listeners still run.
  }
  if (insideListener || state.listeners.empty()) return;
  // A snapshot, because a listener may add or remove listeners while it runs;
  // the shared_ptr keeps a listener alive while it is being called.
  std::vector<std::pair<int, std::shared_ptr<Listener>>> snapshot(state.listeners.begin(), state.listeners.end());
  insideListener = true;
  for (const auto& [id, listener] : snapshot) {
    // Skip one that an earlier listener of this line removed.
    if (state.listeners.find(id) == state.listeners.end()) continue;
    try {
      (*listener)(level, message);
    } catch (...) {
      // A throwing listener must not stop the others or the caller.
    }
  }
  insideListener = false;
}

int Log::AddListener(Listener listener) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  const int id = state.nextListenerId++;
  state.listeners.emplace(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void Log::RemoveListener(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.listeners.erase(id);
}

}  // namespace game
