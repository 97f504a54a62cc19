/*
 * Answers analytics reads through a replaceable function pointer, or with the caller's fallback
 * while none is installed.
 */
#include "analytics/analytics_remote_settings.h"

#include <atomic>

namespace game {
namespace {

std::atomic<AnalyticsRemoteSettings::Reader> reader{nullptr};

}  // namespace

double AnalyticsRemoteSettings::GetDouble(std::string_view key, double fallback) {
  // Loaded once, so a reader swapped meanwhile cannot turn null between the test and the call.
  const Reader current = reader.load(std::memory_order_acquire);
  return current ? current(key) : fallback;
}

void AnalyticsRemoteSettings::SetReader(Reader value) { reader.store(value, std::memory_order_release); }

}  // namespace game
