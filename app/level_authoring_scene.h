#pragma once

#include <memory>
#include <string>

namespace game {

class Camera;
class LevelInfoSO;
class LevelInstance;
class Scene;

/// The folder of the user folder where the level editor keeps its own progress store, so that playing an edited
/// level never touches a player's progress.
inline constexpr const char* AUTHORING_USER_FOLDER = "authoring";

/// The level authoring scene's name (`--scene LevelAuthoring`).
inline constexpr const char* LEVEL_AUTHORING_SCENE = "LevelAuthoring";

/// The authoring objects over CATALOGUE, in the scene being built: a camera over the play field, the game's
/// templates (ground, wood, stone, round stone, enemy, bomb, player), one container per kind, the one-shot marker,
/// the player's character and the LevelInstance wired to them all. Game time stands still, so nothing placed falls.
/// Turns the authoring aids on (LevelInstance and WoodStoneSwitcher stay) until a scene of the game turns them off
/// (LeaveAuthoring). Answers the LevelInstance; null with ERROR naming the data file that cannot be read.
LevelInstance* BuildLevelAuthoringObjects(std::shared_ptr<LevelInfoSO> catalogue, std::string& error,
                                          Camera** cameraOut = nullptr);

/// Every scene but the authoring one calls this before it builds: the authoring aids remove themselves again.
void LeaveAuthoring();

/// Builds the authoring scene with the level editor over the catalogue the run edits, on the record the editor
/// showed last (the first at the start). Data that cannot be used stops the run at start with one error line, as
/// the main scene does.
void BuildLevelAuthoringScene(Scene& scene);

}  // namespace game
