#pragma once

#include <string>

namespace game {

class Engine;

/// Registers the game's scenes with the engine and opens the first one.
class GameScenes {
 public:
  explicit GameScenes(Engine& engine);
  /// Opens NAME, or the default first scene when NAME is empty. Answers false
  /// (with an error line) for a scene the game does not have.
  bool LoadFirstScene(const std::string& name = {});

 private:
  Engine& engine_;
};

}  // namespace game
