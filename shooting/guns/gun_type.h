#pragma once

#include <array>

namespace game {

/// The gun kinds; the value selects the gun manager's firing pattern.
enum class GunType {
  Bazooka = 0,
  Grenade = 1,
  ShotGun = 2,
  DiggerBom = 3,
  Burst = 4,
  StickyBomb = 5,
  BounceBomb = 6,
  Laser = 7,
  HailOfBomb = 8,
};

/// The kinds as the gun catalogue writes them, indexed by value.
inline constexpr std::array<const char*, 9> GUN_TYPE_TEXTS = {
    "Bazooka", "Grenade", "ShotGun", "DiggerBom", "Burst", "StickyBomb", "BounceBomb", "Laser", "HailOfBomb"};

}  // namespace game
