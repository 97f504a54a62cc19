#pragma once

namespace game {

/// The tags that scene objects carry and that contact code compares.
// The constants are named as the tags they hold.
// NOLINTBEGIN(readability-identifier-naming)
struct SceneObjectTag {
  /// The ground and the wooden platforms; a collider whose object or parent carries it is ground.
  static constexpr const char* DestructibleObjects = "DestructibleObjects";
  /// Stone platforms, round stones and map bombs.
  static constexpr const char* NonDestructibleObjects = "NonDestructibleObjects";
  /// Only set in templates; compared by projectile and map-object contacts.
  static constexpr const char* BombMap = "Bomb";
  static constexpr const char* Human = "Human";
  static constexpr const char* Bullet = "Bullet";
};
// NOLINTEND(readability-identifier-naming)

}  // namespace game
