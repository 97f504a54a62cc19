#include "app/level_simulation.h"

#include "app/game_scenes.h"
#include "app/persistent_scene.h"
#include "app/state_hash.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/event_id.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/display/display.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/render/screen.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/system/settings_store.h"
#include "platform/tween/tween.h"
#include "shooting/aiming/aim_auto_focus.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/guns/gun_manager.h"
#include "shooting/player/player.h"
#include "ui/end_level_panel.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace game {
namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;
// The level settles for a second after it is built; a little more and the first press is sure to aim.
constexpr float SETTLE_SECONDS = 1.25f;
// How far from the anchor the finger ends its drag, in reference pixels: the length does not change the shot.
constexpr float DRAG_RADIUS = 250.0f;
// The press starts a little off the aim, so that a still press never picks a level's preset direction.
constexpr float PRESS_OFFSET = 40.0f;
// The random source while the scene is built; each run then seeds it with its own.
constexpr std::uint64_t BUILD_SEED = 1;

// Hears how the level ended.
struct OutcomeListener {
  bool won = false;
  bool lost = false;
  void HandleEventWinLevel(const EventParam&) { won = true; }
  void HandleEventLoseLevel(const EventParam&) { lost = true; }
};

// Builds the level of a reset run where a fresh run's game manager builds the stored level: in the first frame,
// among the components' first steps, so that the level's timers, tweens and physics steps fall on the same frames.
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
    // As the end panel's continue does: the panel closes, then the game manager builds the level.
    if (auto* panel = FindObjectOfType<EndLevelPanel>(); panel && panel->isShowing()) panel->HidePopup();
    if (manager) manager->LoadLevel(levelIndex);
    Destroy(this);
  }
};

// Numbers in a script as text: nine significant digits give back the very same float.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace

PointerAim PointerForAngle(PointerAim anchor, float angle) {
  const float radians = angle * std::numbers::pi_v<float> / 180.0f;
  return {anchor.x - DRAG_RADIUS * std::cos(radians), anchor.y - DRAG_RADIUS * std::sin(radians)};
}

std::string PlanScriptText(PointerAim anchor, std::span<const PlannedShot> shots) {
  std::string text = "wait " + Number(SETTLE_SECONDS) + "\n";
  for (const PlannedShot& shot : shots) {
    const PointerAim to = PointerForAngle(anchor, shot.angle);
    if (shot.wait > 0.0f) text += "wait " + Number(shot.wait) + "\n";
    text += "press " + Number(to.x) + " " + Number(to.y + PRESS_OFFSET) + "\n";
    text += "move " + Number(to.x) + " " + Number(to.y) + "\n";
    text += "release\n";
  }
  return text;
}

std::string StillTapScriptText(PointerAim at) {
  return "wait " + Number(SETTLE_SECONDS) + "\ntap " + Number(at.x) + " " + Number(at.y) + "\n";
}

// The scene as it stands after it was built, before the frame in which its game manager starts the stored level.
struct LevelSimulator::Built {
  ManualFrameClock clock;
  std::unique_ptr<Display> display;
  TweenSystem tweens;
  PhysicsWorld physics;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameScenes> scenes;
  // A level has been played in this scene: the next one is built by the game manager, as the game goes on to
  // another level.
  bool played = false;

  Built() {
    // Nobody listens: the simulation opens no sound device.
    setenv("SDL_AUDIODRIVER", "none", 1);
    SettingsStore::BuiltIn().DeleteAll();
    Random::InitState(BUILD_SEED);
    DisplayOptions displayOptions;
    displayOptions.headless = true;
    displayOptions.drawEveryFrame = false;
    display = Display::Create(displayOptions);
    engine = std::make_unique<Engine>(&clock);
    engine->SetRenderer(display.get());
    engine->SetTweens(&tweens);
    engine->SetPhysics(&physics);
    scenes = std::make_unique<GameScenes>(*engine);
    // Outside a frame the scene is built at once; its components start with the first frame of a run.
    scenes->LoadFirstScene(PERSISTENT_SCENE);
    // A plan plays the level alone: no offer opens over it.
    KeepSelfOpeningPopupsClosed();
  }

  ~Built() {
    if (engine) engine->SetInputSource(nullptr);
    scenes.reset();
    engine.reset();
  }

  PointerAim Anchor() const {
    const auto* aim = FindObjectOfType<AimSystem>();
    if (!aim) return {540.0f, 1190.0f};
    return {aim->rootPosScreenRate.x * static_cast<float>(Screen::width()),
            aim->rootPosScreenRate.y * static_cast<float>(Screen::height())};
  }

  // Plays SCRIPT on level LEVELINDEX from this scene. After a ForkPerRun child's run the scene is dropped with
  // the child; after a Reset run the next run builds its level in it.
  LevelOutcome Run(int levelIndex, const std::string& script, const SimulationSettings& settings) {
    LevelOutcome outcome;
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!ParsePlayScript(script, commands, error)) {
      Log::Error("simulated play script: " + error);
      return outcome;
    }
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

    OutcomeListener listener;
    const auto onWin = EventCallback::Bind(&listener, &OutcomeListener::HandleEventWinLevel);
    const auto onLose = EventCallback::Bind(&listener, &OutcomeListener::HandleEventLoseLevel);
    EventDispatcherExtension::RegisterListener(&listener, EventID::WinLevel, onWin);
    EventDispatcherExtension::RegisterListener(&listener, EventID::LoseLevel, onLose);
    // The script plays from the first frame, as the game's --script does.
    ScriptInputSource input(std::move(commands), clock, {});
    engine->SetInputSource(&input);
    const double startTime = Time::time();
    if (played) {
      if (GameManager* manager = GameManager::instance()) {
        manager->gameObject().AddComponent<LevelRebuild>()->levelIndex = levelIndex;
      }
    }
    played = true;

    const auto* enemies = FindObjectOfType<EnemyManager>();
    double tailLeft = settings.tailSeconds;
    while (!listener.won && !listener.lost && tailLeft > 0.0) {
      if (settings.stop && *settings.stop != 0) {
        outcome.stopped = true;
        break;
      }
      clock.Advance(FRAME_SECONDS);
      engine->Tick();
      ++outcome.frames;
      if (settings.afterFrame) settings.afterFrame(outcome.frames);
      if (input.finished()) tailLeft -= FRAME_SECONDS;
    }
    outcome.won = listener.won;
    outcome.lost = listener.lost;
    if (!enemies) enemies = FindObjectOfType<EnemyManager>();
    outcome.enemiesLeft = enemies ? enemies->enemyAmount : 0;
    if (const auto* player = FindObjectOfType<Player>()) outcome.shotsUsed = player->bulletShootedInLevel;
    outcome.physicsSteps = static_cast<std::int64_t>(std::lround((Time::time() - startTime) / Time::fixedDeltaTime()));
    outcome.stateHash = HashGameState(*engine, SettingsStore::BuiltIn());
    EventDispatcherExtension::RemoveListener(&listener, EventID::WinLevel, onWin);
    EventDispatcherExtension::RemoveListener(&listener, EventID::LoseLevel, onLose);
    engine->SetInputSource(nullptr);
    return outcome;
  }
};

LevelOutcome SimulateScript(int levelIndex, const std::string& script, const SimulationSettings& settings) {
  LevelSimulator::Built built;
  if (!built.display) return {};
  return built.Run(levelIndex, script, settings);
}

LevelOutcome SimulateLevel(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings) {
  LevelSimulator::Built built;
  if (!built.display) return {};
  return built.Run(levelIndex, PlanScriptText(built.Anchor(), shots), settings);
}

LevelSimulator::LevelSimulator(Isolation isolation) : isolation_(isolation), built_(std::make_unique<Built>()) {}

LevelSimulator::~LevelSimulator() = default;

PointerAim LevelSimulator::aimAnchor() const { return built_->Anchor(); }

std::vector<float> LevelSimulator::presetAngles() const {
  std::vector<float> angles;
  const auto* focus = FindObjectOfType<AimAutoFocus>();
  if (!focus) return angles;
  // A mirrored body (Y turned by -180) points the other way along X.
  for (const Vector3& euler : focus->autoFocusLocalEulerAngle) {
    angles.push_back(std::remainder(std::fabs(euler.y + 180.0f) < 1e-3f ? 180.0f - euler.z : euler.z, 360.0f));
  }
  return angles;
}

int LevelSimulator::gunCount() const {
  const auto* guns = FindObjectOfType<GunManager>();
  return guns ? static_cast<int>(guns->gunInfos().size()) : 0;
}

LevelOutcome LevelSimulator::Play(int levelIndex, std::span<const PlannedShot> shots,
                                  const SimulationSettings& settings) {
  return PlayScript(levelIndex, PlanScriptText(built_->Anchor(), shots), settings);
}

LevelOutcome LevelSimulator::PlayScript(int levelIndex, const std::string& script, const SimulationSettings& settings) {
  if (!built_->display) return {};
  if (isolation_ == Isolation::Reset) return built_->Run(levelIndex, script, settings);
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  if (child == 0) {
    // A run outlives nobody: when the process that asked for it ends, so does the run.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const LevelOutcome outcome = built_->Run(levelIndex, script, settings);
    const bool written = write(fds[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    // Nothing of the scene is torn down: the parent still owns it, and the child's copy dies with it.
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  LevelOutcome outcome;
  const bool read_ok = read(fds[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return read_ok ? outcome : LevelOutcome{};
}

}  // namespace game
