#pragma once

#include "core/singleton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace game {

/// The makers' game services: registers this installation once as a player
/// (ReportPlayerTask), and once a player id is known asks for the player's
/// audience data, which paces the interstitials. Started by SDK start-up and
/// by ServicesInit; main thread only. A registration that never answers is
/// ended by the service client's transport time-out, so it cannot keep the
/// next Initialize out for the rest of the run.
class GameServices : public Singleton<GameServices> {
 public:
  static constexpr const char* TYPE_NAME = "GameServices";
  GAME_COMPONENT(GameServices)

  /// Starts the services: at once when a player id is stored, else through a registration.
  void Initialize();
  static bool IsInitialized() { return initialized; }
  bool IsInitializing() const { return initializing; }
  /// Registers the installation unless a registration is already in flight.
  void ReportNewPlayer();
  /// Sends the registration with the stored advertising id.
  void ReportNewPlayerToServer();

  /// Told once a registration has stored a new player id, to set the analytics
  /// and attribution user ids; the analytics façade above registers here.
  static void SetOnPlayerRegistered(std::function<void()> listener);

  /// A player id is known and the services are up.
  static inline bool initialized = false;
  bool initializing = false;
  bool isReportingPlayer = false;
  bool isFirstOpen = false;

 private:
  void OnReportPlayerFinished(bool success, std::int64_t playerId, const std::string& deviceId,
                              const std::string& name);
};

}  // namespace game
