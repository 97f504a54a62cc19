#pragma once

namespace game {

class Scene;

/// The splash scene's name.
inline constexpr const char* LOADING_SCENE = "Loading";

/// Builds the splash scene: the game's title over a sky, its gun in a turning glow, and the progress bar
/// that SplashScene fills while the main scene loads.
void BuildLoadingScene(Scene& scene);

}  // namespace game
