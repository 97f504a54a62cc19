#pragma once

#include <array>
#include <string_view>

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

/// The names as the sound table writes them, indexed by value.
inline constexpr std::array<const char*, 18> SOUND_NAME_TEXTS = {
    "None",      "ButtonClick",   "WinSound",    "LoseSound",      "BazookaFire",     "ShotGunFire",
    "BurstFire", "DiggerBomFire", "GrenadeFire", "BulletExplode",  "BombExplode",     "GrenadeExplode",
    "WoodSound", "StoneSound",    "HumanDeath",  "ChangeGunSound", "ClaimCoinsSound", "Hooray"};

/// The sound TEXT names (exactly, case and all), or None for a text that names no sound.
constexpr SoundName SoundNameFromText(std::string_view text) {
  for (std::size_t i = 0; i < SOUND_NAME_TEXTS.size(); ++i) {
    if (text == SOUND_NAME_TEXTS[i]) return static_cast<SoundName>(i);
  }
  return SoundName::None;
}

/// NAME as the sound table writes it; "None" for a value outside the enumeration.
constexpr std::string_view SoundNameText(SoundName name) {
  const auto index = static_cast<std::size_t>(name);
  return index < SOUND_NAME_TEXTS.size() ? SOUND_NAME_TEXTS[index] : SOUND_NAME_TEXTS[0];
}

}  // namespace game
