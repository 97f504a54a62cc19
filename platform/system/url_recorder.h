#pragma once

#include "platform/system/device.h"

#include <mutex>
#include <string>
#include <vector>

namespace game {

/// Keeps the addresses handed to the system and logs each one, launching
/// nothing: headless runs and tests provide it as the UrlOpener, so that a page
/// the game asks for shows in the log (and to a test) and no browser starts.
/// Thread-safe.
class UrlRecorder final : public UrlOpener {
 public:
  /// Logs "Opening address (recorded, not launched): URL" and keeps URL.
  void Open(const std::string& url) override;
  /// Every address kept, in the order handed on.
  std::vector<std::string> urls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
};

}  // namespace game
