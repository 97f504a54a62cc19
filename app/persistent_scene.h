#pragma once

#include <memory>
#include <string>

namespace game {

class LevelInfoSO;
class Scene;
class Texture2D;

/// The main scene's name.
inline constexpr const char* PERSISTENT_SCENE = "PersistentScene";

/// Builds the main scene: the game manager, its initialiser and the managers
/// of the level cycle, wired together, with the values of data/scene.json and
/// the level catalogue data/levels.json. A data file that cannot be used
/// stops the game at start: one error line names the file and the fault,
/// quit is requested, and nothing of the scene is built.
void BuildPersistentScene(Scene& scene);

/// Where a single shot wins, in the first levels: the one-shot marker's picture, a red and white target SIZE pixels
/// across, and its drawing order, just below the aiming lines.
std::shared_ptr<Texture2D> OneShotTargetPicture(int size);
inline constexpr int ONE_SHOT_SIGN_SORTING_ORDER = 38;

/// Has the main scene play the catalogue at PATH in place of the one data/scene.json names (the game's
/// --levels-file, the level editor's test runs); empty goes back to the scene's own. Main thread, before the
/// scene builds.
void SetLevelCatalogueFile(std::string path);
/// The catalogue file set above; empty when the scene plays its own.
const std::string& LevelCatalogueFile();

/// Reads the level catalogue the main scene plays, as named by data/scene.json,
/// into OUT; false with one line in ERROR naming the file and the fault.
bool ReadPersistentSceneCatalogue(LevelInfoSO& out, std::string& error);

/// Keeps every popup of the loaded scenes that would open on its own after a level load (the gun try-out
/// offer) closed, for runs that play a level alone: the solver's, and the game's with --no-offers. Call it
/// once the main scene is built.
void KeepSelfOpeningPopupsClosed();

}  // namespace game
