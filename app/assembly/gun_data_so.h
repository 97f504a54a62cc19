#pragma once

#include "shooting/guns/gun_info.h"

#include <string>
#include <string_view>

namespace game {

/// Reads the gun catalogue at PATH and builds every gun's projectile
/// template, icons and model into OUT. The catalogue is checked whole before
/// anything is built: one record per gun kind in kind order, each gunID its
/// index, unique names, the first gun free and every later one dearer than the
/// one before. On a fault answers false with one line in ERROR naming the
/// file, the record and the field, and leaves OUT unchanged.
bool LoadGunCatalogue(const std::string& path, GunDataSO& out, std::string& error);
/// As LoadGunCatalogue, from the JSON TEXT named FILE in its lines.
bool ParseGunCatalogue(std::string_view text, const std::string& file, GunDataSO& out, std::string& error);

}  // namespace game
