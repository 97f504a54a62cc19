/*
 * Holds two process-wide atomic pointers, to the analytics object and to the settings reader, and
 * answers with a silent object or the fallback while either is null. Release stores pair with
 * acquire loads, so threads see a fully built analytics object.
 */
#include "ads/ads_bridge.h"

#include <atomic>

namespace game {
namespace {

AdsAnalytics& Silent() {
  static AdsAnalytics silent;
  return silent;
}

std::atomic<AdsAnalytics*> installed{nullptr};
std::atomic<AdsRemoteSettings::Reader> reader{nullptr};

}  // namespace

AdsAnalytics& AdsAnalytics::Current() {
  AdsAnalytics* current = installed.load(std::memory_order_acquire);
  return current ? *current : Silent();
}

void AdsAnalytics::SetCurrent(AdsAnalytics* analytics) { installed.store(analytics, std::memory_order_release); }

std::string AdsRemoteSettings::GetString(std::string_view key, std::string_view fallback) {
  const Reader current = reader.load(std::memory_order_acquire);
  return current ? current(key, fallback) : std::string(fallback);
}

void AdsRemoteSettings::SetReader(Reader value) { reader.store(value, std::memory_order_release); }

}  // namespace game
