#include "app/simulated_scene.h"

#include "app/game_scenes.h"
#include "app/persistent_scene.h"
#include "app/state_hash.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/event_id.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/random.h"
#include "platform/display/display.h"
#include "platform/render/screen.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/scene_object.h"
#include "platform/system/settings_store.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "ui/popup_base.h"
#include "world/bomb_map.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace game {
namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// A level still for this long after the last command stays still: the longest wait of a burst of shots or of a
// projectile's own routine is shorter, and each of those moves a body or sends a projectile out; a motion that
// grows (a plank starting to tip) passes the speeds below well within it. Still is far slower than anything that
// could hurt a human (7 units per second). The physics' own sleep cannot tell: a body touching an animated limb
// never sleeps.
constexpr int REST_FRAMES = 60;
constexpr float REST_SPEED = 0.05f;
constexpr float REST_TURN = 5.0f;
// Bodies and projectiles this far below every static collider and falling meet nothing again: no blast reaches
// that far (the widest reaches 4 units) and nothing stops their fall. A human that low has fallen
// fast enough to die already, so no enemy's death is missed.
constexpr float FALLEN_BELOW = 10.0f;
// The random source while the scene is built; each run then seeds it with its own.
constexpr std::uint64_t BUILD_SEED = 1;

// Hears how the level ended.
struct OutcomeListener {
  bool won = false;
  bool lost = false;
  void HandleEventWinLevel(const EventParam&) { won = true; }
  void HandleEventLoseLevel(const EventParam&) { lost = true; }
};

// Builds the level of a run after an earlier one where a fresh scene's game manager builds the stored level: in
// the first frame, among the components' first steps, so that the level's timers, tweens and physics steps fall
// on the same frames.
class LevelRebuild final : public Component {
 public:
  GAME_COMPONENT_INLINE(LevelRebuild)
  int levelIndex = 0;
  void Start() override {
    // The run's store is a fresh one: what a first start writes into it (the day, the guns a new player holds) is
    // written again, as the game manager's and the gun manager's start-up steps write it.
    GameManager* manager = GameManager::instance();
    if (manager) manager->Init();
    if (auto* guns = FindObjectOfType<GunManager>()) guns->Init();
    // As the player's choice on the end panel or the out-of-shots offer does: the popup closes, then the game
    // manager builds the level. An offer left open would keep the next level from starting.
    for (PopupBase* popup : FindObjectsOfType<PopupBase>()) {
      if (popup->isShowing()) popup->HidePopup();
    }
    if (manager) manager->LoadLevel(levelIndex);
    Destroy(this);
  }
};

}  // namespace

SimulatedScene::SimulatedScene() {
  // Nobody listens: the simulation opens no sound device.
  setenv("SDL_AUDIODRIVER", "none", 1);
  SettingsStore::BuiltIn().DeleteAll();
  Random::InitState(BUILD_SEED);
  DisplayOptions displayOptions;
  displayOptions.headless = true;
  displayOptions.drawEveryFrame = false;
  display_ = Display::Create(displayOptions);
  if (!display_) return;
  engine_ = std::make_unique<Engine>(&clock_);
  engine_->SetRenderer(display_.get());
  engine_->SetTweens(&tweens_);
  engine_->SetPhysics(&physics_);
  scenes_ = std::make_unique<GameScenes>(*engine_);
  // Outside a frame the scene is built at once; its components start with the first frame of a run.
  scenes_->LoadFirstScene(PERSISTENT_SCENE);
  // A plan plays the level alone: no offer opens over it.
  KeepSelfOpeningPopupsClosed();
}

SimulatedScene::~SimulatedScene() {
  if (engine_) engine_->SetInputSource(nullptr);
  scenes_.reset();
  engine_.reset();
}

PointerAim SimulatedScene::Anchor() const {
  const auto* aim = FindObjectOfType<AimSystem>();
  if (!aim) return {540.0f, 1190.0f};
  return {aim->rootPosScreenRate.x * static_cast<float>(Screen::width()),
          aim->rootPosScreenRate.y * static_cast<float>(Screen::height())};
}

void SimulatedScene::Begin(int levelIndex, const SimulationSettings& settings) {
  if (!ready()) return;
  // The store as the game's --level leaves a fresh one: the level asked for is the level in progress.
  SettingsStore::BuiltIn().DeleteAll();
  UserData::SetCurrentLevelID(levelIndex);
  UserData::SetLevelNumber(levelIndex + 1);
  if (settings.gunID != 0) {
    // A player who owns the gun and has chosen it; the first start would put the starting gun back.
    UserData::SetFirstOpen(false);
    UserData::SetCurrentGunID(settings.gunID);
  }
  Random::InitState(settings.seed);
  if (played_) {
    // Time left over from the last run's frames would bring a physics step into the first frame, on the last
    // level's world, where a fresh run has none.
    engine_->RestartFixedSteps();
    if (GameManager* manager = GameManager::instance()) {
      manager->gameObject().AddComponent<LevelRebuild>()->levelIndex = levelIndex;
    }
  }
  played_ = true;
}

LevelOutcome SimulatedScene::PlayOn(std::vector<ScriptCommand> commands, const SimulationSettings& settings) {
  LevelOutcome outcome;
  if (!ready()) return outcome;
  OutcomeListener listener;
  const auto onWin = EventCallback::Bind(&listener, &OutcomeListener::HandleEventWinLevel);
  const auto onLose = EventCallback::Bind(&listener, &OutcomeListener::HandleEventLoseLevel);
  EventDispatcherExtension::RegisterListener(&listener, EventID::WinLevel, onWin);
  EventDispatcherExtension::RegisterListener(&listener, EventID::LoseLevel, onLose);
  // The script plays from the next frame, as the game's --script does from its first.
  ScriptInputSource input(std::move(commands), clock_, {});
  engine_->SetInputSource(&input);
  const int stepsBefore = physics_.stepCount();
  double tailLeft = settings.tailSeconds;
  int restFrames = 0;
  std::optional<float> floorY;
  while (!listener.won && !listener.lost && tailLeft > 0.0) {
    if (settings.stop && *settings.stop != 0) {
      outcome.stopped = true;
      break;
    }
    Frame();
    ++outcome.frames;
    if (settings.afterFrame) settings.afterFrame(outcome.frames);
    if (input.finished()) tailLeft -= FRAME_SECONDS;
    if (settings.endAtRest && input.finished()) {
      // The level is built by now; carving only ever raises its lowest point.
      if (!floorY) floorY = physics_.LowestStaticY() - FALLEN_BELOW;
      restFrames = physics_.MovingBodyCount(REST_SPEED, REST_TURN, *floorY) == 0 ? restFrames + 1 : 0;
      // The whole test once the bodies have been still long enough: it walks the scene.
      if (restFrames >= REST_FRAMES) {
        if (NothingPending(*floorY)) break;
        restFrames = 0;
      }
    }
  }
  outcome.won = listener.won;
  outcome.lost = listener.lost;
  if (const auto* enemies = FindObjectOfType<EnemyManager>()) outcome.enemiesLeft = enemies->enemyAmount;
  if (const auto* player = FindObjectOfType<Player>()) outcome.shotsUsed = player->bulletShootedInLevel;
  outcome.physicsSteps = physics_.stepCount() - stepsBefore;
  outcome.stateHash = HashGameState(*engine_, SettingsStore::BuiltIn());
  EventDispatcherExtension::RemoveListener(&listener, EventID::WinLevel, onWin);
  EventDispatcherExtension::RemoveListener(&listener, EventID::LoseLevel, onLose);
  engine_->SetInputSource(nullptr);
  return outcome;
}

bool SimulatedScene::NothingPending(float floorY) const {
  const auto* enemies = FindObjectOfType<EnemyManager>();
  // With every enemy dead the win is on its way; with the player dead, the loss.
  if (!enemies || enemies->enemyAmount <= 0) return false;
  const auto* player = FindObjectOfType<Player>();
  if (!player || player->isDie) return false;
  // A projectile out may still go off (a sticky one waits), and so may a bomb that was set off.
  // Every kind counts, the children a projectile splits into as well as the pooled ones.
  for (const BulletBaseD2D* bullet : FindObjectsOfType<BulletBaseD2D>(true)) {
    if (bullet->isActive && bullet->transform().position().y >= floorY) return false;
  }
  for (const BombMap* bomb : FindObjectsOfType<BombMap>()) {
    if (bomb->isSetOff()) return false;
  }
  return true;
}

void SimulatedScene::Frame() {
  clock_.Advance(FRAME_SECONDS);
  engine_->Tick();
}

}  // namespace game
