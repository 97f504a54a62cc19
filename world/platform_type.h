#pragma once

namespace game {

/// The kind of a platform, carried by each template. The running game never
/// reads it; the authoring switcher does.
enum class PlatformType { Wood = 0, Stone = 1, RoundStone = 2, Ground = 3 };

}  // namespace game
