#include "ads/audience_manager.h"

namespace game {

void AudienceManager::LoadAudienceDataFromServer() { ++pendingRequests_; }

// The asset's fields arrive with the ad pacing; until then it reads only an empty object.
void AudienceManager::ReadAsset(DataRecord&) {}

}  // namespace game
