#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace game {

/// The remote settings: a table of defaults, one fetch at start-up, and typed reads by key. Until the
/// remote service is ready every read answers a default, so no caller ever waits for the network. The
/// service is the AnalyticsPlatform provided with Services; with none, it never becomes ready.
/// Reads come from any thread; the start-up and the ready flag from the start-up sequence.
class RemoteConfigManager {
 public:
  /// A default of the table in its own type.
  using Value = std::variant<bool, std::int64_t, float, std::string>;

  /// The ten keys and their defaults, from the start of the run.
  static const std::map<std::string, Value, std::less<>>& defaults();

  /// Hands the defaults to the service and starts the one fetch (always to the server). When it has ended,
  /// failed or not, the fetched values are put in force, firebaseFectchComplete is set, a line is logged
  /// and OnRemoteConfigDone is raised, on whatever thread the fetch ended on.
  static void InitializeRemoteConfig();

  /// With an explicit fallback: the fallback until ready, then the service's value converted to the type.
  static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
  static bool GetBool(std::string_view key, bool defaultValue);
  static double GetDouble(std::string_view key, double defaultValue);
  static std::string GetString(std::string_view key, std::string_view defaultValue);
  /// By key alone: the table's default converted to the type until ready (0, false or "" for a key not in
  /// it), then the service's value.
  static std::int64_t GetLong(std::string_view key);
  static bool GetBool(std::string_view key);
  static double GetDouble(std::string_view key);
  static std::string GetString(std::string_view key);

  static std::string lastestVersion();
  static std::string appUpdateType();
  static std::string updateMessage();
  /// False until ready, whatever the table says.
  static bool enableForceUpdate();

  static bool isFirebaseInitialized() { return ready_.load(); }
  static void SetFirebaseInitialized(bool value) { ready_.store(value); }
  static bool firebaseFectchComplete() { return fetchComplete_.load(); }
  /// LISTENER runs once when the start-up fetch has ended, on the thread it ended on.
  static void OnRemoteConfigDone(std::function<void()> listener);
  /// Not ready, no fetch, no listeners: as at the start of a run.
  static void Reset();

 private:
  static inline std::atomic<bool> ready_{false};
  static inline std::atomic<bool> fetchComplete_{false};
};

}  // namespace game
