#pragma once

#include <map>
#include <memory>
#include <string>

namespace game {

class Texture2D;

/// Every picture a new player's start of the game paints through the art bake, by key: the main scene built
/// headless with its first level, as the game opens it, with the bake left unread so that all is painted.
/// Empty when the scene cannot be built. Main thread only, outside any other scene.
std::map<std::string, std::shared_ptr<const Texture2D>> PaintStartupArt();

}  // namespace game
