/*
 * Plays a chain of levels in one simulated scene. The constructor begins the first level, Play
 * turns a plan into script text and runs it, and Continue or TryAgain then chooses what is played
 * next. All of them act on the same scene, so each call starts from the state the last one left.
 */
#include "app/level_session.h"

#include "app/simulated_scene.h"
#include "core/game_manager.h"
#include "platform/harness/harness.h"
#include "platform/scene/find.h"
#include "ui/end_level_panel.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

LevelSession::LevelSession(int firstLevel, const SimulationSettings& settings)
    : scene_(std::make_unique<SimulatedScene>()), settings_(settings) {
  // Without a ready scene nothing is begun; Play, Continue, TryAgain and levelIndex test ready()
  // again and answer with their empty values.
  if (!scene_->ready()) return;
  scene_->Begin(firstLevel, settings);
  // The game manager builds the stored level in the first frame.
  scene_->Frame();
}

// Defined here because the header only declares SimulatedScene, and unique_ptr needs the complete
// type to delete it.
LevelSession::~LevelSession() = default;

bool LevelSession::ready() const { return scene_->ready(); }

LevelOutcome LevelSession::Play(std::span<const PlannedShot> shots) {
  std::vector<ScriptCommand> commands;
  std::string error;
  // A plan that does not parse gives the default outcome, neither won nor lost, just as a scene
  // that is not ready does.
  if (!ready() || !ParsePlayScript(PlanScriptText(scene_->Anchor(), shots), commands, error)) return {};
  return scene_->PlayOn(std::move(commands), settings_);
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

std::uint64_t LevelSession::worldHash() const { return scene_->physics().StateHash(); }

std::vector<PhysicsBodySnapshot> LevelSession::worldSnapshot() const { return scene_->physics().Snapshot(); }

}  // namespace game
