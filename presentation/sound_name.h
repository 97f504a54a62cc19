#pragma once

namespace game {

/// The game's sound effects by name; the names are the sounds' identities in the sound table.
enum class SoundName {
  None = 0,
  ButtonClick = 1,
  WinSound = 2,
  LoseSound = 3,
  BazookaFire = 4,
  ShotGunFire = 5,
  BurstFire = 6,
  DiggerBomFire = 7,
  GrenadeFire = 8,
  BulletExplode = 9,
  BombExplode = 10,
  GrenadeExplode = 11,
  WoodSound = 12,
  StoneSound = 13,
  HumanDeath = 14,
  ChangeGunSound = 15,
  ClaimCoinsSound = 16,
  Hooray = 17,
};

}  // namespace game
