#pragma once

#include "platform/render/animator.h"
#include "platform/render/sprite.h"
#include "util/color.h"

#include <cstdint>
#include <memory>
#include <string>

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

// ---- The jointed character: limbs split at elbow and knee, for ragdolls and poses ----

/// The parts of a jointed character, each with its pivot at the joint it hangs
/// from: the hips at their middle, the torso at the hips, the head at the neck,
/// upper limbs at the shoulder or the hip, lower limbs at the elbow or the knee.
struct JointedFigureSprites {
  std::shared_ptr<Sprite> head;
  std::shared_ptr<Sprite> torso;
  std::shared_ptr<Sprite> hips;
  std::shared_ptr<Sprite> upperArmFront, upperArmBack;
  std::shared_ptr<Sprite> forearmFront, forearmBack;  // with the fist
  std::shared_ptr<Sprite> thighFront, thighBack;
  std::shared_ptr<Sprite> shinFront, shinBack;  // with the shoe
};

/// Paints the jointed parts of STYLE at PIXELS_PER_UNIT; deterministic from SEED.
JointedFigureSprites MakeJointedFigureSprites(const FigureStyle& style, float pixelsPerUnit, std::uint64_t seed);

/// The eleven parts of a jointed figure, in the order of JointedFigurePath.
enum class FigurePart {
  Hips,
  Torso,
  Head,
  UpperArmFront,
  ForearmFront,
  UpperArmBack,
  ForearmBack,
  ThighFront,
  ShinFront,
  ThighBack,
  ShinBack
};
inline constexpr int FIGURE_PART_COUNT = 11;

/// Path of PART below the root of a figure built by BuildJointedFigure ("Body/Torso/ArmFront/Forearm").
const char* JointedFigurePath(FigurePart part);
/// The part a part hangs from (the torso hangs from nothing: the hips hang from it in a ragdoll).
FigurePart JointedFigureParent(FigurePart part);

/// Where a part is solid, in its own local space (world units around its pivot), for its collider.
struct FigurePartShape {
  /// Centre and size of a box, or centre and radius (size.x / 2) of a circle.
  Vector2 center;
  Vector2 size;
  bool circle = false;
};
FigurePartShape JointedFigureShape(FigurePart part);

/// Local position of the hand's grip below the front forearm's pivot, world units.
Vector2 JointedFigureGrip();

/// Builds a jointed figure named NAME under PARENT, feet at the object's
/// origin, facing +X, parts as sprite renderers from SORTING_ORDER up (back
/// arm, back leg, hips, front leg, torso, head, front arm). With SHADOW a
/// contact shadow sits under the feet. No animator: poses come from the clips below.
SceneObject* BuildJointedFigure(const std::string& name, const JointedFigureSprites& sprites, Transform* parent,
                                int sortingOrder, bool shadow);

/// The poses a jointed figure can play (paths relative to the figure's root).
enum class FigureMove {
  /// Weight on both feet, gun held forward, a slow breath; loops.
  Idle,
  /// A bounce with a wave of the free hand, 1.2 s once.
  HappyIdle,
  /// Hips swaying, arms up in turn, knees bending; loops.
  Dance,
  /// A quick crouch with both arms over the head, 0.9 s once.
  Duck,
  /// Hops with both arms up and waving; loops.
  Victory,
  /// Arms up in a V, bouncing on the toes; loops.
  Cheer,
  /// One fist punching the air, the other hand on the hip; loops.
  FistPump,
  /// Side to side with pointing arms, disco style; loops.
  Disco,
};
/// The clip of MOVE named NAME; a move played once ends in NEXT.
AnimationClip JointedFigureClip(FigureMove move, std::string name, std::string next = {});

/// A painted pistol facing +X with its pivot at the grip, PIXELS_PER_UNIT pixels per world unit.
std::shared_ptr<Sprite> MakePistolSprite(float pixelsPerUnit);
/// The pistol's muzzle relative to its grip, world units.
Vector2 PistolMuzzle();
/// Size of the pistol's solid body (its collider), world units, centred at PistolCenter().
Vector2 PistolSize();
Vector2 PistolCenter();

/// A round droplet, white with a darker rim and a highlight, to be tinted (blood, water).
std::shared_ptr<Sprite> MakeDropletSprite(int diameter);

}  // namespace game::art
