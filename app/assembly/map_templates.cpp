/*
 * Builds the template objects that levels are made of (wood, stone, round stone, ground and bomb)
 * from values read out of one JSON file. Reading checks each number against its limits; the
 * builders then paint the pictures, add physics and gameplay components, and wire the components
 * to each other by pointer. Platform pictures are squashed into one-unit squares, so that a
 * template can be stretched to any size later. The last function ties it together: it gives the
 * map object manager its containers and templates, and has the ground template copied once per
 * ground shape.
 */
#include "app/assembly/map_templates.h"

#include "app/assembly/map_template_creator.h"
#include "core/scene_object_tag.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "feedback/explosion_fx.h"
#include "platform/art/art_kit.h"
#include "platform/art/baked_art.h"
#include "platform/base/data_folder.h"
#include "platform/base/data_reader.h"
#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "world/bomb_map.h"
#include "world/explode_component.h"
#include "world/ground.h"
#include "world/map_object_manager.h"
#include "world/round_stone.h"
#include "world/stone.h"
#include "world/wood.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

namespace game {
namespace {

constexpr const char* MAP_OBJECTS_FILE = "map_objects.json";

// Indexed by the enumerators' values, which the data names.
constexpr std::array<const char*, 18> SOUND_NAMES = {
    "None",      "ButtonClick",   "WinSound",    "LoseSound",      "BazookaFire",     "ShotGunFire",
    "BurstFire", "DiggerBomFire", "GrenadeFire", "BulletExplode",  "BombExplode",     "GrenadeExplode",
    "WoodSound", "StoneSound",    "HumanDeath",  "ChangeGunSound", "ClaimCoinsSound", "Hooray"};

void ReadPlatform(DataRecord& record, PlatformTemplateValues& out) {
  // Used for wood, stone and round stone alike. The lower limit keeps this above zero because it
  // becomes both the divisor in FitSquare and the sprite's pixels per unit.
  record.Read("pixels", out.pixels, NumberLimits::Between(8, 1024));
  record.Read("paintLength", out.paintLength, NumberLimits::Between(16, 2048));
  record.Read("seed", out.seed, NumberLimits::Between(0, 1 << 30));
  record.Read("sortingOrder", out.sortingOrder, NumberLimits::Between(-1000, 1000));
  record.Read("useAutoMass", out.useAutoMass);
  record.Read("density", out.density, NumberLimits::Above(0, 1000));
  record.Read("friction", out.friction, NumberLimits::Between(0, 10));
  record.Read("bounciness", out.bounciness, NumberLimits::Between(0, 1));
  record.Read("minForcePlaySound", out.minForcePlaySound, NumberLimits::Between(0, 10000));
  record.Choice("soundNamePlatform", out.soundNamePlatform, SOUND_NAMES);
}

void ReadBomb(DataRecord& record, BombTemplateValues& out) {
  // Must stay above zero: BuildBombMapTemplate divides by it to find the picture's scale.
  record.Read("diameter", out.diameter, NumberLimits::Above(0, 10));
  record.Read("pixels", out.pixels, NumberLimits::Between(8, 1024));
  record.Read("seed", out.seed, NumberLimits::Between(0, 1 << 30));
  record.Read("sortingOrder", out.sortingOrder, NumberLimits::Between(-1000, 1000));
  record.Read("mass", out.mass, NumberLimits::Above(0, 1000));
  record.Read("friction", out.friction, NumberLimits::Between(0, 10));
  record.Read("bounciness", out.bounciness, NumberLimits::Between(0, 1));
  record.Read("forceCanSuffer", out.forceCanSuffer, NumberLimits::Above(0, 10000));
  record.Read("hopHeight", out.hopHeight, NumberLimits::Between(0, 10));
  record.Read("holeSize", out.holeSize, NumberLimits::Between(0, 100));
  record.Read("blastRadius", out.blastRadius, NumberLimits::Above(0, 100));
  record.Read("blastForce", out.blastForce, NumberLimits::Between(0, 10000));
  record.Read("fxSize", out.fxSize, NumberLimits::Above(0, 10));
  record.Choice("explosionSoundName", out.explosionSoundName, SOUND_NAMES);
}

// Both Read and Load pass this function to the reader, so text handed in directly and the file in
// the data folder meet the same limits.
void ReadValues(DataRecord& root, MapObjectValues& out) {
  root.Object("wood", [&out](DataRecord& r) {
    ReadPlatform(r, out.wood);
    // Sits in the wood record beside the shared platform fields but is stored apart, since only
    // wood is set up to split.
    r.Read("splitMinPixels", out.woodSplitMinPixels, NumberLimits::Between(0, 100000));
  });
  root.Object("stone", [&out](DataRecord& r) { ReadPlatform(r, out.stone); });
  root.Object("roundStone", [&out](DataRecord& r) { ReadPlatform(r, out.roundStone); });
  // The ground has no density, mass or bounciness to read: its body is static and its builder sets
  // friction alone.
  root.Object("ground", [&out](DataRecord& r) {
    r.Read("optimizeCount", out.groundOptimizeCount, NumberLimits::Between(0, 4));
    r.Read("sortingOrder", out.groundSortingOrder, NumberLimits::Between(-1000, 1000));
    r.Read("friction", out.groundFriction, NumberLimits::Between(0, 10));
    r.Read("minForcePlaySound", out.groundMinForcePlaySound, NumberLimits::Between(0, 10000));
    r.Choice("soundNamePlatform", out.groundSoundNamePlatform, SOUND_NAMES);
  });
  root.Object("bomb", [&out](DataRecord& r) { ReadBomb(r, out.bomb); });
  // Lies at the root because the wood and the ground colliders both use it.
  root.Read("simplifyTolerance", out.simplifyTolerance, NumberLimits::Between(0, 8));
}

// SOURCE fitted into a SIDE x SIDE square by bilinear sampling of
// alpha-weighted colour, so edges stay clean. The template is one unit square
// and SetSize stretches it back to about the proportions it was painted at.
std::shared_ptr<Texture2D> FitSquare(const Texture2D& source, int side) {
  auto out = std::make_shared<Texture2D>(side, side);
  const int sw = source.width();
  const int sh = source.height();
  for (int y = 0; y < side; ++y) {
    // Maps the centre of an output row to a source position. Fitting 4 rows into 2, row 0 gives
    // 0.5 * 4 / 2 - 0.5 = 0.5, halfway between source rows 0 and 1, and row 1 gives 2.5. When
    // enlarging, the first value can fall below zero (2 rows into 4 gives -0.25), so it is clamped
    // to the picture.
    const float fy =
        std::clamp((static_cast<float>(y) + 0.5f) * static_cast<float>(sh) / static_cast<float>(side) - 0.5f, 0.0f,
                   static_cast<float>(sh - 1));
    const int y0 = static_cast<int>(fy);
    // On the last source row there is no next one, so both samples come from the same row instead
    // of reading past the end.
    const int y1 = std::min(y0 + 1, sh - 1);
    const float ty = fy - static_cast<float>(y0);
    for (int x = 0; x < side; ++x) {
      const float fx =
          std::clamp((static_cast<float>(x) + 0.5f) * static_cast<float>(sw) / static_cast<float>(side) - 0.5f, 0.0f,
                     static_cast<float>(sw - 1));
      const int x0 = static_cast<int>(fx);
      const int x1 = std::min(x0 + 1, sw - 1);
      const float tx = fx - static_cast<float>(x0);
      const std::uint8_t* p[4] = {source.Pixel(x0, y0), source.Pixel(x1, y0), source.Pixel(x0, y1),
                                  source.Pixel(x1, y1)};
      // The weights are in the same order as the four pixels in p and add up to 1.
      const float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
      float a = 0.0f;
      float rgb[3] = {0.0f, 0.0f, 0.0f};
      for (int i = 0; i < 4; ++i) {
        // Colour counts in proportion to its alpha. Halfway between an opaque red pixel and a
        // fully transparent black one, a is 127.5 and the red sum is 32512.5, so the division
        // below gives 255, still full red. A plain average would give about 128 and a dark fringe.
        const float pa = w[i] * static_cast<float>(p[i][3]);
        a += pa;
        for (int c = 0; c < 3; ++c) rgb[c] += pa * static_cast<float>(p[i][c]);
      }
      std::uint8_t* q = out->Pixel(x, y);
      // With no alpha at all there is no colour to recover, and the test also avoids dividing by
      // zero.
      for (int c = 0; c < 3; ++c) q[c] = a > 0.0f ? static_cast<std::uint8_t>(std::lround(rgb[c] / a)) : 0;
      q[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 255.0f)));
    }
  }
  return out;
}

// Width / height of the pictures painted for a kind: the platforms of the
// levels run from posts to long planks, and each gets the closest of these.
constexpr std::array<float, 9> PICTURE_ASPECTS = {1.0f / 8, 1.0f / 5, 1.0f / 3, 1.0f / 2, 1.0f, 2.0f, 3.0f, 5.0f, 8.0f};
// The picture the template shows before it is first sized: a plank's proportion.
constexpr float FIRST_ASPECT = 5.0f;

// A quarter turn, so that an upright post has its grain and cracks along its length.
std::shared_ptr<Texture2D> QuarterTurn(const Texture2D& source) {
  // Width and height swap. A 100 x 20 source gives a 20 x 100 result whose pixel (0, 0) comes from
  // source (99, 0) and whose pixel (0, 99) comes from source (0, 0).
  auto out = std::make_shared<Texture2D>(source.height(), source.width());
  for (int y = 0; y < out->height(); ++y) {
    for (int x = 0; x < out->width(); ++x) {
      // Four bytes are one pixel: red, green, blue and alpha.
      std::memcpy(out->Pixel(x, y), source.Pixel(source.width() - 1 - y, x), 4);
    }
  }
  return out;
}

using Painter = std::shared_ptr<Texture2D> (*)(int width, int height, std::uint64_t seed);

// The pictures of a kind of platform, one for each of PICTURE_ASPECTS, painted at PAINTLENGTH pixels along
// and fitted into the template's square. Baked whole: the large paintings are only a step towards the squares.
std::shared_ptr<const std::vector<SizedPicture>> PaintPictures(Painter paint, const PlatformTemplateValues& v,
                                                               const char* name) {
  auto pictures = std::make_shared<std::vector<SizedPicture>>();
  std::uint64_t seed = static_cast<std::uint64_t>(v.seed);
  for (const float aspect : PICTURE_ASPECTS) {
    // The long side over the short one, so 1/5 and 5 both give 5; the turn further down tells
    // upright from lying.
    const float ratio = std::max(aspect, 1.0f / aspect);
    // With a paintLength of 512 and a ratio of 8 the picture is 64 pixels across. The floor of 8
    // matters for short paintings: 16 / 8 would leave only 2.
    const int across = std::max(8, static_cast<int>(std::lround(static_cast<float>(v.paintLength) / ratio)));
    // Each aspect gets the next seed, starting from the authored one, so neighbouring pictures
    // differ while the same data repeats the same set. Reordering PICTURE_ASPECTS would change
    // which seed each one gets.
    const std::uint64_t pictureSeed = seed++;
    // The key has to name everything that changes the finished square. A new input to the painting
    // or fitting below must be added here too, or different pictures would share one key.
    const art::ArtKey key = art::ArtKey("PlatformPicture")
                                .Add(name)
                                .Add(v.paintLength)
                                .Add(across)
                                .Add(pictureSeed)
                                .Add(aspect < 1.0f)
                                .Add(v.pixels);
    auto square = art::Baked(key, [&] {
      std::shared_ptr<Texture2D> painted = paint(v.paintLength, across, pictureSeed);
      // The painter is given the long side as its width in every case, so an upright picture is
      // painted lying down and turned before it is fitted.
      if (aspect < 1.0f) painted = QuarterTurn(*painted);
      return FitSquare(*painted, v.pixels);
    });
    // As many pixels per unit as the square has pixels makes the sprite exactly one unit wide and
    // high, with its pivot in the middle.
    pictures->push_back(
        {aspect, Sprite::FromTexture(std::move(square), static_cast<float>(v.pixels), {0.5f, 0.5f}, name)});
  }
  return pictures;
}

std::shared_ptr<Sprite> PictureOf(const std::vector<SizedPicture>& pictures, float aspect) {
  for (const SizedPicture& picture : pictures) {
    // Exact comparison of floats works here because the callers pass FIRST_ASPECT, whose value
    // 5.0f also stands in PICTURE_ASPECTS. An aspect not in the list gets the first picture, so
    // the list must not be empty.
    if (picture.aspect == aspect) return picture.sprite;
  }
  return pictures.front().sprite;
}

void SetUpBody(Rigidbody2D& body, const PlatformTemplateValues& v) { body.SetUseAutoMass(v.useAutoMass); }

void SetUpCollider(Collider2D& collider, const PlatformTemplateValues& v) {
  collider.SetDensity(v.density);
  collider.SetFriction(v.friction);
  collider.SetBounciness(v.bounciness);
}

// The type is a separate argument because the authored values do not carry it. The ground fills
// the same fields itself, since its values are not a PlatformTemplateValues.
void SetUpPlatform(PlatformBase& platform, const PlatformTemplateValues& v, PlatformType type) {
  platform.platformType = type;
  platform.minForcePlaySound = v.minForcePlaySound;
  platform.soundNamePlatform = v.soundNamePlatform;
}

// The renderer shows the kit's own carved picture, in the original and in every copy.
void ShowCarvedPicture(DestructibleSprite& sprite) {
  // The platform is looked up through the sprite passed in, not captured, so the handler of a
  // copied object acts on that copy.
  if (auto* platform = sprite.GetComponent<PlatformBase>()) platform->ShowPicture(sprite.sprite());
}

}  // namespace

bool MapObjectValues::Read(std::string_view text, const std::string& file, MapObjectValues& out, std::string& error) {
  return DataReader::ReadInto(text, file, out, ReadValues, error);
}

bool MapObjectValues::Load(MapObjectValues& out, std::string& error) {
  return DataReader::ReadFileInto(DataFolder::PathOf(MAP_OBJECTS_FILE), out, ReadValues, error);
}

SceneObject* BuildWoodTemplate(const MapObjectValues& values) {
  const PlatformTemplateValues& v = values.wood;
  SceneObject* o = SceneObject::CreateTemplate("Wood");
  o->SetTag(SceneObjectTag::DestructibleObjects);
  auto* renderer = o->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = v.sortingOrder;
  auto* body = o->AddComponent<Rigidbody2D>();
  SetUpBody(*body, v);
  // The wood before its kit sprite: its first picture is replaced by the kit's announcement.
  auto* wood = o->AddComponent<Wood>();
  // The whole set stays with the wood, and the next line picks from it the picture that the
  // destructible sprite is created with.
  wood->sizedPictures = PaintPictures(art::WoodPlank, v, "wood");
  wood->_woodSprite = PictureOf(*wood->sizedPictures, FIRST_ASPECT);
  auto* sprite = o->AddComponent<DestructibleSprite>(wood->_woodSprite);
  wood->_splitter = {true, values.woodSplitMinPixels};
  // The wood keeps the splitting settings as well as the sprite, so both must be given the same
  // values.
  sprite->SetSplitting(wood->_splitter.splits, wood->_splitter.minPixels);
  sprite->SetSpriteCreatedHandler(ShowCarvedPicture);
  auto* collider = o->AddComponent<DestructibleCollider>();
  collider->SetSimplifyTolerance(values.simplifyTolerance);
  SetUpCollider(*collider, v);
  SetUpPlatform(*wood, v, PlatformType::Wood);
  wood->_spriteRenderer = renderer;
  wood->_rb2D = body;
  wood->_destructibleSprite = sprite;
  wood->_d2DCollider = collider;
  return o;
}

SceneObject* BuildStoneTemplate(const MapObjectValues& values) {
  const PlatformTemplateValues& v = values.stone;
  SceneObject* o = SceneObject::CreateTemplate("Stone");
  o->SetTag(SceneObjectTag::NonDestructibleObjects);
  // Held locally because the renderer needs a picture before the stone exists; the set is moved
  // into the stone only after that use.
  auto pictures = PaintPictures(art::StoneBlock, v, "stone");
  auto* renderer = o->AddComponent<SpriteRenderer>(PictureOf(*pictures, FIRST_ASPECT));
  renderer->sortingOrder = v.sortingOrder;
  auto* body = o->AddComponent<Rigidbody2D>();
  SetUpBody(*body, v);
  // A unit box covers the one-unit picture exactly, so scaling the object keeps the two matched.
  auto* collider = o->AddComponent<BoxCollider2D>(Vector2{1.0f, 1.0f});
  SetUpCollider(*collider, v);
  auto* stone = o->AddComponent<Stone>();
  SetUpPlatform(*stone, v, PlatformType::Stone);
  stone->sizedPictures = std::move(pictures);
  stone->_spriteRenderer = renderer;
  stone->_rb2D = body;
  stone->_collider = collider;
  return o;
}

SceneObject* BuildRoundStoneTemplate(const MapObjectValues& values) {
  const PlatformTemplateValues& v = values.roundStone;
  SceneObject* o = SceneObject::CreateTemplate("Round Stone");
  o->SetTag(SceneObjectTag::NonDestructibleObjects);
  const auto seed = static_cast<std::uint64_t>(v.seed);
  // One picture is enough, as a round stone has no other proportions; hence the key carries
  // neither an aspect nor a turn.
  auto square = art::Baked(art::ArtKey("RoundStonePicture").Add(v.paintLength).Add(seed).Add(v.pixels),
                           [&] { return FitSquare(*art::StoneRound(v.paintLength, seed), v.pixels); });
  auto* renderer = o->AddComponent<SpriteRenderer>(
      Sprite::FromTexture(std::move(square), static_cast<float>(v.pixels), {0.5f, 0.5f}, "round stone"));
  renderer->sortingOrder = v.sortingOrder;
  auto* body = o->AddComponent<Rigidbody2D>();
  SetUpBody(*body, v);
  // Half a unit: the template is one unit across and SetSize scales it to the diameter.
  auto* collider = o->AddComponent<CircleCollider2D>(0.5f);
  SetUpCollider(*collider, v);
  auto* stone = o->AddComponent<RoundStone>();
  SetUpPlatform(*stone, v, PlatformType::RoundStone);
  stone->_spriteRenderer = renderer;
  stone->_rb2D = body;
  stone->_collider = collider;
  return o;
}

SceneObject* BuildGroundTemplate(const MapObjectValues& values) {
  SceneObject* o = SceneObject::CreateTemplate("Ground");
  o->SetTag(SceneObjectTag::DestructibleObjects);
  // Left without a picture: the ground's shape is set on each copy by MapTemplateCreator.
  auto* renderer = o->AddComponent<SpriteRenderer>();
  renderer->sortingOrder = values.groundSortingOrder;
  auto* body = o->AddComponent<Rigidbody2D>();
  // Static, so the ground stays in place when it is hit and nothing has to be set for its mass.
  body->SetBodyType(RigidbodyType2D::Static);
  auto* ground = o->AddComponent<Ground>();
  auto* sprite = o->AddComponent<DestructibleSprite>();
  sprite->SetSpriteCreatedHandler(ShowCarvedPicture);
  auto* collider = o->AddComponent<DestructibleCollider>();
  collider->SetSimplifyTolerance(values.simplifyTolerance);
  collider->SetFriction(values.groundFriction);
  SceneObject* under = SceneObject::Create("UnderGround", &o->transform());
  auto* underRenderer = under->AddComponent<SpriteRenderer>();
  // One step lower than the ground's own order, so the underground picture is drawn behind it.
  underRenderer->sortingOrder = values.groundSortingOrder - 1;
  ground->platformType = PlatformType::Ground;
  ground->minForcePlaySound = values.groundMinForcePlaySound;
  ground->soundNamePlatform = values.groundSoundNamePlatform;
  ground->optimizeCount = values.groundOptimizeCount;
  ground->_spriteRenderer = renderer;
  ground->_rb2D = body;
  ground->_destructibleSprite = sprite;
  ground->_d2DCollider = collider;
  // PrepareFromGroundShapes reaches the child's renderer through this pointer and skips the
  // picture when it is null.
  ground->underGroundTransform = &under->transform();
  return o;
}

SceneObject* BuildBombMapTemplate(const MapObjectValues& values) {
  const BombTemplateValues& v = values.bomb;
  SceneObject* o = SceneObject::CreateTemplate("Bomb");
  o->SetTag(SceneObjectTag::BombMap);
  // The painted ball (its outline included) spans BOMB_BALL_SPAN of the picture's width, with its centre
  // BOMB_BALL_CENTRE of the height up from the bottom; the fuse rises above it.
  constexpr float BOMB_BALL_SPAN = 0.93f;
  constexpr float BOMB_BALL_CENTRE = 0.36f;
  // Scales the picture so that the ball, not the whole image, measures the diameter. At 100 pixels
  // and a diameter of 0.5 this is 93 / 0.5 = 186 pixels per unit: the image is about 0.54 units
  // wide and the ball 93 / 186 = 0.5.
  const float pixelsPerUnit = static_cast<float>(v.pixels) * BOMB_BALL_SPAN / v.diameter;
  // The picture on a child of its own, which hops when the bomb is set off while the body barely leaves the ground.
  SceneObject* picture = SceneObject::Create("Picture", &o->transform());
  // The pivot at the ball's centre puts that point on the object's origin, so the picture lines up
  // with the circle collider and the fuse sticks out above it.
  auto* renderer = picture->AddComponent<SpriteRenderer>(Sprite::FromTexture(
      art::Bomb(v.pixels, static_cast<std::uint64_t>(v.seed)), pixelsPerUnit, {0.5f, BOMB_BALL_CENTRE}, "bomb"));
  renderer->sortingOrder = v.sortingOrder;
  auto* body = o->AddComponent<Rigidbody2D>();
  // Automatic mass is turned off first so that the authored mass is the one that counts.
  body->SetUseAutoMass(false);
  body->SetMass(v.mass);
  // Half of the same diameter that set the picture's scale, which keeps the collider and the
  // painted ball equal.
  auto* collider = o->AddComponent<CircleCollider2D>(v.diameter * 0.5f);
  collider->SetFriction(v.friction);
  collider->SetBounciness(v.bounciness);
  auto* physic = o->AddComponent<BulletPhysicComponent>();
  // A ball rolls as it likes; only projectiles turn their nose into the flight.
  physic->useDirectionFollowVelocity = false;
  physic->_rb2D = body;
  physic->_collider = collider;
  ExplosionLook look;
  // Only the size is authored; the rest of the look keeps its defaults.
  look.size = v.fxSize;
  auto* fx = o->AddComponent<BulletFXComponent>();
  fx->fxExplode = BuildExplosionFX(&o->transform(), look);
  auto* explosion = o->AddComponent<D2DExplosionHDX>();
  // The seed that painted the bomb also chooses the shape of its hole, so changing it alters both.
  explosion->StampShape = DestructibleShapes::BlastMask(v.seed);
  explosion->StampSize = {v.holeSize, v.holeSize};
  // The reach of the blast is independent of the hole: a holeSize of 0 is allowed, while the
  // radius must be above zero.
  explosion->RaycastRadius = v.blastRadius;
  explosion->ForcePerRay = v.blastForce;
  auto* explode = o->AddComponent<ExplodeComponent>();
  // The bomb is given the explode component below, and that component holds the explosion, so the
  // bomb has no direct pointer to it.
  explode->_explosion = explosion;
  explode->explosionSoundName = v.explosionSoundName;
  auto* bomb = o->AddComponent<BombMap>();
  bomb->_fXComponent = fx;
  bomb->_physicComponent = physic;
  bomb->_forceCanSuffer = v.forceCanSuffer;
  bomb->_picture = &picture->transform();
  bomb->_hopHeight = v.hopHeight;
  bomb->_explodeComponent = explode;
  bomb->_renderer = renderer;
  return o;
}

void SetUpMapObjectManager(MapObjectManager& manager, const MapObjectValues& values) {
  Transform& root = manager.transform();
  manager.groundContainer = &SceneObject::Create("Grounds", &root)->transform();
  manager.woodContainer = &SceneObject::Create("Woods", &root)->transform();
  manager.stoneContainer = &SceneObject::Create("Stones", &root)->transform();
  manager.roundStoneContainer = &SceneObject::Create("Round Stones", &root)->transform();
  manager.bombMapContainer = &SceneObject::Create("Map Bombs", &root)->transform();
  manager.woodTemplate = BuildWoodTemplate(values);
  manager.stoneTemplate = BuildStoneTemplate(values);
  manager.roundStoneTemplate = BuildRoundStoneTemplate(values);
  manager.bombMapTemplate = BuildBombMapTemplate(values);
  auto* creator = manager.gameObject().AddComponent<MapTemplateCreator>();
  creator->groundTemplate = BuildGroundTemplate(values);
  // Made as a template so that it is inactive, which keeps the ground copies placed under it from
  // running.
  creator->groundParent = &SceneObject::CreateTemplate("Ground Templates")->transform();
  // Needs groundTemplate and groundParent set beforehand, and must run before the next line, which
  // takes over the list it fills.
  creator->PrepareFromGroundShapes();
  manager.groundTemplates = creator->groundTemplateList;
}

}  // namespace game
