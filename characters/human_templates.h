#pragma once

#include <cstdint>

namespace game {

class SceneObject;
struct HumanTemplateValues;

/// The player's template: the player's rig with a Player and its components wired to the rig's parts. An
/// inactive template object; Instantiate makes the character of a scene.
SceneObject* BuildPlayerTemplate(const HumanTemplateValues& values, std::uint64_t seed);
/// An enemy's template in look VARIANT, wired like the player's, with its dodge range and celebrations.
SceneObject* BuildEnemyTemplate(const HumanTemplateValues& values, int variant, std::uint64_t seed);

}  // namespace game
