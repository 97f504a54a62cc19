#pragma once

namespace game {

/// The kind of an enemy; stored with it, no behaviour depends on it.
enum class EnemyType { Normal = 0, Grenade = 1 };

}  // namespace game
