/*
 * Exercises destructible sprites together with their colliders in a physics world. MakePlatform
 * builds an object from a generated picture, the tests cut or heal it with stamps and slices, and
 * the results are read back from the pixel grid, the texture, raycasts and moving bodies. The
 * first part compares stamps pixel by pixel with geometry worked out separately. The rest covers
 * colliders that follow the pixels, shrinking the grid, splitting into separate objects, and
 * copies that own their picture.
 */
#include "platform/destructible/destructible_sprite.h"

#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_observer.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/physics/physics2d.h"
#include "tests/support/physics_test_support.h"
#include "util/quaternion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::ContactLog;
using testing::MakeBall;
using testing::PhysicsFixture;

// An opaque picture with a colour pattern, so that colours can be checked too.
std::shared_ptr<Sprite> Picture(int width, int height) {
  auto texture = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = texture->Pixel(x, y);
      // The casts wrap beyond 255 (x = 37 gives 259, stored as 3), which is fine for a pattern.
      p[0] = static_cast<std::uint8_t>(x * 7);
      p[1] = static_cast<std::uint8_t>(y * 5);
      // A constant blue, so the stamp test can check that cutting changes the alpha and leaves the
      // colour alone.
      p[2] = 90;
      p[3] = 255;
    }
  }
  // At 100 pixels per unit with the pivot in the middle, a 200 x 120 picture reaches 1 unit to
  // each side and 0.6 up and down. The distances in the tests follow from this.
  return Sprite::FromTexture(texture, 100.0f, {0.5f, 0.5f}, "picture");
}

// Plain pointers that nothing here deletes. The body is null unless the platform was made dynamic.
struct Platform {
  SceneObject* object;
  DestructibleSprite* sprite;
  DestructibleCollider* collider;
  Rigidbody2D* body;
};

// The body is added first, so it is already there when the collider, whose shapes depend on the
// body's type, joins the object.
Platform MakePlatform(const std::string& name, int width, int height, Vector2 position, bool dynamic) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition(position);
  Rigidbody2D* body = nullptr;
  if (dynamic) {
    body = o->AddComponent<Rigidbody2D>();
    body->SetUseAutoMass(true);
  }
  auto* sprite = o->AddComponent<DestructibleSprite>(Picture(width, height));
  auto* collider = o->AddComponent<DestructibleCollider>();
  return {o, sprite, collider, body};
}

// A field the splitting must carry over into copies.
class Tagged : public Component {
 public:
  GAME_COMPONENT_INLINE(Tagged)
  int value = 0;
};

// Height where a ray straight down from high above first meets the platform.
float SurfaceAt(float x) {
  const RaycastHit2D hit = Physics2D::Raycast({x, 50.0f}, {0.0f, -1.0f});
  // The value for a miss lies far below any platform; a test for missing ground compares with
  // -1e8.
  return hit ? hit.point.y : -1e9f;
}

// ---- stamps ----

struct StampCase {
  const char* name;
  // Null stands for a plain filled rectangle.
  std::shared_ptr<Texture2D> shape;
  Vector2 localCenter;  // in the sprite's local units, so edges and corners stay edges and corners
  Vector2 size;
  float angle;
};

class StampRemovesExactlyThePixelsUnderTheShape : public ::testing::TestWithParam<bool> {};

// Stamps a fresh platform for each case, then works out for all 24000 pixels whether the shape
// covers their centre and compares that with the grid, the texture, the dirty rectangle and the
// solid count. The run with the parameter set moves, turns and unevenly scales the sprite, so a
// mistake in the order of those transforms shows.
TEST_P(StampRemovesExactlyThePixelsUnderTheShape, AcrossSizesAnglesShapesEdgesAndCorners) {
  const bool turned = GetParam();
  const StampCase cases[] = {
      {"rectangle in the middle", nullptr, {0.0f, 0.0f}, {0.5f, 0.3f}, 0.0f},
      {"turned rectangle over the right edge", nullptr, {1.0f, 0.1f}, {0.8f, 0.2f}, 37.0f},
      {"circle on the bottom-left corner", DestructibleShapes::HardCircle(), {-1.0f, -0.6f}, {0.6f, 0.6f}, 0.0f},
      {"ellipse turned", DestructibleShapes::HardCircle(), {0.2f, 0.3f}, {1.0f, 0.4f}, 60.0f},
      {"blast on the top edge", DestructibleShapes::JaggedBlast(), {-0.3f, 0.6f}, {0.9f, 0.9f}, -120.0f},
      {"sliver thinner than a pixel", nullptr, {0.013f, 0.0f}, {0.004f, 0.5f}, 0.0f},
      {"larger than the sprite", nullptr, {0.0f, 0.0f}, {10.0f, 10.0f}, 5.0f},
      {"beside the sprite", nullptr, {3.0f, 0.0f}, {0.5f, 0.5f}, 0.0f},
  };
  const Vector2 position = turned ? Vector2{0.3f, -0.2f} : Vector2{};
  const float spin = turned ? 20.0f : 0.0f;
  const Vector2 scale = turned ? Vector2{1.5f, 0.8f} : Vector2{1.0f, 1.0f};
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    Platform p = MakePlatform("ground", 200, 120, position, false);
    p.object->transform().SetLocalEulerAngles({0.0f, 0.0f, spin});
    p.object->transform().SetLocalScale({scale.x, scale.y, 1.0f});
    // Only the centre is given in local units. The size and angle of a stamp are in world terms,
    // so they do not turn or scale with the sprite.
    const Vector2 center = p.object->transform().TransformPoint(c.localCenter);
    // Throws away the marks left from building the picture, so the later call reports the stamp's
    // changes alone.
    p.sprite->sprite()->texture->TakeDirty();
    p.sprite->Stamp(PaintMode::Cut, center, c.size, c.angle, c.shape);

    const float a = c.angle * DEG2RAD;
    // The stamp's own axes in the world. Projecting a point onto them undoes the stamp's rotation.
    const Vector2 ax{std::cos(a), std::sin(a)};
    const Vector2 ay{-std::sin(a), std::cos(a)};
    const float s = spin * DEG2RAD;
    int checked = 0, removed = 0, skipped = 0;
    // Starts as an inside-out box, so the first changed pixel sets all four sides. If none
    // changes, changedX1 stays -1 and marks the box as empty.
    int changedX0 = 1 << 20, changedX1 = -1, changedY0 = 1 << 20, changedY1 = -1;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 200; ++x) {
        // The pixel centre in the world, worked out here from the transform's own terms.
        const Vector2 local{(static_cast<float>(x) + 0.5f - 100.0f) / 100.0f * scale.x,
                            (static_cast<float>(y) + 0.5f - 60.0f) / 100.0f * scale.y};
        const Vector2 world = position + Vector2{std::cos(s) * local.x - std::sin(s) * local.y,
                                                 std::sin(s) * local.x + std::cos(s) * local.y};
        // Maps the stamp to 0..1 in both directions: with a width of 0.5, a point 0.25 to the
        // right of the centre gives 0.25 / 0.5 + 0.5 = 1, the right edge.
        const float u = Vector2::Dot(world - center, ax) / c.size.x + 0.5f;
        const float v = Vector2::Dot(world - center, ay) / c.size.y + 0.5f;
        bool expectRemoved = false;
        bool ambiguous = false;
        if (!c.shape) {
          expectRemoved = u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
          // Pixels this close to an edge may round either way. For a width of 0.5 units the band
          // is 0.0005 units, a twentieth of an unscaled pixel.
          ambiguous = std::fabs(u) < 1e-3f || std::fabs(u - 1.0f) < 1e-3f || std::fabs(v) < 1e-3f ||
                      std::fabs(v - 1.0f) < 1e-3f;
        } else {
          // The class of the four texels a bilinear sample mixes; mixed ones are a matter of rounding.
          const int tw = c.shape->width(), th = c.shape->height();
          // Texel centres lie at half positions, hence the shift by 0.5. In the next line v is
          // flipped because texture rows run from the top down.
          const float tx = u * static_cast<float>(tw) - 0.5f;
          const float ty = (1.0f - v) * static_cast<float>(th) - 0.5f;
          const int x0 = static_cast<int>(std::floor(tx));
          const int y0 = static_cast<int>(std::floor(ty));
          int opaque = 0;
          for (int k = 0; k < 4; ++k) {
            // Counts k from 0 to 3 through the 2 x 2 block: left and right of the first row, then
            // of the second.
            const int sx = x0 + k % 2, sy = y0 + k / 2;
            // Texels beyond the shape's border count as transparent, so samples that straddle the
            // border end up among the mixed ones.
            const bool inside = sx >= 0 && sy >= 0 && sx < tw && sy < th;
            if (inside && c.shape->Pixel(sx, sy)[3] >= 128) ++opaque;
          }
          expectRemoved = opaque == 4;
          ambiguous = opaque != 0 && opaque != 4;
        }
        const int alpha = p.sprite->AlphaAt(x, y);
        // Row 0 of the grid is at the bottom, row 0 of the texture at the top, hence 119 - y.
        const std::uint8_t* texel = p.sprite->sprite()->texture->Pixel(x, 119 - y);
        ASSERT_EQ(texel[3], alpha) << "the picture shows the grid at " << x << "," << y;
        ASSERT_EQ(texel[2], 90) << "colour untouched";
        // The picture started fully opaque, so any other alpha is a change. The box is kept in
        // texture rows to match the dirty rectangle.
        if (alpha != 255) {
          changedX0 = std::min(changedX0, x);
          changedX1 = std::max(changedX1, x);
          changedY0 = std::min(changedY0, 119 - y);
          changedY1 = std::max(changedY1, 119 - y);
        }
        if (ambiguous) {
          ++skipped;
          continue;
        }
        ++checked;
        removed += expectRemoved ? 1 : 0;
        ASSERT_EQ(p.sprite->IsSolid(x, y), !expectRemoved) << "pixel " << x << "," << y << " u=" << u << " v=" << v;
      }
    }
    // Keeps the test from passing by skipping: of 24000 pixels, fewer than about 1180 may be
    // ambiguous.
    EXPECT_LT(skipped, checked / 20 + 40) << "the comparison covers nearly every pixel";
    if (removed > 0) {
      EXPECT_GE(changedX1, 0) << "pixels the stamp removes count as changed";
    }
    const PixelRect dirty = p.sprite->sprite()->texture->TakeDirty();
    if (changedX1 >= 0) {
      // These four checks make the dirty rectangle cover the changed box, and the two on its size
      // forbid anything larger, so together they pin it exactly.
      EXPECT_LE(dirty.x, changedX0);
      EXPECT_LE(dirty.y, changedY0);
      EXPECT_GE(dirty.x + dirty.width, changedX1 + 1);
      EXPECT_GE(dirty.y + dirty.height, changedY1 + 1);
      // Only the changed area is marked (the whole texture only when the stamp covered it).
      EXPECT_LE(dirty.width, changedX1 - changedX0 + 1);
      EXPECT_LE(dirty.height, changedY1 - changedY0 + 1);
    } else {
      // A stamp that changes nothing, such as the one beside the sprite, must not mark the texture
      // at all.
      EXPECT_TRUE(dirty.empty());
    }
    // Recounts from the grid, to catch a reported count that has drifted from the pixels.
    int solid = 0;
    for (int y = 0; y < 120; ++y) {
      for (int x = 0; x < 200; ++x) solid += p.sprite->IsSolid(x, y) ? 1 : 0;
    }
    EXPECT_EQ(p.sprite->solidPixelCount(), solid);
  }
}

INSTANTIATE_TEST_SUITE_P(Destructible, StampRemovesExactlyThePixelsUnderTheShape, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TurnedAndScaledSprite" : "PlainSprite"; });

TEST(Destructible, HealBringsBackWhatACutRemoved) {
  PhysicsFixture f;
  Platform p = MakePlatform("ground", 200, 100, {}, false);
  const int whole = p.sprite->solidPixelCount();
  p.sprite->Stamp(PaintMode::Cut, {0.0f, 0.0f}, {0.6f, 0.6f}, 0.0f, DestructibleShapes::SoftCircle());
  ASSERT_LT(p.sprite->solidPixelCount(), whole);
  // A plain square slightly larger than the circle, so the circle's faded rim is healed as well.
  p.sprite->Stamp(PaintMode::Heal, {0.0f, 0.0f}, {0.7f, 0.7f}, 0.0f, nullptr);
  EXPECT_EQ(p.sprite->solidPixelCount(), whole);
  EXPECT_EQ(p.sprite->sprite()->texture->Pixel(100, 50)[3], 255);
}

TEST(Destructible, StampAllReachesOnlySpritesOnLayersInTheMask) {
  PhysicsFixture f;
  Platform a = MakePlatform("a", 100, 100, {}, false);
  Platform b = MakePlatform("b", 100, 100, {}, false);
  a.object->SetLayer(8);
  b.object->SetLayer(9);
  const int whole = a.sprite->solidPixelCount();
  // Both sprites lie in the same place, so the layer mask alone keeps b whole. The result is the
  // number of sprites reached.
  EXPECT_EQ(
      DestructibleSprite::StampAll(PaintMode::Cut, {0.0f, 0.0f}, {0.3f, 0.3f}, 0.0f, nullptr, Color::white(), 1 << 8),
      1);
  EXPECT_LT(a.sprite->solidPixelCount(), whole);
  EXPECT_EQ(b.sprite->solidPixelCount(), whole);
  // No mask is given, so both layers are reached; the stamp below is far from both sprites and
  // reaches none.
  EXPECT_EQ(DestructibleSprite::SliceAll(PaintMode::Cut, {-1.0f, 0.0f}, {1.0f, 0.0f}, 0.1f, nullptr), 2);
  EXPECT_EQ(DestructibleSprite::StampAll(PaintMode::Cut, {5.0f, 5.0f}, {0.3f, 0.3f}, 0.0f, nullptr), 0);
}

// Every change a blast makes is heard in the order of the scene's hierarchy, not in the order the sprites were last
// switched on: each carved sprite rebuilds its shapes, and the order of those rebuilds decides the order of the
// contacts after them, so a level whose platform was hidden and shown again by an earlier level plays as a fresh one.
TEST(Destructible, StampAllCarvesInTheHierarchysOrderWhateverWasSwitchedOnLast) {
  // Two of these share one list, so the names land in it in the order the sprites were carved.
  struct Heard final : DestructibleObserver {
    explicit Heard(std::vector<std::string>& order) : order(order) {}
    void OnChunksChanged(DestructibleSprite& sprite, std::span<const int>) override {
      order.push_back(sprite.gameObject().name());
    }
    void OnRebuilt(DestructibleSprite&) override {}
    void OnSpriteDestroyed(DestructibleSprite&) override {}
    std::vector<std::string>& order;
  };
  PhysicsFixture f;
  Platform first = MakePlatform("first", 100, 100, {}, false);
  Platform second = MakePlatform("second", 100, 100, {}, false);
  // Hidden and shown again, as a pooled platform is between levels: it is the last switched on.
  first.object->SetActive(false);
  first.object->SetActive(true);
  std::vector<std::string> order;
  Heard heardFirst(order);
  Heard heardSecond(order);
  first.sprite->AddObserver(heardFirst);
  second.sprite->AddObserver(heardSecond);
  EXPECT_EQ(DestructibleSprite::StampAll(PaintMode::Cut, {0.0f, 0.0f}, {0.3f, 0.3f}, 0.0f, nullptr), 2);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  // The observers are locals declared after the fixture and die before it. A sprite that still
  // knew them could call into a dead object while the scene is taken down.
  first.sprite->RemoveObserver(heardFirst);
  second.sprite->RemoveObserver(heardSecond);
}

// ---- colliders ----

TEST(Destructible, ABallInACraterRestsLowerThanOneOnFlatGround) {
  PhysicsFixture f;
  // 4 x 2 units centred on y = -1, which puts the top at y = 0. Without a body the collider
  // follows the outline instead of filling it with polygons.
  Platform ground = MakePlatform("ground", 400, 200, {0.0f, -1.0f}, false);
  ASSERT_FALSE(ground.collider->makesPolygons());
  // A circle 1 unit wide centred on the surface, so the crater is at most 0.5 deep.
  DestructibleSprite::StampAll(PaintMode::Cut, {1.0f, 0.0f}, {1.0f, 1.0f}, 0.0f, DestructibleShapes::SoftCircle());
  SceneObject* flat = MakeBall({-1.0f, 1.0f}, 0.1f, "flat");
  SceneObject* crater = MakeBall({1.0f, 1.0f}, 0.1f, "crater");
  f.Steps(150);
  // A ball of radius 0.1 resting on y = 0 has its centre at 0.1.
  EXPECT_NEAR(flat->transform().position().y, 0.1f, 0.02f) << "the outline follows the picture's top";
  EXPECT_LT(crater->transform().position().y, flat->transform().position().y - 0.3f);
  EXPECT_GT(crater->transform().position().y, -0.5f) << "held by the crater's floor";
}

TEST(Destructible, BodiesSlideAcrossChunkBordersWithoutCatchingOrNewContacts) {
  PhysicsFixture f;
  MakePlatform("ground", 600, 100, {0.0f, -0.5f}, false);
  SceneObject* puck = SceneObject::Create("puck");
  // Half the box's height above the surface, so it starts out touching the ground instead of
  // dropping onto it.
  puck->transform().SetPosition({-2.5f, 0.1f, 0.0f});
  auto* rb = puck->AddComponent<Rigidbody2D>();
  // With no rotation and no friction, a loss of speed can only come from catching on the ground.
  rb->SetFreezeRotation(true);
  auto* box = puck->AddComponent<BoxCollider2D>(Vector2{0.2f, 0.2f});
  box->SetFriction(0.0f);
  rb->SetVelocity({4.0f, 0.0f});
  auto* log = puck->AddComponent<ContactLog>();
  float lowest = 1.0f, highest = -1.0f;
  for (int i = 0; i < 60; ++i) {
    f.Steps(1);
    // The first few steps are left out while the box settles.
    if (i > 5) {
      lowest = std::min(lowest, puck->transform().position().y);
      highest = std::max(highest, puck->transform().position().y);
    }
  }
  // From -2.5 to 1.5 is 4 units, more than six chunk widths.
  EXPECT_GT(puck->transform().position().x, 1.5f) << "crossed several 0.64-unit chunks";
  EXPECT_NEAR(rb->velocity().x, 4.0f, 0.05f) << "nothing caught the box at a seam";
  EXPECT_LT(highest - lowest, 0.01f);
  // The one entry is the first touch. If moving onto the next chunk counted as a new contact,
  // there would be more.
  EXPECT_EQ(log->collisions.size(), 1u);
}

TEST(Destructible, ClearThenRebuildRestoresTheWholeShapeAndItsCollider) {
  PhysicsFixture f;
  Platform ground = MakePlatform("ground", 300, 100, {0.0f, -0.5f}, false);
  const int whole = ground.sprite->solidPixelCount();
  const float top = SurfaceAt(0.4f);
  ASSERT_NEAR(top, 0.0f, 0.02f);
  ground.sprite->Stamp(PaintMode::Cut, {0.4f, 0.0f}, {0.6f, 0.6f}, 0.0f, DestructibleShapes::JaggedBlast());
  // A thin cut along the full length below the surface, so that the damage spans many chunks.
  ground.sprite->Slice(PaintMode::Cut, {-1.5f, -0.2f}, {1.5f, -0.3f}, 0.05f, nullptr);
  ASSERT_LT(SurfaceAt(0.4f), top - 0.1f);

  ground.sprite->Clear();
  EXPECT_EQ(ground.sprite->solidPixelCount(), whole);
  // No physics step comes between Clear and this raycast: the collider has to be up to date at
  // once.
  EXPECT_NEAR(SurfaceAt(0.4f), top, 1e-3f);
  ground.sprite->Stamp(PaintMode::Cut, {0.4f, 0.0f}, {0.6f, 0.6f}, 0.0f, nullptr);
  // Rebuild has to undo a fresh cut just as Clear did.
  ground.sprite->Rebuild();
  EXPECT_EQ(ground.sprite->solidPixelCount(), whole);
  EXPECT_NEAR(SurfaceAt(0.4f), top, 1e-3f);
  EXPECT_EQ(ground.sprite->sprite()->texture->Pixel(140, 10)[3], 255);
}

TEST(Destructible, ADisabledColliderLetsBodiesThrough) {
  PhysicsFixture f;
  Platform ground = MakePlatform("ground", 400, 100, {0.0f, -0.5f}, false);
  ground.collider->SetEnabled(false);
  SceneObject* ball = MakeBall({0.0f, 0.5f}, 0.1f);
  f.Steps(60);
  // The ground reaches from -1 to 0, so the ball has passed through its whole thickness.
  EXPECT_LT(ball->transform().position().y, -1.0f);
  ground.collider->SetEnabled(true);
  EXPECT_NEAR(SurfaceAt(0.0f), 0.0f, 0.02f);
}

// A carved ground is outlined by chains, which have no inside; a query from deep within the dirt must still find
// it, and one from a hole cut into it must not.
TEST(Destructible, OverlapQueriesFindTheGroundFromWithinItsSolidPixels) {
  PhysicsFixture f;
  // 4 x 1 units, from -2 to 2 across and -1 to 0 up.
  Platform ground = MakePlatform("ground", 400, 100, {0.0f, -0.5f}, false);
  // The hole spans 0.7 to 1.3 across and -0.8 to -0.2 up, so the probe of radius 0.1 in its middle
  // stays 0.2 clear of the dirt.
  ground.sprite->Stamp(PaintMode::Cut, {1.0f, -0.5f}, {0.6f, 0.6f}, 0.0f, nullptr);
  struct Probe {
    const char* where;
    Vector2 point;
    bool found;
  };
  for (const Probe& probe :
       {Probe{"deep in the dirt", {-1.0f, -0.5f}, true}, Probe{"inside the hole", {1.0f, -0.5f}, false},
        Probe{"in the air above", {-1.0f, 0.5f}, false}, Probe{"beside the ground", {2.5f, -0.5f}, false}}) {
    SCOPED_TRACE(probe.where);
    // Has room for a single result, so the count can be no more than 1 however many shapes the
    // circle touches.
    std::array<Collider2D*, 1> found{};
    const int count = Physics2D::OverlapCircleNonAlloc(probe.point, 0.1f, found);
    EXPECT_EQ(count, probe.found ? 1 : 0);
    if (probe.found && count == 1) {
      EXPECT_EQ(found[0], ground.collider);
    }
  }
  ground.collider->SetEnabled(false);
  std::array<Collider2D*, 1> found{};
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({-1.0f, -0.5f}, 0.1f, found), 0) << "a switched-off collider";
}

TEST(Destructible, OptimiseHalvesTheGridAndKeepsPictureAndColliderInPlace) {
  PhysicsFixture f;
  // The odd width makes the halving round up: 201 columns become 101, while 120 rows become
  // exactly 60.
  Platform ground = MakePlatform("ground", 201, 120, {0.0f, -0.6f}, false);
  ground.sprite->Stamp(PaintMode::Cut, {0.5f, 0.0f}, {0.4f, 0.4f}, 0.0f, nullptr);
  const Vector2 size = ground.sprite->sprite()->size();
  const float crater = SurfaceAt(0.5f);
  const float flat = SurfaceAt(-0.5f);
  ground.sprite->Optimise();

  EXPECT_EQ(ground.sprite->width(), 101);
  EXPECT_EQ(ground.sprite->height(), 60);
  const Sprite& picture = *ground.sprite->sprite();
  EXPECT_EQ(picture.texture->width(), 101);
  // 101 cells of two pixels cover 202, so the picture grows from 2.01 to 2.02 units.
  EXPECT_NEAR(picture.size().x, size.x, 0.011f) << "one half pixel of padding at most";
  EXPECT_NEAR(picture.size().y, size.y, 1e-4f);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 101; ++x) ASSERT_EQ(picture.texture->Pixel(x, 59 - y)[3], ground.sprite->AlphaAt(x, y));
  }
  // One cell is now 0.02 units, and the surface may move by that much.
  EXPECT_NEAR(SurfaceAt(0.5f), crater, 0.021f);
  EXPECT_NEAR(SurfaceAt(-0.5f), flat, 0.021f);
  // The picture's left edge stays where it was.
  EXPECT_NEAR(ground.sprite->LatticeToWorld({0.0f, 0.0f}).x, -1.005f, 1e-3f);
}

TEST(Destructible, TrimCutsTheDataToItsUsedAreaInPlace) {
  PhysicsFixture f;
  Platform ground = MakePlatform("ground", 200, 100, {0.0f, 0.0f}, false);
  // Covers x from 0 to 1.2 and more than the full height, which clears the right half and leaves
  // 100 columns.
  ground.sprite->Stamp(PaintMode::Cut, {0.6f, 0.0f}, {1.2f, 2.0f}, 0.0f, nullptr);
  const Vector2 corner = ground.sprite->LatticeToWorld({0.0f, 0.0f});
  ground.sprite->Trim();
  EXPECT_EQ(ground.sprite->width(), 100);
  EXPECT_EQ(ground.sprite->height(), 100);
  EXPECT_EQ(ground.sprite->sprite()->texture->width(), 100);
  // The lattice now has another middle, yet its origin must stay at the same place in the world.
  EXPECT_NEAR(ground.sprite->LatticeToWorld({0.0f, 0.0f}).x, corner.x, 1e-4f);
  EXPECT_NEAR(ground.sprite->LatticeToWorld({0.0f, 0.0f}).y, corner.y, 1e-4f);
  EXPECT_NEAR(SurfaceAt(-0.5f), 0.5f, 0.02f);
  EXPECT_LT(SurfaceAt(0.5f), -1e8f) << "nothing left on the right";
}

// ---- splitting ----

Platform MakePlank(int minPixels) {
  // 3 x 0.4 units. Islands with fewer than minPixels pixels are dropped instead of becoming
  // objects.
  Platform plank = MakePlatform("plank", 300, 40, {0.0f, 2.0f}, true);
  plank.sprite->SetSplitting(true, minPixels);
  // Without gravity the velocity stays as set, so the pieces' speeds can be compared with it
  // later.
  plank.body->SetGravityScale(0.0f);
  plank.body->SetVelocity({1.0f, 0.5f});
  plank.object->AddComponent<Tagged>()->value = 42;
  return plank;
}

TEST(Destructible, APlankCutThroughItsMiddleSplitsIntoTwoPiecesTheSecondACopy) {
  PhysicsFixture f;
  Platform plank = MakePlank(50);
  std::vector<std::shared_ptr<Sprite>> announced;
  plank.sprite->SetSpriteCreatedHandler([&announced](DestructibleSprite& d) { announced.push_back(d.sprite()); });
  // Setting the handler reports the picture that already exists, so one entry is there before any
  // cut.
  ASSERT_EQ(announced.size(), 1u);
  f.Steps(1);
  const float wholeMass = plank.body->mass();
  ASSERT_NEAR(wholeMass, 1.2f, 1e-3f) << "3 x 0.4 units of density 1";

  // Read after the step, because the plank has moved by then and the slice must still pass through
  // its middle.
  const Vector2 at = plank.object->transform().position();
  // The cut reaches 0.0475 to each side of the middle. Pixel centres at 0.005 to 0.045 fall inside
  // and the one at 0.055 does not, so five columns go on each side and 145 remain.
  plank.sprite->Slice(PaintMode::Cut, at + Vector2{0.0f, 0.5f}, at + Vector2{0.0f, -0.5f}, 0.095f, nullptr);

  // The pieces are looked for without another step, because the slice itself does the splitting.
  // The copy keeps the name "plank".
  std::vector<SceneObject*> pieces;
  f.engine.ForEachObject([&](SceneObject& o) {
    if (o.name() == "plank") pieces.push_back(&o);
  });
  ASSERT_EQ(pieces.size(), 2u);
  // The order in which the scene lists the two is not relied on.
  SceneObject* copy = pieces[0] == plank.object ? pieces[1] : pieces[0];
  EXPECT_NE(copy->GetInstanceID(), plank.object->GetInstanceID());
  ASSERT_NE(copy->GetComponent<Tagged>(), nullptr);
  EXPECT_EQ(copy->GetComponent<Tagged>()->value, 42);
  EXPECT_NE(copy->GetComponent<Tagged>()->GetInstanceID(), plank.object->GetComponent<Tagged>()->GetInstanceID());

  auto* copySprite = copy->GetComponent<DestructibleSprite>();
  const int left = plank.sprite->solidPixelCount();
  const int right = copySprite->solidPixelCount();
  EXPECT_EQ(left, 145 * 40);
  EXPECT_EQ(right, 145 * 40);
  // Both pieces keep the full 300 x 40 grid, so the same coordinates mean the same place in each,
  // and a pixel is solid in at most one of them.
  EXPECT_FALSE(plank.sprite->IsSolid(200, 20)) << "the copy's island left the original";
  EXPECT_FALSE(copySprite->IsSolid(100, 20));
  EXPECT_TRUE(copySprite->IsSolid(200, 20));
  // The handler went along with the copy, just as the Tagged value did.
  ASSERT_EQ(announced.size(), 2u) << "the copy announced its own picture";
  EXPECT_EQ(announced[1], copySprite->sprite());
  EXPECT_NE(copySprite->sprite(), plank.sprite->sprite());
  EXPECT_NE(copySprite->sprite()->texture, plank.sprite->sprite()->texture);
  EXPECT_EQ(plank.sprite->sprite()->texture->Pixel(200, 20)[3], 0);
  EXPECT_EQ(copySprite->sprite()->texture->Pixel(200, 20)[3], 255);

  auto* copyBody = copy->GetComponent<Rigidbody2D>();
  // The copy stands at the original's position, although its pixels lie to the right of it; the
  // shapes carry the offset.
  EXPECT_EQ(copy->transform().position(), plank.object->transform().position());
  EXPECT_NEAR(copyBody->velocity().x, 1.0f, 1e-4f);
  EXPECT_NEAR(copyBody->velocity().y, 0.5f, 1e-4f);
  EXPECT_TRUE(copy->GetComponent<DestructibleCollider>()->makesPolygons());
  // 10 of 300 columns are gone, leaving 1.2 * 290 / 300 = 1.16 for the two together.
  EXPECT_NEAR(plank.body->mass() + copyBody->mass(), wholeMass * 290.0f / 300.0f, 0.01f);
  // The halves cover columns 0 to 145 and 155 to 300, with middles at 72.5 and 227.5: 155 pixels,
  // or 1.55 units, apart.
  EXPECT_NEAR(copyBody->worldCenterOfMass().x - plank.body->worldCenterOfMass().x, 1.55f, 0.02f);

  f.Steps(20);
  EXPECT_NEAR(copyBody->velocity().x, 1.0f, 1e-3f) << "the pieces do not push each other apart";
}

TEST(Destructible, IslandsBelowTheMinimumVanish) {
  PhysicsFixture f;
  Platform plank = MakePlank(500);
  const int whole = plank.sprite->solidPixelCount();
  // A cut across the top-right corner leaves a chip of about 15 x 15 pixels.
  const Vector2 corner = plank.sprite->LatticeToWorld({300.0f, 40.0f});
  // The line crosses the top and the right edge 0.2 units, or 20 pixels, from the corner. The chip
  // left beyond it is smaller than the 500 pixels MakePlank was given.
  plank.sprite->Slice(PaintMode::Cut, corner + Vector2{-0.3f, 0.1f}, corner + Vector2{0.1f, -0.3f}, 0.03f, nullptr);
  int planks = 0;
  f.engine.ForEachObject([&](SceneObject& o) { planks += o.name() == "plank" ? 1 : 0; });
  EXPECT_EQ(planks, 1);
  EXPECT_FALSE(plank.sprite->IsSolid(299, 39)) << "the chip is gone";
  // The loss is the cut and the chip together. Losing the main piece of nearly 12000 pixels would
  // break this bound, and a cut that missed would break the next.
  EXPECT_GT(plank.sprite->solidPixelCount(), whole - 600);
  EXPECT_LT(plank.sprite->solidPixelCount(), whole - 100);
}

TEST(Destructible, PiecesOfASplitPlankFallAndRestOnCarvedGround) {
  PhysicsFixture f;
  Platform ground = MakePlatform("ground", 800, 100, {0.0f, -0.5f}, false);
  // The crater spans x from 2 to 3, outside the plank's -1.5 to 1.5.
  ground.sprite->Stamp(PaintMode::Cut, {2.5f, 0.0f}, {1.0f, 1.0f}, 0.0f, DestructibleShapes::SoftCircle());
  Platform plank = MakePlatform("plank", 300, 40, {0.0f, 1.0f}, true);
  plank.sprite->SetSplitting(true, 50);
  // Cut before any step, so the plank splits in the air and the halves fall as two bodies.
  plank.sprite->Slice(PaintMode::Cut, {0.0f, 2.0f}, {0.0f, 0.0f}, 0.095f, nullptr);
  std::vector<SceneObject*> pieces;
  f.engine.ForEachObject([&](SceneObject& o) {
    if (o.name() == "plank") pieces.push_back(&o);
  });
  ASSERT_EQ(pieces.size(), 2u);
  f.Steps(200);
  for (SceneObject* piece : pieces) {
    auto* body = piece->GetComponent<Rigidbody2D>();
    // Each half has 145 x 40 pixels, 1.45 x 0.4 = 0.58 units of area at density 1.
    EXPECT_NEAR(body->mass(), 0.58f, 0.01f) << "automatic mass: the piece's own pixels";
    // Resting on the flat top (y = 0): the piece's centre 0.2 above it.
    EXPECT_NEAR(body->worldCenterOfMass().y, 0.2f, 0.03f);
    EXPECT_LT(body->velocity().Magnitude(), 0.05f);
  }
}

TEST(Destructible, TheColliderFollowsItsBodysType) {
  PhysicsFixture f;
  Platform plank = MakePlatform("plank", 300, 40, {0.0f, 0.0f}, true);
  ASSERT_TRUE(plank.collider->makesPolygons());
  EXPECT_NEAR(plank.body->mass(), 1.2f, 1e-3f);
  // Changing the type swaps the shapes at once, as no step is taken before the checks. Chains
  // enclose no area, so the polygons must be back before the mass can be 1.2 again.
  plank.body->SetBodyType(RigidbodyType2D::Static);
  EXPECT_FALSE(plank.collider->makesPolygons()) << "chains along the outline";
  EXPECT_NEAR(SurfaceAt(0.0f), 0.2f, 0.02f);
  plank.body->SetBodyType(RigidbodyType2D::Dynamic);
  EXPECT_TRUE(plank.collider->makesPolygons());
  EXPECT_NEAR(plank.body->mass(), 1.2f, 1e-3f);
}

TEST(Destructible, ACopyOfATemplateBuildsItsOwnPictureAndAnnouncesIt) {
  PhysicsFixture f;
  SceneObject* wood = SceneObject::CreateTemplate("wood");
  wood->AddComponent<Rigidbody2D>()->SetUseAutoMass(true);
  auto* templateSprite = wood->AddComponent<DestructibleSprite>(Picture(200, 40));
  wood->AddComponent<DestructibleCollider>();
  int announced = 0;
  std::shared_ptr<Sprite> shown;
  // Set on the template, yet called for the copies: each copy takes the handler along and passes
  // itself as d.
  templateSprite->SetSpriteCreatedHandler([&](DestructibleSprite& d) {
    ++announced;
    shown = d.sprite();
  });
  EXPECT_EQ(templateSprite->sprite(), nullptr) << "a template never builds";

  SceneObject* a = Instantiate(*wood);
  SceneObject* b = Instantiate(*wood);
  auto* spriteA = a->GetComponent<DestructibleSprite>();
  auto* spriteB = b->GetComponent<DestructibleSprite>();
  EXPECT_EQ(announced, 2);
  // The handler keeps the latest picture, and b was made last.
  EXPECT_EQ(shown, spriteB->sprite());
  ASSERT_NE(spriteA->sprite(), nullptr);
  EXPECT_NE(spriteA->sprite()->texture, spriteB->sprite()->texture);
  // The template's shape is the source that copies build from. A copy drawing into it would damage
  // those made later.
  EXPECT_NE(spriteA->sprite()->texture, templateSprite->shape()->texture) << "the shape is never written";
  EXPECT_GT(a->GetComponent<DestructibleCollider>()->shapeCount(), 0);
  // 200 x 40 pixels are 2 x 0.4 units, hence 0.8.
  EXPECT_NEAR(a->GetComponent<Rigidbody2D>()->mass(), 0.8f, 1e-3f);
}

TEST(Destructible, AnInstantiatedCopyCarvesOnItsOwn) {
  PhysicsFixture f;
  Platform ground = MakePlatform("ground", 200, 100, {}, false);
  // Copied from a live object that already has a picture, unlike the template above, so sharing
  // that picture would be the easy mistake.
  SceneObject* copy = Instantiate(*ground.object);
  auto* copySprite = copy->GetComponent<DestructibleSprite>();
  ASSERT_NE(copySprite->sprite(), ground.sprite->sprite());
  copySprite->Stamp(PaintMode::Cut, {0.0f, 0.0f}, {0.5f, 0.5f}, 0.0f, nullptr);
  EXPECT_LT(copySprite->solidPixelCount(), ground.sprite->solidPixelCount());
  // The middle of the picture, which the same cut removes from the copy lying in the same place.
  EXPECT_EQ(ground.sprite->sprite()->texture->Pixel(100, 50)[3], 255);
}

}  // namespace
}  // namespace game
