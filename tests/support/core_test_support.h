#pragma once

#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_hooks.h"
#include "platform/system/settings_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

namespace game::testing {

/// A fresh settings store in its own temporary folder, provided as the
/// current store while it lives; the folder is removed afterwards.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "core_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    dir_ = pattern;
    store_.Open((dir_ / "settings.sqlite").string());
    previous_ = Services::Provide(&store_);
  }
  ~TempStore() {
    Services::Provide(previous_);
    store_.Close();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  SettingsStore& store() { return store_; }
  const std::filesystem::path& dir() const { return dir_; }
  /// Every stored entry as "key=type:value", in key order.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    store_.ForEachEntry([&](std::string_view key, char type, std::string_view value) {
      out.push_back(std::string(key) + "=" + type + ":" + std::string(value));
    });
    return out;
  }

 private:
  std::filesystem::path dir_;
  SettingsStore store_;
  SettingsStore* previous_ = nullptr;
};

/// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() {
    id_ = Log::AddListener([this](LogLevel level, std::string_view line) {
      (level == LogLevel::Warning ? warnings : level == LogLevel::Error ? errors : infos).push_back(std::string(line));
    });
  }
  ~LogCapture() { Log::RemoveListener(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> infos, warnings, errors;

 private:
  int id_ = 0;
};

/// Pointer input fed by the test: each queued event is delivered in its own frame.
class QueuedInput final : public InputSource {
 public:
  void Poll(PlatformEvents& events) override {
    if (queue_.empty()) return;
    events.pointer.push_back(queue_.front());
    queue_.pop_front();
  }
  void Press(Vector2 at) { queue_.push_back({PointerEvent::Type::Press, at}); }
  void Release(Vector2 at) { queue_.push_back({PointerEvent::Type::Release, at}); }

 private:
  std::deque<PointerEvent> queue_;
};

/// Frames of 1/60 s that cover SECONDS.
inline int FramesFor(double seconds) { return static_cast<int>(std::lround(seconds * 60.0)); }

}  // namespace game::testing
