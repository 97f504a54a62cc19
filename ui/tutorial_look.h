#pragma once

#include "util/vector.h"

#include <memory>

namespace game {

class GamePlayUI;
class RectTransform;
class Texture2D;
class Tutorial;

/// A pointing hand SIZE pixels square in the art kit's look, its index finger pointing down: skin with the kit's
/// dark outline, a blue cuff, a soft drop shadow.
std::shared_ptr<Texture2D> PointingHandPicture(int size);
/// Where in the hand picture (fractions, (0, 0) bottom-left) the fingertip is: the hand's pivot, so its anchored
/// position is the point it points at.
inline constexpr Vector2 POINTING_HAND_TIP{0.38f, 0.05f};

/// The tutorial hint on SCREEN's home face: the hand shows and hides with the tap-to-play hint, in screen pixels
/// (from the bottom-left corner, as AIMROOT's anchored position counts), placed at the aim end point for an
/// aiming anchor at AIMANCHOR. Answers the Tutorial, wired to AIMROOT and the hand.
Tutorial* BuildTutorial(GamePlayUI& screen, RectTransform* aimRoot, Vector2 aimAnchor);

}  // namespace game
