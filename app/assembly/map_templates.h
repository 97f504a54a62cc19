#pragma once

#include "feedback/sound_name.h"
#include "util/vector.h"

#include <string>
#include <string_view>

namespace game {

class MapObjectManager;
class SceneObject;

/// The values one kind of map object is built with.
struct PlatformTemplateValues {
  /// Side of the square picture in pixels: the template is one world unit
  /// across and SetSize scales it.
  int pixels = 128;
  /// Pixels along the long side of each picture as painted, before it is
  /// fitted into the square; one picture is painted per proportion the
  /// platforms come in (a round stone: its diameter, one picture).
  int paintLength = 320;
  int seed = 1;
  int sortingOrder = 0;
  /// Whether the body's mass follows its colliders (wood: its pixels left).
  bool useAutoMass = false;
  float density = 1.0f;
  float friction = 0.6f;
  float bounciness = 0.0f;
  float minForcePlaySound = 50.0f;
  SoundName soundNamePlatform = SoundName::None;
};

/// The values a map bomb is built with.
struct BombTemplateValues {
  /// The ball's diameter in world units; its collider is a circle of that size.
  float diameter = 0.42f;
  /// Pixels across the painted ball.
  int pixels = 96;
  int seed = 6;
  int sortingOrder = 7;
  /// Kilograms, whatever the collider's size: heavy enough that a blast next
  /// to it does not throw it far before its own explosion.
  float mass = 3.0f;
  float friction = 0.6f;
  float bounciness = 0.1f;
  /// Speed per axis (world units per second) at or above which a touch sets it off.
  float forceCanSuffer = 6.0f;
  /// World units the picture rises at the top of its hop when the bomb is set off.
  float hopHeight = 0.3f;
  /// Width and height of the hole it cuts, world units.
  float holeSize = 2.0f;
  /// The blast reaches bodies within half of it (world units).
  float blastRadius = 4.0f;
  float blastForce = 35.0f;
  /// Scale of the explosion effect, 1 for a fireball about two units across.
  float fxSize = 1.0f;
  SoundName explosionSoundName = SoundName::BombExplode;
};

/// The values set with the map object templates, from map_objects.json.
struct MapObjectValues {
  PlatformTemplateValues wood;
  PlatformTemplateValues stone;
  PlatformTemplateValues roundStone;
  BombTemplateValues bomb;
  /// Pieces smaller than this many pixels cut off a wood vanish instead of falling.
  int woodSplitMinPixels = 40;
  /// How far (pixels) a carved outline may stray from the pixel edges.
  float simplifyTolerance = 1.0f;
  int groundOptimizeCount = 1;
  int groundSortingOrder = 0;
  float groundFriction = 0.8f;
  float groundMinForcePlaySound = 50.0f;
  SoundName groundSoundNamePlatform = SoundName::None;

  /// Reads map_objects.json from the data folder; false with ERROR naming the
  /// file, record and field, OUT untouched.
  static bool Load(MapObjectValues& out, std::string& error);
  /// The same from TEXT, named FILE in its lines.
  static bool Read(std::string_view text, const std::string& file, MapObjectValues& out, std::string& error);
};

/// The templates (inactive scene objects) new map objects are copied from.
/// Pictures are painted here, once per template.
SceneObject* BuildWoodTemplate(const MapObjectValues& values);
SceneObject* BuildStoneTemplate(const MapObjectValues& values);
SceneObject* BuildRoundStoneTemplate(const MapObjectValues& values);
/// A ground with no shape yet: MapTemplateCreator gives its copies theirs
/// with SetShape. Its underground part is the child "UnderGround".
SceneObject* BuildGroundTemplate(const MapObjectValues& values);
/// The map bomb: a loose ball with its explosion, its effect and its sound.
SceneObject* BuildBombMapTemplate(const MapObjectValues& values);

/// Sets MANAGER up as the scene has it: a container per kind under its
/// object, the templates, and one prepared ground template per known ground
/// shape (made by a MapTemplateCreator on the manager's object).
void SetUpMapObjectManager(MapObjectManager& manager, const MapObjectValues& values);

}  // namespace game
