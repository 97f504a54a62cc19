#pragma once

namespace game {

class Scene;

/// The presentation showcase opened until the game's own scenes exist: a
/// level-like world (sky, grassy ground, a plank on a stone, the player and an
/// enemy, a dotted trajectory, an explosion) under a HUD and a panel of
/// controls, so every renderer and UI element can be seen working.
void BuildShowcaseScene(Scene& scene);

}  // namespace game
