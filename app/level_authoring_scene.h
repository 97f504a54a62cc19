#pragma once

#include <memory>
#include <string>

namespace game {

class LevelInfoSO;
class LevelInstance;
class Scene;

/// The level authoring scene's name (`--scene LevelAuthoring`).
inline constexpr const char* LEVEL_AUTHORING_SCENE = "LevelAuthoring";

/// The authoring objects over CATALOGUE, in the scene being built: a camera over the play field, the game's
/// templates (ground, wood, stone, round stone, enemy, bomb, player), one container per kind, the one-shot marker,
/// the player's character and the LevelInstance wired to them all. Game time stands still, so nothing placed falls.
/// Turns the authoring aids on (LevelInstance and WoodStoneSwitcher stay) until a scene of the game turns them off
/// (LeaveAuthoring). Answers the LevelInstance; null with ERROR naming the data file that cannot be read.
LevelInstance* BuildLevelAuthoringObjects(std::shared_ptr<LevelInfoSO> catalogue, std::string& error);

/// Every scene but the authoring one calls this before it builds: the authoring aids remove themselves again.
void LeaveAuthoring();

/// Builds the authoring scene over the game's level catalogue and opens its first record. Data that cannot be
/// used stops the run at start with one error line, as the main scene does.
void BuildLevelAuthoringScene(Scene& scene);

}  // namespace game
