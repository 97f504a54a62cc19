#pragma once

#include "core/subscription_list.h"
#include "platform/scene/component.h"

#include <string>

namespace game {

/// The record of the current level attempt, kept in the settings store under "TrackingParam".
struct UserParam {
  int currentLevel = 0;
  int tryAgainInLevel = 0;
  int currentGunID = 0;
};

class UserAnalyticParam {
 public:
  // Named as the reports and the services name them.
  // NOLINTBEGIN(readability-identifier-naming)
  static constexpr const char* fileName = "TrackingParam";
  // NOLINTEND(readability-identifier-naming)

  /// Writes the record as JSON under fileName.
  void Save() const;
  /// Reads it back; a missing or unreadable record leaves a new one.
  void Load();

  UserParam structParam;
};

/// Turns the level and economy events of the bus into analytics reports: level start, win and loss with the
/// time played, the shots a win took, and the rewarded aids used. The level reported is always the stored
/// level number at the time of the event.
class GameplayTracking : public Component {
 public:
  GAME_COMPONENT(GameplayTracking)

  void OnEnable() override;
  void OnDisable() override;

  void HandleEventLoadLevel(const EventParam& param);
  void HandleEventGetFreeCoins(const EventParam& param);
  void HandleEventTrackingPlayerReloadIngame(const EventParam& param);
  void HandleEventTrackingPlayerReloadOutOfShot(const EventParam& param);
  void HandleEventSkipLevel(const EventParam& param);
  void HandleEventReplayLevel(const EventParam& param);
  void HandleEventWinLevel(const EventParam& param);
  void HandleEventLoseLevel(const EventParam& param);
  void HandleEventSetUnlimitedAmmo(const EventParam& param);

  /// The record of the current attempt; absent before the first level start of the run.
  bool hasUserParam() const { return hasUserParam_; }
  const UserAnalyticParam& userParam() const { return _userParam; }

 private:
  void InitParam();
  void LogWin();
  void LogBulletsUsed();
  void LogLose();
  /// Sets the record's level to LEVEL and saves it, when there is a record.
  void UpdateRecord(int level, bool triedAgain = false);
  /// Seconds since the level started, with four decimals.
  std::string TimePlayed();

  UserAnalyticParam _userParam;
  float _timePlayInLevel = 0.0f;
  double _timeStart = 0.0;
  bool hasUserParam_ = false;
  SubscriptionList subscriptions_;
};

}  // namespace game
