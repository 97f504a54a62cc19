#pragma once

namespace game {

class GunButtonManager;
class Transform;

/// How many guns the end-of-level row shows.
inline constexpr int END_LEVEL_GUN_BUTTONS = 4;

/// Builds the end-of-level row of gun buttons under PARENT (the end panel's elements, below its board) and
/// hands them to SHOP, which fills them, locked guns first, each time the panel opens.
void BuildEndLevelGunRow(Transform& parent, GunButtonManager& shop);

}  // namespace game
