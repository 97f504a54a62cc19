/*
 * Fetches the audience data and passes its interstitials on to AudienceAdsManager. A newly stored
 * player id triggers LoadAudienceDataFromServer, the sender carries the request, and the answer
 * comes back through OnRequestAudienceDataFromServerFinish to LoadAudienceData. SetRequestSender
 * has to run before the first id arrives, or that request is not sent.
 */
#include "ads/audience_manager.h"

#include "ads/audience_ads_manager.h"
#include "platform/base/log.h"
#include "services/prefs/kelvari_prefs.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

// A function-local static is built on first use, so it exists whenever a sender is handed over.
AudienceManager::RequestSender& Sender() {
  static AudienceManager::RequestSender sender;
  return sender;
}

}  // namespace

void AudienceManager::SetRequestSender(RequestSender sender) { Sender() = std::move(sender); }

void AudienceManager::LoadAudienceDataFromServer() {
  // Counted before the checks, so requests dropped below are included.
  ++requestCount_;
  const std::int32_t playerId = KelvariPrefs::PlayerId();
  if (playerId == -1) {
    Log::Info("AudienceManager: no player id yet, the audience data is not asked for");
    return;
  }
  const RequestSender& send = Sender();
  if (!send) {
    Log::Warning("AudienceManager: no REST client to ask for the audience data; the asset's pacing stays");
    return;
  }
  // The callback captures nothing and finds the manager through Instance() when the answer comes.
  send(API_AUDIENCE, {{"playerId", std::to_string(playerId)}},
       [](std::int64_t statusCode, const std::string& message, const std::string& responseStr) {
         Instance().OnRequestAudienceDataFromServerFinish(statusCode, message, responseStr);
       });
}

void AudienceManager::OnRequestAudienceDataFromServerFinish(std::int64_t statusCode, const std::string& message,
                                                            const std::string& responseStr) {
  Log::Info("OnRequestAudienceDataFromServerFinish " + std::to_string(statusCode) + " " + message + " " + responseStr);
  if (statusCode != 200) return;
  LoadAudienceData(responseStr);
}

void AudienceManager::LoadAudienceData(const std::string& json) {
  const nlohmann::json answer = nlohmann::json::parse(json, nullptr, false);
  if (answer.is_discarded()) {
    Log::Warning("AudienceManager: the audience data is not JSON; the pacing in force stays");
    return;
  }
  // A non-object answer takes the same end() path as a missing key. Both pass on empty text, which
  // still restarts the interstitial clock, unlike text that does not parse.
  const auto list = answer.is_object() ? answer.find("interstitials") : answer.end();
  AudienceAdsManager::Instance().LoadInterstitialData(list == answer.end() ? std::string() : list->dump());
}

void AudienceManager::ListenForPlayerIds() {
  KelvariPrefs::SetPlayerIdListener([](std::int32_t) { Instance().LoadAudienceDataFromServer(); });
}

// The asset holds no fields of its own: the request's address is the service client's.
void AudienceManager::ReadAsset(DataRecord&) {}

}  // namespace game
