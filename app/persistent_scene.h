#pragma once

namespace game {

class Scene;

/// The main scene's name.
inline constexpr const char* PERSISTENT_SCENE = "PersistentScene";

/// Builds the main scene: the game manager, its initialiser and the managers
/// of the level cycle, wired together, with the values of data/scene.json and
/// the level catalogue data/levels.json. A data file that cannot be used
/// stops the game at start: one error line names the file and the fault,
/// quit is requested, and nothing of the scene is built.
void BuildPersistentScene(Scene& scene);

}  // namespace game
