#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace game {

/// One registration of this installation with the makers' server.
class ReportPlayerTask {
 public:
  static constexpr const char* PATH = "/v3/games/players";
  /// SUCCESS with the server's player id, device id and name; on failure the id is -1.
  using OnReportPlayerFinished =
      std::function<void(bool success, std::int64_t playerId, const std::string& deviceId, const std::string& name)>;

  explicit ReportPlayerTask(OnReportPlayerFinished onReportPlayerFinished);

  /// POSTs the registration body with ADVERTISINGID (null when absent) and the device's facts.
  void Report(const std::optional<std::string>& advertisingId);
  /// The registration body, keys in the server's order.
  static std::string BuildBody(const std::optional<std::string>& advertisingId);
  /// Reads a registration answer; false (ID -1) unless STATUSCODE is 200 and the
  /// body holds an integer "playerId" the store can keep, a text "deviceId" and a text "name".
  static bool ReadAnswer(std::int64_t statusCode, const std::string& responseStr, std::int64_t& playerId,
                         std::string& deviceId, std::string& name);

 private:
  OnReportPlayerFinished onReportPlayerFinished_;
};

}  // namespace game
