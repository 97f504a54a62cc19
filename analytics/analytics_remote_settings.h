#pragma once

#include <string_view>

namespace game {

/// The remote numbers the analytics read by key ("kpi_threshold", "checking_level_amount"). The remote
/// configuration sits above the analytics and installs its reader at start; until then every read
/// answers the fallback, which is the remote table's default.
class AnalyticsRemoteSettings {
 public:
  using Reader = double (*)(std::string_view key);
  static double GetDouble(std::string_view key, double fallback);
  /// Null puts back the reader that answers the fallback. Any thread.
  static void SetReader(Reader reader);
};

}  // namespace game
