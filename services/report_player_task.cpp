/*
 * Registers this installation with the server and reads its answer. Report builds the JSON body
 * from the stored player data and the device's facts, posts it through RestClient, and passes the
 * answer to ReadAnswer, whose result goes to the callback given at construction. BuildBody and
 * ReadAnswer are static and keep no state, so each can be used without a request.
 */
#include "services/report_player_task.h"

#include "platform/base/log.h"
#include "platform/system/device.h"
#include "services/prefs/kelvari_prefs.h"
#include "services/rest_client.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace game {

ReportPlayerTask::ReportPlayerTask(OnReportPlayerFinished onReportPlayerFinished)
    : onReportPlayerFinished_(std::move(onReportPlayerFinished)) {}

std::string ReportPlayerTask::BuildBody(const std::optional<std::string>& advertisingId) {
  // Absent text becomes a JSON null, so the key is still present in the body. Both branches name
  // the JSON type because the conditional needs one common type.
  const auto textOrNull = [](const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
  };
  // The ordered variant keeps keys as inserted; plain nlohmann::json would sort them by name.
  nlohmann::ordered_json body;
  body["advertisingId"] = textOrNull(advertisingId);
  body["name"] = textOrNull(KelvariPrefs::PlayerName());
  body["dModel"] = Device::DeviceModel();
  body["dName"] = Device::DeviceName();
  body["dIdentifier"] = Device::DeviceUniqueIdentifier();
  body["dOs"] = Device::OperatingSystem();
  body["dCpuCount"] = Device::ProcessorCount();
  body["dMemory"] = Device::SystemMemorySize();
  body["dLanguage"] = Device::SystemLanguage();
  body["afid"] = KelvariPrefs::AppsFlyerId();
  return body.dump();
}

bool ReportPlayerTask::ReadAnswer(std::int64_t statusCode, const std::string& responseStr, std::int64_t& playerId,
                                  std::string& deviceId, std::string& name) {
  // Set before any check, so that each failing return leaves -1. The two texts are written only on
  // success.
  playerId = -1;
  if (statusCode != 200) return false;
  // With false as the third argument a malformed text gives a discarded value and no exception;
  // that value is not an object, so the next check rejects it.
  const nlohmann::json answer = nlohmann::json::parse(responseStr, nullptr, false);
  if (!answer.is_object()) {
    Log::Warning("ReportPlayerTask: the answer is not a JSON object");
    return false;
  }
  // A missing key gives end(), which the condition below tests before it dereferences. An id of
  // 2147483647 passes; 0, 2147483648 and 12.0 are refused.
  const auto id = answer.find("playerId");
  const auto device = answer.find("deviceId");
  const auto named = answer.find("name");
  // The store keeps the id as a 32-bit integer; a larger one would be stored wrong.
  if (id == answer.end() || !id->is_number_integer() || id->get<std::int64_t>() <= 0 ||
      id->get<std::int64_t>() > std::numeric_limits<std::int32_t>::max() || device == answer.end() ||
      !device->is_string() || named == answer.end() || !named->is_string()) {
    Log::Warning("ReportPlayerTask: the answer lacks a usable playerId, deviceId or name");
    return false;
  }
  playerId = id->get<std::int64_t>();
  deviceId = device->get<std::string>();
  name = named->get<std::string>();
  return true;
}

void ReportPlayerTask::Report(const std::optional<std::string>& advertisingId) {
  // The lambda copies the callback and does not hold this, so the task may be destroyed before the
  // answer arrives.
  RestClient::SendPostRequest(PATH, BuildBody(advertisingId),
                              [callback = onReportPlayerFinished_](std::int64_t statusCode, const std::string& message,
                                                                   const std::string& responseStr) {
                                Log::Info("ReportPlayerTask " + std::to_string(statusCode) + " " + message);
                                std::int64_t playerId = -1;
                                std::string deviceId;
                                std::string name;
                                const bool success = ReadAnswer(statusCode, responseStr, playerId, deviceId, name);
                                if (callback) callback(success, playerId, deviceId, name);
                              });
}

}  // namespace game
