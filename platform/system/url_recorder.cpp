/*
 * Appends each address to a list under a mutex and hands out copies, so readers iterate without
 * the lock.
 */
#include "platform/system/url_recorder.h"

#include "platform/base/log.h"

namespace game {

void UrlRecorder::Open(const std::string& url) {
  Log::Info("Opening address (recorded, not launched): " + url);
  const std::lock_guard lock(mutex_);
  urls_.push_back(url);
}

std::vector<std::string> UrlRecorder::urls() const {
  const std::lock_guard lock(mutex_);
  return urls_;
}

}  // namespace game
