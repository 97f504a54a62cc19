/*
 * Reports what happens in a level to GameAnalytics while the component is enabled, and keeps a
 * small JSON record of the current attempt in SDKPrefs. A LoadLevel event opens an attempt:
 * InitParam makes a new record, starts the clock and reports the level start. The aid, skip and
 * replay handlers read the stored level number once, send their report, then bring the record up
 * to date through UpdateRecord. Win and loss save the record first and report the time since that
 * clock started. hasUserParam_ guards those later saves, so before the first LoadLevel the reports
 * still go out but nothing is written.
 */
#include "analytics/gameplay_tracking.h"

#include "analytics/game_analytics.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/log.h"
#include "platform/scene/time.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/player/player.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace game {

GAME_COMPONENT_IMPL(GameplayTracking)

void UserAnalyticParam::Save() const {
  // The ordered type keeps the keys in the order written here, where plain json would sort them.
  // The key texts must match those in Load, or a value comes back as 0.
  const nlohmann::ordered_json record = {{"currentLevel", structParam.currentLevel},
                                         {"tryAgainInLevel", structParam.tryAgainInLevel},
                                         {"currentGunID", structParam.currentGunID}};
  SDKPrefs::SetString(fileName, record.dump());
}

void UserAnalyticParam::Load() {
  // Starting from a new record means a key that is missing below reads as 0 and not as what the
  // object held before.
  structParam = UserParam{};
  // With exceptions switched off, text that does not parse gives a discarded value. That is no
  // object either, so the one test below covers empty text, broken text and valid JSON of another
  // shape, such as a list.
  const nlohmann::json record = nlohmann::json::parse(SDKPrefs::GetString(fileName, ""), nullptr, false);
  if (!record.is_object()) return;
  const auto read = [&record](const char* key, int& out) {
    // A value of another type, such as 2.5 or "3", is passed over and the field keeps its 0.
    if (const auto it = record.find(key); it != record.end() && it->is_number_integer()) out = it->get<int>();
  };
  read("currentLevel", structParam.currentLevel);
  read("tryAgainInLevel", structParam.tryAgainInLevel);
  read("currentGunID", structParam.currentGunID);
}

void GameplayTracking::OnEnable() {
  subscriptions_.Register(this, EventID::LoadLevel, &GameplayTracking::HandleEventLoadLevel);
  subscriptions_.Register(this, EventID::GetFreeCoins, &GameplayTracking::HandleEventGetFreeCoins);
  subscriptions_.Register(this, EventID::TrackingPlayerReloadIngame,
                          &GameplayTracking::HandleEventTrackingPlayerReloadIngame);
  subscriptions_.Register(this, EventID::TrackingPlayerReloadOutOfShot,
                          &GameplayTracking::HandleEventTrackingPlayerReloadOutOfShot);
  subscriptions_.Register(this, EventID::SkipLevel, &GameplayTracking::HandleEventSkipLevel);
  subscriptions_.Register(this, EventID::ReplayLevel, &GameplayTracking::HandleEventReplayLevel);
  subscriptions_.Register(this, EventID::WinLevel, &GameplayTracking::HandleEventWinLevel);
  subscriptions_.Register(this, EventID::LoseLevel, &GameplayTracking::HandleEventLoseLevel);
  subscriptions_.Register(this, EventID::SetUnlimitedAmmo, &GameplayTracking::HandleEventSetUnlimitedAmmo);
}

// Undoes OnEnable, so that the handlers do not stay registered while the component is off.
void GameplayTracking::OnDisable() { subscriptions_.RemoveAll(); }

void GameplayTracking::HandleEventLoadLevel(const EventParam&) { InitParam(); }

void GameplayTracking::HandleEventGetFreeCoins(const EventParam&) {
  const int level = UserData::LevelNumber();
  GameAnalytics::LogGetFreeCoins(level);
  UpdateRecord(level);
}

void GameplayTracking::HandleEventTrackingPlayerReloadIngame(const EventParam&) {
  const int level = UserData::LevelNumber();
  GameAnalytics::LogUseReloadIngame(level);
  UpdateRecord(level);
}

void GameplayTracking::HandleEventTrackingPlayerReloadOutOfShot(const EventParam&) {
  const int level = UserData::LevelNumber();
  GameAnalytics::LogUseReloadOutOfShot(level);
  UpdateRecord(level);
}

void GameplayTracking::HandleEventSkipLevel(const EventParam&) {
  const int level = UserData::LevelNumber();
  GameAnalytics::LogUseSkip(level);
  UpdateRecord(level);
}

void GameplayTracking::HandleEventReplayLevel(const EventParam&) {
  const int level = UserData::LevelNumber();
  GameAnalytics::LogTryAgain(level);
  // The flag adds one to tryAgainInLevel. The count runs until the next LoadLevel event, when
  // InitParam begins again at 0.
  UpdateRecord(level, true);
}

void GameplayTracking::HandleEventWinLevel(const EventParam&) {
  LogWin();
  LogBulletsUsed();
}

void GameplayTracking::HandleEventLoseLevel(const EventParam&) { LogLose(); }

void GameplayTracking::HandleEventSetUnlimitedAmmo(const EventParam&) {
  const int level = UserData::LevelNumber();
  GameAnalytics::LogUseInfinityAmmo(level);
  UpdateRecord(level);
}

void GameplayTracking::InitParam() {
  _userParam = UserAnalyticParam{};
  _userParam.structParam.currentLevel = UserData::LevelNumber();
  _userParam.structParam.currentGunID = UserData::CurrentGunID();
  hasUserParam_ = true;
  _timeStart = Time::realtimeSinceStartup();
  GameAnalytics::LogGamePlayData(_userParam.structParam.currentLevel, GAMEPLAY_STATE::START_LEVEL);
  _userParam.Save();
}

void GameplayTracking::LogWin() {
  if (hasUserParam_) _userParam.Save();
  GameAnalytics::LogGamePlayData(UserData::LevelNumber(), GAMEPLAY_STATE::WIN, {}, TimePlayed());
}

void GameplayTracking::LogLose() {
  if (hasUserParam_) _userParam.Save();
  GameAnalytics::LogGamePlayData(UserData::LevelNumber(), GAMEPLAY_STATE::LOSE, {}, TimePlayed());
}

void GameplayTracking::LogBulletsUsed() {
  const GameManager* gameManager = GameManager::instance();
  // A run without a manager and a manager without a player both end as null here, so one test
  // serves for both.
  const Player* player = gameManager ? gameManager->_player.Get() : nullptr;
  if (!player) {
    Log::Warning("GameplayTracking: no player to count the shots of the win");
    return;
  }
  const int shots = player->bulletShootedInLevel;
  const int level = UserData::LevelNumber();
  // A win with one to three shots sends its own event and the general count as well: two shots
  // give LogUse2BulletToWin(level), then LogBulletsNeedToWin(level, 2). Five shots give the
  // general count alone.
  if (shots == 3) GameAnalytics::LogUse3BulletToWin(level);
  if (shots == 2) GameAnalytics::LogUse2BulletToWin(level);
  if (shots == 1) GameAnalytics::LogUse1BulletToWin(level);
  GameAnalytics::LogBulletsNeedToWin(level, shots);
}

void GameplayTracking::UpdateRecord(int level, bool triedAgain) {
  // Before the run's first level start there is no record: the report above is sent all the same.
  if (!hasUserParam_) return;
  _userParam.structParam.currentLevel = level;
  if (triedAgain) ++_userParam.structParam.tryAgainInLevel;
  _userParam.Save();
}

std::string GameplayTracking::TimePlayed() {
  // The subtraction is done in double and only the short difference is narrowed to float, so a
  // long run does not cost the fraction its precision.
  _timePlayInLevel = static_cast<float>(Time::realtimeSinceStartup() - _timeStart);
  char text[32];
  // Four decimals are the form LogGamePlayData takes: 12.5 seconds become "12.5000".
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(_timePlayInLevel));
  return text;
}

}  // namespace game
