#include "app/level_session.h"

#include "app/game_scenes.h"
#include "app/persistent_scene.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/event_id.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/random.h"
#include "platform/display/display.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/system/settings_store.h"
#include "platform/tween/tween.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/player/player.h"
#include "ui/end_level_panel.h"

#include <cstdlib>
#include <vector>

namespace game {
namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// As SimulateLevel's: a little more than the settling second, so that the first press is sure to aim.
constexpr float SETTLE_SECONDS = 1.25f;
constexpr float PRESS_OFFSET = 40.0f;
// Spent shots and no decision: the level is over for the player once this much game time has passed.
constexpr double MAX_LEVEL_SECONDS = 600.0;

struct OutcomeListener {
  bool won = false;
  bool lost = false;
  void HandleEventWinLevel(const EventParam&) { won = true; }
  void HandleEventLoseLevel(const EventParam&) { lost = true; }
};

ScriptCommand Wait(float seconds) { return {ScriptCommand::Kind::Wait, 0, 0, 0, 0, seconds, {}, 0}; }
ScriptCommand Pointer(ScriptCommand::Kind kind, PointerAim at) { return {kind, at.x, at.y, 0, 0, 0, {}, 0}; }

}  // namespace

struct LevelSession::Scene {
  ManualFrameClock clock;
  std::unique_ptr<Display> display;
  TweenSystem tweens;
  PhysicsWorld physics;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameScenes> scenes;

  ~Scene() {
    if (engine) engine->SetInputSource(nullptr);
    scenes.reset();
    engine.reset();
  }

  void Frame() {
    clock.Advance(FRAME_SECONDS);
    engine->Tick();
  }
};

LevelSession::LevelSession(int firstLevel, const SimulationSettings& settings)
    : scene_(std::make_unique<Scene>()), settings_(settings) {
  setenv("SDL_AUDIODRIVER", "none", 1);
  SettingsStore::BuiltIn().DeleteAll();
  UserData::SetCurrentLevelID(firstLevel);
  UserData::SetLevelNumber(firstLevel + 1);
  if (settings.gunID != 0) {
    UserData::SetFirstOpen(false);
    UserData::SetCurrentGunID(settings.gunID);
  }
  Random::InitState(settings.seed);
  DisplayOptions displayOptions;
  displayOptions.headless = true;
  displayOptions.drawEveryFrame = false;
  scene_->display = Display::Create(displayOptions);
  if (!scene_->display) return;
  scene_->engine = std::make_unique<Engine>(&scene_->clock);
  scene_->engine->SetRenderer(scene_->display.get());
  scene_->engine->SetTweens(&scene_->tweens);
  scene_->engine->SetPhysics(&scene_->physics);
  scene_->scenes = std::make_unique<GameScenes>(*scene_->engine);
  scene_->scenes->LoadFirstScene(PERSISTENT_SCENE);
  // A plan plays the level alone: no offer opens over it.
  KeepSelfOpeningPopupsClosed();
  // The game manager builds the stored level in the first frame.
  scene_->Frame();
}

LevelSession::~LevelSession() = default;

bool LevelSession::ready() const { return scene_->engine != nullptr; }

LevelOutcome LevelSession::Play(std::span<const PlannedShot> shots) {
  LevelOutcome outcome;
  if (!ready()) return outcome;
  Engine& engine = *scene_->engine;
  OutcomeListener listener;
  const auto onWin = EventCallback::Bind(&listener, &OutcomeListener::HandleEventWinLevel);
  const auto onLose = EventCallback::Bind(&listener, &OutcomeListener::HandleEventLoseLevel);
  EventDispatcherExtension::RegisterListener(&listener, EventID::WinLevel, onWin);
  EventDispatcherExtension::RegisterListener(&listener, EventID::LoseLevel, onLose);

  PointerAim anchor{540.0f, 1190.0f};
  if (const AimSystem* aim = FindObjectOfType<AimSystem>()) anchor = {aim->rootPos.x, aim->rootPos.y};
  std::vector<ScriptCommand> commands{Wait(SETTLE_SECONDS)};
  for (const PlannedShot& shot : shots) {
    const PointerAim to = PointerForAngle(anchor, shot.angle);
    if (shot.wait > 0.0f) commands.push_back(Wait(shot.wait));
    commands.push_back(Pointer(ScriptCommand::Kind::Press, {to.x, to.y + PRESS_OFFSET}));
    commands.push_back(Pointer(ScriptCommand::Kind::Move, to));
    commands.push_back(Pointer(ScriptCommand::Kind::Release, to));
  }
  ScriptInputSource input(commands, scene_->clock, {});
  engine.SetInputSource(&input);

  const int stepsBefore = scene_->physics.stepCount();
  double tailLeft = settings_.tailSeconds;
  double elapsed = 0.0;
  while (!listener.won && !listener.lost && tailLeft > 0.0 && elapsed < MAX_LEVEL_SECONDS) {
    scene_->Frame();
    ++outcome.frames;
    elapsed += FRAME_SECONDS;
    if (input.finished()) tailLeft -= FRAME_SECONDS;
  }
  outcome.won = listener.won;
  outcome.lost = listener.lost;
  if (const auto* enemies = FindObjectOfType<EnemyManager>()) outcome.enemiesLeft = enemies->enemyAmount;
  if (const auto* player = FindObjectOfType<Player>()) outcome.shotsUsed = player->bulletShootedInLevel;
  outcome.physicsSteps = scene_->physics.stepCount() - stepsBefore;
  EventDispatcherExtension::RemoveListener(&listener, EventID::WinLevel, onWin);
  EventDispatcherExtension::RemoveListener(&listener, EventID::LoseLevel, onLose);
  engine.SetInputSource(nullptr);
  return outcome;
}

bool LevelSession::Continue() {
  EndLevelPanel* panel = ready() ? FindObjectOfType<EndLevelPanel>() : nullptr;
  if (!panel || !panel->isShowing()) return false;
  panel->ContinueButtonOnClick();
  return true;
}

bool LevelSession::TryAgain() {
  if (!ready()) return false;
  if (EndLevelPanel* panel = FindObjectOfType<EndLevelPanel>(); panel && panel->isShowing()) {
    panel->TryAgainButtonOnClick();
    return true;
  }
  GameManager* gameManager = GameManager::instance();
  if (!gameManager) return false;
  gameManager->ReplayLevel();
  return true;
}

int LevelSession::levelIndex() const {
  const GameManager* gameManager = ready() ? GameManager::instance() : nullptr;
  return gameManager ? gameManager->currentLevelInfo().levelID : -1;
}

std::uint64_t LevelSession::worldHash() const { return scene_->physics.StateHash(); }

std::vector<PhysicsBodySnapshot> LevelSession::worldSnapshot() const { return scene_->physics.Snapshot(); }

}  // namespace game
