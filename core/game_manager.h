#pragma once

#include "core/event_param.h"
#include "core/level_info.h"
#include "core/singleton_component.h"
#include "core/subscription_list.h"
#include "platform/base/object.h"
#include "util/vector.h"

#include <cstdint>
#include <deque>
#include <limits>
#include <memory>

namespace game {

class Camera;
class EndLevelPanel;
class EnemyManager;
class GameInitializer;
class LevelInfoSO;
class MapObjectManager;
class Player;
class Routine;

/// Owns the life of a level: initialises the gameplay scene's managers in
/// order, builds each level from its record, starts play on the player's
/// first tap, declares the win and the loss, and loads the next, the same or
/// a random level, telling everyone through the event bus. Exists once in the
/// gameplay scene; reached through instance(). All waits count game time, so
/// they stretch while the time scale is below 1. Main thread only.
class GameManager : public SingletonComponent<GameManager> {
 public:
  GAME_COMPONENT(GameManager)

  // Set with the scene.
  Ref<EndLevelPanel> _endLevelPanel;
  /// The level catalogue, shared and read-only.
  std::shared_ptr<const LevelInfoSO> dataLevel;
  Ref<EnemyManager> _enemyManager;
  Ref<MapObjectManager> _mapObjectManager;
  /// Readable by all.
  Ref<Player> _player;
  Ref<GameInitializer> gameInitializer;

  /// The catalogue index of the level shown to the player as LEVELNUMBER (from
  /// 1). A stored number is not trusted: the lowest int gives itself, not an overflow.
  static constexpr int IndexOfLevelNumber(int levelNumber) {
    return levelNumber == std::numeric_limits<int>::min() ? levelNumber : levelNumber - 1;
  }
  /// LEVELNUMBER raised by one for a win or a skip, staying at the highest int there.
  static constexpr int NextLevelNumber(int levelNumber) {
    return levelNumber == std::numeric_limits<int>::max() ? levelNumber : levelNumber + 1;
  }
  /// The scene's main camera, looked up by Init; shared by the class.
  static Camera* mainCamera() { return mainCamera_.Get(); }

  /// Scene-wide settings and state, and the new-day check; first step of
  /// GameInitializer::InitGame.
  void Init();
  /// Builds the level for catalogue index INDEXLEVEL (any other index: a
  /// random level) and shows the home face of the gameplay screen.
  void LoadLevel(int indexLevel);
  /// The record to play for INDEX: that record inside the catalogue, else a
  /// random one that is neither the current level (index 0 before the first
  /// load, whose empty record has levelID 0) nor a recent random pick.
  LevelInfo GetLevelInfo(int index);
  /// Starts play; nothing while already playing.
  void EnterLevel();
  /// The win sequence, at once: posts WinLevel and EndLevel, raises the
  /// stored level number, pays the reward and opens the end panel. Nothing
  /// unless playing, or while a loss is on its way.
  void WinLevel();
  /// The loss sequence: 1200 ms of game time after the call, EndLevel, the
  /// LoseLevel event and the end panel; dropped if another level is built
  /// during the wait. Nothing unless playing, or while a loss is already on its way.
  void LoseLevel();
  /// Stops play and posts EndLevel.
  void EndLevel();
  /// Plays the current record again.
  void ReplayLevel();
  /// Skips to the next level by number.
  void LoadNextLevel();
  /// Posts ResetDataLevel: everything returns to its start state.
  void ResetDataLevel();
  /// Suspends play for DELAYMILLISECONDS of game time so that the touch that
  /// closed a panel does not also shoot; nothing unless playing.
  void StopPlayingForAWhile(int delayMilliseconds);
  /// The settling timer: clears delayAfterLoadLevelDone, and sets it DELAY
  /// milliseconds of game time later unless another level was built meanwhile.
  void DelayCheckLoadLevelDone(int delay);
  /// Counts open popups from ShowPopup's boolean argument.
  void HandleEventHasPopupShowing(const EventParam& param);
  /// X and Y of the current record's one-shot target.
  Vector2 GetOneShotPointUI() const;

  bool isPlaying() const { return isPlaying_; }
  bool hasPopupShowing() const { return currentAmountPopupShowing_ > 0; }
  /// There is a player and it has not died.
  bool isPlayerAlive() const;
  int currentAmountPopupShowing() const { return currentAmountPopupShowing_; }
  bool delayAfterLoadLevelDone() const { return delayAfterLoadLevelDone_; }
  bool isNewDay() const { return isNewDay_; }
  const LevelInfo& currentLevelInfo() const { return currentLevelInfo_; }
  int levelAmount() const { return levelAmount_; }
  /// The last random picks, oldest first.
  const std::deque<int>& levelIDLoaded() const { return levelIDLoaded_; }

  /// Runs the gameplay scene's initialisation and builds the stored level.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  static Routine WinLevelSteps(Ref<GameManager> self);
  static Routine LoseLevelSteps(Ref<GameManager> self);
  static Routine SettleSteps(Ref<GameManager> self, int delay, std::uint64_t load);
  static Routine SuspendSteps(Ref<GameManager> self, int delayMilliseconds, std::uint64_t playChange);
  void RunStep(Routine routine);

  static inline Ref<Camera> mainCamera_;

  bool isPlaying_ = false;
  int levelAmount_ = 0;
  int currentAmountPopupShowing_ = 0;
  bool delayAfterLoadLevelDone_ = false;
  LevelInfo currentLevelInfo_;
  std::deque<int> levelIDLoaded_;
  bool isNewDay_ = false;
  bool lossPending_ = false;
  /// Counts level builds, so a wait can tell that its level was replaced.
  std::uint64_t levelLoads_ = 0;
  /// Counts changes of play (builds, starts, ends), so a suspension can tell that play moved on without it.
  std::uint64_t playChanges_ = 0;

 private:
  /// The bus handlers registered while enabled.
  SubscriptionList subscriptions_;
};

}  // namespace game
