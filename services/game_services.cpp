#include "services/game_services.h"

#include "ads/audience_manager.h"
#include "platform/base/log.h"
#include "services/prefs/game_clock.h"
#include "services/prefs/kelvari_prefs.h"
#include "services/prefs/sdk_prefs.h"
#include "services/report_player_task.h"

namespace game {
namespace {

std::function<void()>& PlayerRegisteredListener() {
  static std::function<void()> listener;
  return listener;
}

}  // namespace

GAME_COMPONENT_IMPL(GameServices)

void GameServices::SetOnPlayerRegistered(std::function<void()> listener) {
  PlayerRegisteredListener() = std::move(listener);
}

void GameServices::Initialize() {
  if (initialized || initializing) return;
  if (KelvariPrefs::FirstOpen() == DateTime::MinValue()) {
    isFirstOpen = true;
    KelvariPrefs::SetFirstOpen(DateTime::FromTimePoint(GameClock::Get().Now(), DateTimeKind::Utc));
  }
  initializing = true;
  if (KelvariPrefs::PlayerId() == -1) {
    // initializing stays set until the registration has answered.
    ReportNewPlayer();
    return;
  }
  AudienceManager::Instance().LoadAudienceDataFromServer();
  initializing = false;
  initialized = true;
}

void GameServices::ReportNewPlayer() {
  if (isReportingPlayer) return;
  isReportingPlayer = true;
  // This platform has no advertising identifier to ask for, so the registration goes at once with whatever id is
  // stored, as on a device whose platform cannot answer.
  ReportNewPlayerToServer();
}

void GameServices::ReportNewPlayerToServer() {
  // The answer may come after this component is gone (the app quitting); a weak handle finds that out.
  Ref<GameServices> self(this);
  ReportPlayerTask task(
      [self](bool success, std::int64_t playerId, const std::string& deviceId, const std::string& name) {
        if (GameServices* services = self.Get()) services->OnReportPlayerFinished(success, playerId, deviceId, name);
      });
  task.Report(KelvariPrefs::AdvertisingId());
}

void GameServices::OnReportPlayerFinished(bool success, std::int64_t playerId, const std::string& deviceId,
                                          const std::string& name) {
  Log::Info("success " + std::string(success ? "True" : "False"));
  Log::Info("name " + name);
  if (success) {
    Log::Info("PlayerID " + std::to_string(playerId));
    {
      // The three belong together: a kill between them must not leave an id without its device and name.
      const SDKPrefs::Transaction saved;
      KelvariPrefs::SetDeviceId(deviceId);
      KelvariPrefs::SetPlayerName(name);
      // Last, because storing the id asks for the player's audience data.
      KelvariPrefs::SetPlayerId(static_cast<std::int32_t>(playerId));
    }
    initialized = true;
    if (const auto& listener = PlayerRegisteredListener()) listener();
  }
  initializing = false;
  isReportingPlayer = false;
}

}  // namespace game
