#include "ads/audience_manager.h"

#include "services/kelvari_prefs.h"

#include <nlohmann/json.hpp>

namespace game {

void AudienceManager::LoadAudienceDataFromServer() { ++pendingRequests_; }

void AudienceManager::ListenForPlayerIds() {
  KelvariPrefs::SetPlayerIdListener([](std::int32_t) { Instance().LoadAudienceDataFromServer(); });
}

bool AudienceManager::FromJson(const nlohmann::json& json, std::string& error) {
  // The asset's fields arrive with the ad pacing; any object is accepted until then.
  if (!json.is_object()) {
    error = "expected an object";
    return false;
  }
  return true;
}

}  // namespace game
