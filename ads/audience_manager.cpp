#include "ads/audience_manager.h"

#include "services/prefs/kelvari_prefs.h"

namespace game {

void AudienceManager::LoadAudienceDataFromServer() { ++pendingRequests_; }

void AudienceManager::ListenForPlayerIds() {
  KelvariPrefs::SetPlayerIdListener([](std::int32_t) { Instance().LoadAudienceDataFromServer(); });
}

// The asset's fields arrive with the ad pacing; until then it reads only an empty object.
void AudienceManager::ReadAsset(DataRecord&) {}

}  // namespace game
