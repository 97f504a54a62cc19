#pragma once

namespace game {

class Scene;

/// The scene's name: --scene HumanRigPreview.
inline constexpr const char* HUMAN_RIG_PREVIEW_SCENE = "HumanRigPreview";

/// A review board of the human figures: the player's and the enemies' poses
/// side by side, the muzzle flash, and dead enemies falling as ragdolls onto
/// carved ground with a burst of blood. For looking at the art, not played.
void BuildHumanRigPreviewScene(Scene& scene);

}  // namespace game
