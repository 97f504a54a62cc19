#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/animator.h"
#include "platform/render/sprite.h"
#include "util/color.h"

namespace game {
class SceneObject;
class Transform;
}  // namespace game

namespace game::art {

enum class Headgear { None, Cap, Helmet, Bandana, Beanie };

/// How a character looks: colours of its parts and what it wears.
struct FigureStyle {
  Color skin = Color::FromBytes(255, 204, 160);
  Color shirt = Color::FromBytes(60, 132, 230);
  Color pants = Color::FromBytes(44, 62, 112);
  Color shoes = Color::FromBytes(58, 40, 32);
  Color hat = Color::FromBytes(30, 96, 200);
  Color outline = Color::FromBytes(36, 32, 48);
  Headgear headgear = Headgear::Cap;
  /// Frowning brows and mouth: the enemies.
  bool angry = false;
  /// A belt of cartridges across the chest.
  bool bandolier = false;

  /// The hero: blue shirt and cap, a friendly face.
  static FigureStyle Player();
  /// One of the enemy looks (any integer; they repeat): red, green and dark
  /// outfits with bandanas, helmets and beanies, frowning.
  static FigureStyle Enemy(int variant);
};

/// The parts of a character, each with its pivot at its joint: the head at the
/// neck, the torso at the hips, limbs at the shoulder or the hip.
struct FigureSprites {
  std::shared_ptr<Sprite> head;
  std::shared_ptr<Sprite> torso;
  std::shared_ptr<Sprite> armFront;
  std::shared_ptr<Sprite> armBack;
  std::shared_ptr<Sprite> legFront;
  std::shared_ptr<Sprite> legBack;
};

/// Paints the parts of STYLE at PIXELS_PER_UNIT (the figure stands about 1.3
/// world units tall); deterministic from SEED.
FigureSprites MakeFigureSprites(const FigureStyle& style, float pixelsPerUnit, std::uint64_t seed);

/// Names of the parts below a figure built by BuildFigure, as animator paths.
inline constexpr const char* FIGURE_BODY = "Body";
inline constexpr const char* FIGURE_TORSO = "Body/Torso";
inline constexpr const char* FIGURE_HEAD = "Body/Torso/Head";
inline constexpr const char* FIGURE_ARM_FRONT = "Body/Torso/ArmFront";
inline constexpr const char* FIGURE_ARM_BACK = "Body/Torso/ArmBack";
inline constexpr const char* FIGURE_LEG_FRONT = "Body/LegFront";
inline constexpr const char* FIGURE_LEG_BACK = "Body/LegBack";

/// Builds a standing figure named NAME under PARENT (null: a scene root), its
/// feet at the object's origin, facing +X: a contact shadow, the parts as
/// sprite renderers from SORTING_ORDER up (back arm, legs, torso, head, front
/// arm), and an Animator with the states "Idle" (the default) and "Victory"
/// and the triggers "idle" and "victory".
SceneObject* BuildFigure(const std::string& name, const FigureStyle& style, Transform* parent, int sortingOrder,
                         std::uint64_t seed, float pixelsPerUnit = 160.0f);

/// A standing breath: the body bobs, the head and arms sway, 1.6 s looping.
AnimationClip FigureIdleClip();
/// Cheering: hops with both arms up and waving, 0.7 s looping.
AnimationClip FigureVictoryClip();

}  // namespace game::art
