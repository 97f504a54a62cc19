#include "app/level_simulation.h"

#include "app/game_scenes.h"
#include "app/persistent_scene.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/event_id.h"
#include "core/user_data.h"
#include "platform/base/random.h"
#include "platform/display/display.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/time.h"
#include "platform/system/settings_store.h"
#include "platform/tween/tween.h"
#include "shooting/aiming/aim_system.h"
#include "shooting/player/player.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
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

ScriptCommand Wait(float seconds) { return {ScriptCommand::Kind::Wait, 0, 0, 0, 0, seconds, {}, 0}; }
ScriptCommand Pointer(ScriptCommand::Kind kind, PointerAim at) { return {kind, at.x, at.y, 0, 0, 0, {}, 0}; }

}  // namespace

PointerAim PointerForAngle(PointerAim anchor, float angle) {
  const float radians = angle * std::numbers::pi_v<float> / 180.0f;
  return {anchor.x - DRAG_RADIUS * std::cos(radians), anchor.y - DRAG_RADIUS * std::sin(radians)};
}

// The scene as it stands after the frame that built it, before its game manager has started the stored level.
struct LevelSimulator::Built {
  ManualFrameClock clock;
  std::unique_ptr<Display> display;
  TweenSystem tweens;
  PhysicsWorld physics;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameScenes> scenes;

  Built() {
    // Nobody listens, and a sound thread would not survive the forks.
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
  }

  ~Built() {
    if (engine) engine->SetInputSource(nullptr);
    scenes.reset();
    engine.reset();
  }

  // Plays on from the built scene in this process; the scene cannot be used again afterwards.
  LevelOutcome Run(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings) {
    LevelOutcome outcome;
    // The level in progress is the one asked for, as a resumed game keeps it.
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
    // The game manager starts the level and the aim system finds its anchor in this frame.
    clock.Advance(FRAME_SECONDS);
    engine->Tick();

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
    ScriptInputSource input(commands, clock, {});
    engine->SetInputSource(&input);

    const auto* enemies = FindObjectOfType<EnemyManager>();
    double tailLeft = settings.tailSeconds;
    while (!listener.won && !listener.lost && tailLeft > 0.0) {
      clock.Advance(FRAME_SECONDS);
      engine->Tick();
      ++outcome.frames;
      if (input.finished()) tailLeft -= FRAME_SECONDS;
    }
    outcome.won = listener.won;
    outcome.lost = listener.lost;
    outcome.enemiesLeft = enemies ? enemies->enemyAmount : 0;
    if (const auto* player = FindObjectOfType<Player>()) outcome.shotsUsed = player->bulletShootedInLevel;
    outcome.physicsSteps = static_cast<std::int64_t>(std::lround(Time::time() / Time::fixedDeltaTime()));
    EventDispatcherExtension::RemoveListener(&listener, EventID::WinLevel, onWin);
    EventDispatcherExtension::RemoveListener(&listener, EventID::LoseLevel, onLose);
    engine->SetInputSource(nullptr);
    return outcome;
  }
};

LevelOutcome SimulateLevel(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings) {
  LevelSimulator::Built built;
  if (!built.display) return {};
  return built.Run(levelIndex, shots, settings);
}

LevelSimulator::LevelSimulator() : built_(std::make_unique<Built>()) {}

LevelSimulator::~LevelSimulator() = default;

LevelOutcome LevelSimulator::Play(int levelIndex, std::span<const PlannedShot> shots,
                                  const SimulationSettings& settings) {
  if (!built_->display) return {};
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  if (child == 0) {
    close(fds[0]);
    const LevelOutcome outcome = built_->Run(levelIndex, shots, settings);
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
