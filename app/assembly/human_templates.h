#pragma once

#include <cstdint>

namespace game {

class MeshRenderer;
class SceneObject;
struct HumanTemplateValues;

/// Names of the player's two gun models (MeshRenderer objects): in the standing hand and in the animated pose's.
inline constexpr const char* PLAYER_GUN_MODEL_IDLE = "GunModelIdle";
inline constexpr const char* PLAYER_GUN_MODEL_ANIM = "GunModelAnim";

/// The player's template: the player's rig with a Player and its components wired to the rig's parts; its front
/// arm turns on a shoulder pivot (the aimed body) holding the gun models, the barrel and the muzzle. An
/// inactive template object; Instantiate makes the character of a scene.
SceneObject* BuildPlayerTemplate(const HumanTemplateValues& values, std::uint64_t seed);
/// The gun model named NAME (PLAYER_GUN_MODEL_IDLE or PLAYER_GUN_MODEL_ANIM) of a player made from the template,
/// also while inactive; null when there is none.
MeshRenderer* FindPlayerGunModel(const SceneObject& player, const char* name);
/// An enemy's template in look VARIANT, wired like the player's, with its dodge range and celebrations.
SceneObject* BuildEnemyTemplate(const HumanTemplateValues& values, int variant, std::uint64_t seed);

}  // namespace game
