#include "core/game_manager.h"

#include "app/assembly/game_initializer.h"
#include "characters/enemy_manager.h"
#include "core/const.h"
#include "core/event_dispatcher.h"
#include "core/level_info_so.h"
#include "core/level_picker.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "feedback/vibration.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/tween/tween.h"
#include "services/prefs/game_clock.h"
#include "services/prefs/sdk_prefs.h"
#include "shooting/player/player.h"
#include "shooting/player/player_resources_controller.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"
#include "world/map_object_manager.h"

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

namespace game {

GAME_COMPONENT_IMPL(GameManager)
namespace {

constexpr float LOSE_DELAY_SECONDS = 1.2f;
// Room for the tweens and sequences of the busiest screens without growing the pools mid-game.
constexpr int TWEEN_CAPACITY = 100;
constexpr int SEQUENCE_CAPACITY = 100;

// The local calendar date as "YYYY-MM-DD": the same date always gives the same text.
std::string LocalDateText(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

void MissingReference(const char* what) { Log::Error(std::string("GameManager: no ") + what + " is set"); }

}  // namespace

void GameManager::OnEnable() {
  subscriptions_.Register(this, EventID::ShowPopup, &GameManager::HandleEventHasPopupShowing);
}

void GameManager::OnDisable() { subscriptions_.RemoveAll(); }

void GameManager::Start() {
  if (gameInitializer) {
    gameInitializer->InitGame();
  } else {
    MissingReference("game initializer");
    Init();
  }
  // -1 means the last level was won: resume at the level the stored number now names.
  int levelID = UserData::CurrentLevelID();
  if (levelID == -1) {
    // Winning at number 4 stores -1 and raises the number to 5, which gives index 4, the fifth
    // record. A number past the catalogue gives an index that LoadLevel answers with a random
    // level.
    levelID = IndexOfLevelNumber(UserData::LevelNumber());
    UserData::SetCurrentLevelID(levelID);
  }
  LoadLevel(levelID);
}

void GameManager::Init() {
  Application::SetTargetFrameRate(Const::FPS);
  mainCamera_ = Camera::main();
  // The count is cached, so records appended later stay out of reach until Init runs again.
  // Without a catalogue it is 0 and GetLevelInfo throws.
  levelAmount_ = dataLevel ? static_cast<int>(dataLevel->levelInfos.size()) : 0;
  levelIDLoaded_.clear();
  Tweens::SetCapacity(TWEEN_CAPACITY, SEQUENCE_CAPACITY);

  const std::string today = LocalDateText(GameClock::Get().Now());
  // Only equality is tested, so a device date set back counts as a new day too.
  isNewDay_ = UserData::LastDaySession() != today;
  if (isNewDay_) UserData::SetLastDaySession(today);
}

void GameManager::LoadLevel(int indexLevel) {
  ++levelLoads_;
  ++playChanges_;
  // A loss still waiting belongs to the level being replaced.
  lossPending_ = false;
  ResetDataLevel();
  currentLevelInfo_ = GetLevelInfo(indexLevel);
  UserData::SetCurrentLevelID(currentLevelInfo_.levelID);
  // The level draws from its own stream of the run's seed, so what earlier levels drew changes nothing in it.
  Random::InitStream(static_cast<std::uint64_t>(currentLevelInfo_.levelID));

  if (_mapObjectManager) {
    _mapObjectManager->LoadObjectsInMap(currentLevelInfo_);
  } else {
    MissingReference("map object manager");
  }
  if (_player) {
    _player->InitTransform({currentLevelInfo_.playerPos.x, currentLevelInfo_.playerPos.y, 0.0f}, Vector3::zero());
  } else {
    MissingReference("player");
  }
  const Vector2 ground = currentLevelInfo_.groundInfo.centerPos;
  if (_enemyManager) {
    _enemyManager->Init(currentLevelInfo_.enemies, {ground.x, ground.y, 0.0f});
  } else {
    MissingReference("enemy manager");
  }

  // Box2D repeats a run only from a fresh world with the same bodies made in the same order, and the pools
  // bring theirs in whatever order earlier levels left them: the world is made afresh from what the level holds,
  // the physics steps fall on the frames they fall on after a fresh start, and the frame steps run in the
  // scene's order rather than in the order pooled objects were last switched on.
  if (PhysicsWorld* physics = PhysicsWorld::Current()) physics->Rebuild();
  if (Engine* engine = Engine::CurrentOrNull()) {
    engine->RestartFixedSteps();
    engine->OrderFrameStepsByHierarchy();
  }

  DelayCheckLoadLevelDone(Const::DELAY_AFTER_LOAD_LEVEL);
  EventDispatcherExtension::PostEvent(this, EventID::LoadLevel);
  if (GamePlayUI* gamePlayUI = GamePlayUI::instance()) gamePlayUI->BackToMainScreen();
  isPlaying_ = false;
}

LevelInfo GameManager::GetLevelInfo(int index) {
  // The last test covers a catalogue that has shrunk since Init, where the cached count would let
  // an index run past the end.
  if (!dataLevel || levelAmount_ < 1 || levelAmount_ > static_cast<int>(dataLevel->levelInfos.size())) {
    throw std::logic_error("GameManager::GetLevelInfo needs Init with a level catalogue");
  }
  if (index >= 0 && index < levelAmount_) return dataLevel->levelInfos[static_cast<std::size_t>(index)];
  // This changes state: the pick is appended to levelIDLoaded_ and so narrows later draws.
  const int picked = LevelPicker::PickRandomIndex(levelAmount_, currentLevelInfo_.levelID, levelIDLoaded_);
  return dataLevel->levelInfos[static_cast<std::size_t>(picked)];
}

void GameManager::EnterLevel() {
  if (isPlaying_) return;
  isPlaying_ = true;
  // Cancels a suspension still waiting: the count it remembers no longer matches, so it leaves
  // isPlaying_ alone.
  ++playChanges_;
  if (GamePlayUI* gamePlayUI = GamePlayUI::instance()) gamePlayUI->EnterGamePlayScreen();
  EventDispatcherExtension::PostEvent(this, EventID::StartLevel);
}

bool GameManager::isPlayerAlive() const { return _player && !_player->isDie; }

void GameManager::WinLevel() {
  // A win while a loss is on its way cannot stand: the player is already dead.
  if (!isPlaying_ || lossPending_) return;
  RunStep(WinLevelSteps(this));
}

Routine GameManager::WinLevelSteps(Ref<GameManager> self) {
  {
    // Everything the win stores is one save: a kill or a full disk between the next level and its coins must not
    // keep the one and lose the other.
    const SDKPrefs::Transaction saved;
    EventDispatcherExtension::PostEvent(self.Get(), EventID::WinLevel);
    self->EndLevel();
    UserData::SetCurrentLevelID(-1);
    UserData::SetLevelNumber(NextLevelNumber(UserData::LevelNumber()));
    Vibration::Vibrate(Const::STRONG_VIBRATE_INTENSITY);
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::WinSound, false, true);
    if (PlayerResourcesController* resources = PlayerResourcesController::instance()) {
      resources->SummaryWinLevel(self->currentLevelInfo_);
    }
    if (self->_endLevelPanel) self->_endLevelPanel->ShowPopupEndLevel(true);
  }
  co_return;
}

void GameManager::LoseLevel() {
  if (!isPlaying_ || lossPending_) return;
  // isPlaying_ stays true during the delay, so this flag is what turns away a second loss or a
  // win.
  lossPending_ = true;
  RunStep(LoseLevelSteps(this));
}

Routine GameManager::LoseLevelSteps(Ref<GameManager> self) {
  const std::uint64_t load = self->levelLoads_;
  co_await WaitForSeconds(LOSE_DELAY_SECONDS);
  // A level built during the wait is not the one that was lost.
  if (!self || self->levelLoads_ != load) co_return;
  self->lossPending_ = false;
  self->EndLevel();
  Vibration::Vibrate(Const::STRONG_VIBRATE_INTENSITY);
  if (AudioManager* audio = AudioManager::instance()) audio->PlaySound(SoundName::LoseSound, false, true);
  EventDispatcherExtension::PostEvent(self.Get(), EventID::LoseLevel);
  if (self->_endLevelPanel) self->_endLevelPanel->ShowPopupEndLevel(false);
}

void GameManager::EndLevel() {
  isPlaying_ = false;
  ++playChanges_;
  EventDispatcherExtension::PostEvent(this, EventID::EndLevel);
}

// playChanges_ is not raised here because LoadLevel does it. A levelID is also the catalogue
// index, so a randomly picked level comes back as itself, without a new draw.
void GameManager::ReplayLevel() {
  isPlaying_ = false;
  EventDispatcherExtension::PostEvent(this, EventID::EndLevel);
  LoadLevel(currentLevelInfo_.levelID);
}

void GameManager::LoadNextLevel() {
  isPlaying_ = false;
  EventDispatcherExtension::PostEvent(this, EventID::EndLevel);
  // The raised number and the level in progress are saved together, so a restart never builds the skipped level
  // under the next one's number.
  const SDKPrefs::Transaction saved;
  UserData::SetLevelNumber(NextLevelNumber(UserData::LevelNumber()));
  LoadLevel(IndexOfLevelNumber(UserData::LevelNumber()));
  EventDispatcherExtension::PostEvent(this, EventID::SkipLevel);
}

void GameManager::ResetDataLevel() { EventDispatcherExtension::PostEvent(this, EventID::ResetDataLevel); }

// A second call during the wait returns at the first test, so waits neither add up nor extend.
// playChanges_ must not be raised here: SuspendSteps resumes play only if the count passed to it
// still stands.
void GameManager::StopPlayingForAWhile(int delayMilliseconds) {
  if (!isPlaying_) return;
  isPlaying_ = false;
  RunStep(SuspendSteps(this, delayMilliseconds, playChanges_));
}

Routine GameManager::SuspendSteps(Ref<GameManager> self, int delayMilliseconds, std::uint64_t playChange) {
  co_await WaitForSeconds(static_cast<float>(delayMilliseconds) / 1000.0f);
  // Play that ended, restarted or moved to another level meanwhile is not resumed.
  if (self && self->playChanges_ == playChange) self->isPlaying_ = true;
}

void GameManager::DelayCheckLoadLevelDone(int delay) {
  delayAfterLoadLevelDone_ = false;
  RunStep(SettleSteps(this, delay, levelLoads_));
}

Routine GameManager::SettleSteps(Ref<GameManager> self, int delay, std::uint64_t load) {
  co_await WaitForSeconds(static_cast<float>(delay) / 1000.0f);
  // Only the latest level's timer may say it has settled.
  if (self && self->levelLoads_ == load) self->delayAfterLoadLevelDone_ = true;
}

void GameManager::HandleEventHasPopupShowing(const EventParam& param) {
  // The type must match exactly: an int 1 gives null here, just as an empty argument does.
  const bool* shown = std::any_cast<bool>(&param);
  if (!shown) {
    Log::Warning("GameManager: ShowPopup came without a true or false; the popup count is unchanged");
    return;
  }
  if (*shown) {
    ++currentAmountPopupShowing_;
  } else if (currentAmountPopupShowing_ > 0) {
    --currentAmountPopupShowing_;
  } else {
    Log::Warning("GameManager: a popup closed that was never counted as open; the popup count stays 0");
  }
}

Vector2 GameManager::GetOneShotPointUI() const {
  return {currentLevelInfo_.oneShotPos.x, currentLevelInfo_.oneShotPos.y};
}

void GameManager::RunStep(Routine routine) { Async::Run(std::move(routine), gameObject().scene()); }

}  // namespace game
