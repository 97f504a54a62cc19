#pragma once

#include "ads/ads_types.h"

#include <string>
#include <string_view>

namespace game {

/// What the ads report to analytics. The analytics layer sits above the ads and
/// installs its own with SetCurrent at start; until then the reports go nowhere.
/// Calls come from the main thread and from the ad SDK's threads.
class AdsAnalytics {
 public:
  virtual ~AdsAnalytics() = default;
  /// One step of an ad's life: asked for, loading, loaded, shown...
  virtual void LogAdEvent(AdType /*adType*/, AdRequestType /*requestType*/, std::string_view /*source*/) {}
  /// Money earned by one impression, in CURRENCY.
  virtual void LogAdRevenue(std::string_view /*adUnitId*/, std::string_view /*source*/,
                            std::string_view /*networkName*/, AdType /*adType*/, int /*impression*/, double /*revenue*/,
                            std::string_view /*placement*/, std::string_view /*country*/,
                            std::string_view /*currency*/) {}
  virtual void SetUserProperty(std::string_view /*name*/, std::string_view /*value*/) {}

  /// The one in use; a do-nothing one while none is installed.
  static AdsAnalytics& Current();
  /// Installs ANALYTICS (not owned; null for none). Main thread, before the ads report.
  static void SetCurrent(AdsAnalytics* analytics);
};

/// The remote setting the ads read in REMOTE_CONFIG mode, by key with an explicit
/// fallback. The remote-configuration layer sits above the ads and installs its
/// reader at start; until then every read answers the fallback, as the remote
/// service does before it is ready.
class AdsRemoteSettings {
 public:
  using Reader = std::string (*)(std::string_view key, std::string_view fallback);
  static std::string GetString(std::string_view key, std::string_view fallback);
  /// Null puts back the reader that answers the fallback.
  static void SetReader(Reader reader);
};

}  // namespace game
