#include "app/level_simulation.h"

#include "app/simulated_scene.h"
#include "platform/base/log.h"
#include "platform/harness/harness.h"
#include "platform/scene/find.h"
#include "shooting/aiming/aim_auto_focus.h"
#include "shooting/guns/gun_manager.h"
#include "util/portable_math.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <numbers>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace game {
namespace {

// The level settles for a second after it is built; a little more and the first press is sure to aim.
constexpr float SETTLE_SECONDS = 1.25f;
// How far from the anchor the finger ends its drag, in reference pixels: the length does not change the shot.
constexpr float DRAG_RADIUS = 250.0f;
// The press starts a little off the aim, so that a still press never picks a level's preset direction.
constexpr float PRESS_OFFSET = 40.0f;

// Numbers in a script as text: nine significant digits give back the very same float.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

}  // namespace

PointerAim PointerForAngle(PointerAim anchor, float angle) {
  const float radians = angle * std::numbers::pi_v<float> / 180.0f;
  return {anchor.x - DRAG_RADIUS * math::Cos(radians), anchor.y - DRAG_RADIUS * math::Sin(radians)};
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

namespace {

// Plays SCRIPT on level LEVELINDEX in SCENE: a fresh run in a scene that has played nothing yet, else one that
// goes as a fresh run would.
LevelOutcome Run(SimulatedScene& scene, int levelIndex, const std::string& script, const SimulationSettings& settings) {
  std::vector<ScriptCommand> commands;
  std::string error;
  if (!scene.ready()) return {};
  if (!ParsePlayScript(script, commands, error)) {
    Log::Error("simulated play script: " + error);
    return {};
  }
  scene.Begin(levelIndex, settings);
  return scene.PlayOn(std::move(commands), settings);
}

}  // namespace

LevelOutcome SimulateScript(int levelIndex, const std::string& script, const SimulationSettings& settings) {
  SimulatedScene scene;
  return Run(scene, levelIndex, script, settings);
}

LevelOutcome SimulateLevel(int levelIndex, std::span<const PlannedShot> shots, const SimulationSettings& settings) {
  SimulatedScene scene;
  return Run(scene, levelIndex, PlanScriptText(scene.Anchor(), shots), settings);
}

LevelSimulator::LevelSimulator(Isolation isolation)
    : isolation_(isolation), scene_(std::make_unique<SimulatedScene>()) {}

LevelSimulator::~LevelSimulator() = default;

PointerAim LevelSimulator::aimAnchor() const { return scene_->Anchor(); }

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
  return PlayScript(levelIndex, PlanScriptText(scene_->Anchor(), shots), settings);
}

LevelOutcome LevelSimulator::PlayScript(int levelIndex, const std::string& script, const SimulationSettings& settings) {
  if (!scene_->ready()) return {};
  if (isolation_ == Isolation::Reset) return Run(*scene_, levelIndex, script, settings);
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
    const LevelOutcome outcome = Run(*scene_, levelIndex, script, settings);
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
