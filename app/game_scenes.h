#pragma once

namespace game {

class Engine;

/// Registers the game's scenes with the engine and opens the first one.
class GameScenes {
 public:
  explicit GameScenes(Engine& engine);
  void LoadFirstScene();

 private:
  Engine& engine_;
};

}  // namespace game
