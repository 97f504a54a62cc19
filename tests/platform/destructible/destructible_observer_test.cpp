/*
 * Checks how a destructible sprite tells its observers about changes, and how the collider uses
 * those notices to keep its shapes in step. Spy records the notices and can act inside one. Stamps
 * name the chunks in or near which solidity changed, whole-sprite operations give one rebuild
 * notice, and destruction is told once. The later tests watch the collider through observer
 * counts, shape counts and a ray cast down on the surface. A spy is declared before the physics
 * fixture, so that it outlives the sprite that refers to it.
 */
#include "platform/destructible/destructible_observer.h"

#include "platform/destructible/destructible_collider.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/physics2d.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::PhysicsFixture;

// Fills the alpha byte of each pixel, so the whole rectangle is solid. At 100 pixels per unit with
// a centred pivot, the 192 pixel high ground has its top at y = 0.96.
std::shared_ptr<Sprite> OpaquePicture(int width, int height) {
  auto texture = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) texture->Pixel(x, y)[3] = 255;
  }
  return Sprite::FromTexture(texture, 100.0f, {0.5f, 0.5f}, "picture");
}

// Records what a sprite tells; ACTION runs inside each change notice.
class Spy final : public DestructibleObserver {
 public:
  void OnChunksChanged(DestructibleSprite& /*sprite*/, std::span<const int> chunks) override {
    // Copied before the action runs: the span owns nothing, and the action may take this observer
    // off the list.
    changes.emplace_back(chunks.begin(), chunks.end());
    if (action) action();
  }
  void OnRebuilt(DestructibleSprite& /*sprite*/) override { ++rebuilt; }
  void OnSpriteDestroyed(DestructibleSprite& /*sprite*/) override { ++destroyed; }

  std::vector<std::vector<int>> changes;
  int rebuilt = 0;
  int destroyed = 0;
  std::function<void()> action;
};

// A ground of 5 x 3 chunks of 64 pixels (320 x 192), centred on the origin.
constexpr int GROUND_W = 320;
constexpr int GROUND_H = 192;

struct Ground {
  SceneObject* object;
  DestructibleSprite* sprite;
};

Ground MakeGround(const std::string& name = "ground") {
  SceneObject* o = SceneObject::Create(name);
  auto* sprite = o->AddComponent<DestructibleSprite>(OpaquePicture(GROUND_W, GROUND_H));
  return {o, sprite};
}

// Cuts a square of SIDE pixels centred on lattice point (X, Y), with strength ALPHA.
void CutSquare(DestructibleSprite& sprite, float x, float y, float side, float alpha = 1.0f,
               PaintMode mode = PaintMode::Cut) {
  sprite.Stamp(mode, sprite.LatticeToWorld({x, y}), {side / 100.0f, side / 100.0f}, 0.0f, nullptr,
               Color{1.0f, 1.0f, 1.0f, alpha});
}

// ---- which chunks a change names ----

struct ChunkCase {
  const char* name;
  // A point of the pixel lattice and a side in pixels. Chunk 6 is row 1, column 1, and covers 64
  // to 128 on both axes, so a square of 20 around 96, 96 spans 86 to 106 and stays well inside.
  float x, y, side, alpha;
  PaintMode mode;
  std::vector<int> chunks;  // row-major, 5 columns
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class ChunkNotices : public ::testing::TestWithParam<ChunkCase> {};

// The chunks are checked twice: against the table, and against the chunks
// within the margin of every pixel whose solidity flipped, so that the table
// itself cannot drift from what the stamp did.
TEST_P(ChunkNotices, NameExactlyTheChunksWhoseSolidCellsChanged) {
  const ChunkCase& c = GetParam();
  Spy spy;  // outlives the sprite, whatever the test's end
  PhysicsFixture f;
  Ground ground = MakeGround();
  ground.sprite->AddObserver(spy);
  std::vector<bool> before;
  for (int y = 0; y < GROUND_H; ++y) {
    for (int x = 0; x < GROUND_W; ++x) before.push_back(ground.sprite->IsSolid(x, y));
  }

  CutSquare(*ground.sprite, c.x, c.y, c.side, c.alpha, c.mode);

  std::set<int> flippedNear;
  for (int y = 0; y < GROUND_H; ++y) {
    for (int x = 0; x < GROUND_W; ++x) {
      const auto cell = static_cast<std::size_t>(y) * static_cast<std::size_t>(GROUND_W) + static_cast<std::size_t>(x);
      if (ground.sprite->IsSolid(x, y) == before[cell]) continue;
      for (int chunk = 0; chunk < ground.sprite->chunkCount(); ++chunk) {
        const CellBox box = ground.sprite->ChunkBox(chunk);
        // A chunk is concerned when the flipped pixel lies in its box widened by the margin on all
        // four sides, so one pixel near a corner can name four chunks. The upper ends are
        // exclusive.
        if (x >= box.x0 - DESTRUCTIBLE_CHUNK_MARGIN && x < box.x1 + DESTRUCTIBLE_CHUNK_MARGIN &&
            y >= box.y0 - DESTRUCTIBLE_CHUNK_MARGIN && y < box.y1 + DESTRUCTIBLE_CHUNK_MARGIN) {
          flippedNear.insert(chunk);
        }
      }
    }
  }
  // The set yields its chunks in ascending order, so the table and the notices must list them that
  // way too.
  EXPECT_EQ(std::vector<int>(flippedNear.begin(), flippedNear.end()), c.chunks) << "the table matches the pixels";
  if (c.chunks.empty()) {
    EXPECT_TRUE(spy.changes.empty()) << "no notice when no solid cell changed";
  } else {
    ASSERT_EQ(spy.changes.size(), 1u) << "one notice per stamp";
    EXPECT_EQ(spy.changes[0], c.chunks);
  }
  EXPECT_EQ(spy.rebuilt, 0);
}

// The margin cases bracket a border at 128. A square of 8 around 136 begins at 132 and still names
// chunk 6; one of 10 around 143 begins at 138 and does not. The last three cases expect no notice,
// as they miss the sprite, leave enough alpha to stay solid, or heal what is intact.
INSTANTIATE_TEST_SUITE_P(
    Destructible, ChunkNotices,
    ::testing::Values(ChunkCase{"InsideOneChunk", 96, 96, 20, 1.0f, PaintMode::Cut, {6}},
                      ChunkCase{"AcrossAColumnBorder", 128, 96, 20, 1.0f, PaintMode::Cut, {6, 7}},
                      ChunkCase{"OnACornerOfFourChunks", 128, 128, 20, 1.0f, PaintMode::Cut, {6, 7, 11, 12}},
                      ChunkCase{"WithinTheMarginOfABorder", 136, 96, 8, 1.0f, PaintMode::Cut, {6, 7}},
                      ChunkCase{"JustBeyondTheMargin", 143, 96, 10, 1.0f, PaintMode::Cut, {7}},
                      ChunkCase{"WithinTheMarginLeftOfABorder", 122, 96, 6, 1.0f, PaintMode::Cut, {6, 7}},
                      ChunkCase{"WithinTheMarginBelowABorder", 96, 122, 6, 1.0f, PaintMode::Cut, {6, 11}},
                      ChunkCase{"OnTheSpritesCorner", 0, 0, 20, 1.0f, PaintMode::Cut, {0}},
                      ChunkCase{"BesideTheSprite", -40, 96, 20, 1.0f, PaintMode::Cut, {}},
                      ChunkCase{"SoftAlphaThatStaysSolid", 96, 96, 20, 0.3f, PaintMode::Cut, {}},
                      ChunkCase{"HealOnAnIntactSprite", 96, 96, 20, 1.0f, PaintMode::Heal, {}}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return std::string(info.param.name); });

TEST(DestructibleObserver, WholeChangesAreToldAsOneRebuildWithoutChunks) {
  const std::vector<std::pair<const char*, std::function<void(DestructibleSprite&)>>> operations = {
      {"clear", [](DestructibleSprite& s) { s.Clear(); }},
      {"rebuild", [](DestructibleSprite& s) { s.Rebuild(); }},
      {"trim", [](DestructibleSprite& s) { s.Trim(); }},
      {"optimise", [](DestructibleSprite& s) { s.Optimise(); }},
      {"chunk size", [](DestructibleSprite& s) { s.SetChunkSize(128); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    Spy spy;
    PhysicsFixture f;
    Ground ground = MakeGround();
    // Trim needs something to cut away.
    ground.sprite->Stamp(PaintMode::Cut, ground.sprite->LatticeToWorld({300.0f, 96.0f}), {0.5f, 3.0f}, 0.0f, nullptr);
    // Added after the stamp, whose own notice would otherwise be recorded. That stamp clears
    // lattice x from 275 past the right edge at 320 over the full height, leaving Trim an empty
    // strip.
    ground.sprite->AddObserver(spy);
    operation(*ground.sprite);
    EXPECT_EQ(spy.rebuilt, 1);
    EXPECT_TRUE(spy.changes.empty());
  }
}

TEST(DestructibleObserver, ObserversMayBeAddedAndRemovedWhileBeingTold) {
  Spy first, second, late;
  PhysicsFixture f;
  Ground ground = MakeGround();
  ground.sprite->AddObserver(first);
  ground.sprite->AddObserver(first);
  ground.sprite->AddObserver(second);
  EXPECT_EQ(ground.sprite->observerCount(), 2) << "added twice, told once";
  // The first removes itself and the one after it, and adds a late one.
  first.action = [&] {
    // Both removals happen while the sprite is going through its observers: the second must be
    // skipped, as its turn has not come yet, and the newcomer must wait for the next change.
    ground.sprite->RemoveObserver(first);
    ground.sprite->RemoveObserver(second);
    ground.sprite->AddObserver(late);
  };
  CutSquare(*ground.sprite, 96, 96, 20);
  EXPECT_EQ(first.changes.size(), 1u);
  EXPECT_TRUE(second.changes.empty()) << "removed before its turn";
  EXPECT_TRUE(late.changes.empty()) << "added during the notice: told from the next change on";
  EXPECT_EQ(ground.sprite->observerCount(), 1);

  CutSquare(*ground.sprite, 32, 32, 20);
  EXPECT_EQ(first.changes.size(), 1u);
  ASSERT_EQ(late.changes.size(), 1u);
  EXPECT_EQ(late.changes[0], std::vector<int>{0});
}

TEST(DestructibleObserver, ASpriteThatGoesTellsItsObserversOnce) {
  Spy spy;
  PhysicsFixture f;
  Ground ground = MakeGround();
  ground.sprite->AddObserver(spy);
  DestroyImmediate(ground.object);
  // One frame more, to show that later work does not tell the spy a second time.
  f.Frames(1);
  EXPECT_EQ(spy.destroyed, 1);
}

// ---- the collider as an observer ----

float SurfaceAt(float x) {
  // Casts down from y = 50 and gives the height of the first hit. A miss gives -1e9, far below any
  // surface here, so a result under -1e8 means that nothing was there.
  const RaycastHit2D hit = Physics2D::Raycast({x, 50.0f}, {0.0f, -1.0f});
  return hit ? hit.point.y : -1e9f;
}

TEST(DestructibleObserver, AColliderFollowsItsSpriteOnlyWhileItIsEnabledAndAlive) {
  PhysicsFixture f;
  Ground ground = MakeGround();
  auto* collider = ground.object->AddComponent<DestructibleCollider>();
  EXPECT_EQ(collider->sprite(), ground.sprite);
  EXPECT_EQ(ground.sprite->observerCount(), 1);
  const float top = SurfaceAt(0.0f);
  ASSERT_NEAR(top, 0.96f, 0.02f);

  collider->SetEnabled(false);
  EXPECT_EQ(ground.sprite->observerCount(), 0);
  // The disabled collider hears nothing of this cut. Lattice x 160 is world x 0, and half of the
  // 1.0 high square lies above the sprite, hence the depth.
  CutSquare(*ground.sprite, 160, 192, 100);  // a notch in the top, 0.5 deep
  collider->SetEnabled(true);
  EXPECT_EQ(ground.sprite->observerCount(), 1);
  EXPECT_NEAR(SurfaceAt(0.0f), top - 0.5f, 0.02f) << "enabled again, it builds the sprite as it is now";

  DestroyImmediate(collider);
  f.Frames(1);
  EXPECT_EQ(ground.sprite->observerCount(), 0) << "a destroyed collider is told nothing more";
  // Lattice x 60 is (60 - 160) / 100 = -1 in the world, where the ray below looks. A collider
  // still registered would be told of this cut.
  CutSquare(*ground.sprite, 60, 192, 100);
  EXPECT_LT(SurfaceAt(-1.0f), -1e8f) << "no shapes left in the world";
}

TEST(DestructibleObserver, AColliderWhoseSpriteGoesFirstDropsItsShapes) {
  PhysicsFixture f;
  Ground ground = MakeGround();
  auto* collider = ground.object->AddComponent<DestructibleCollider>();
  ASSERT_GT(collider->shapeCount(), 0);
  // Takes away the sprite component alone; the object and its collider live on, and the collider
  // must let go of the pointer and the shapes.
  DestroyImmediate(ground.sprite);
  f.Frames(1);
  EXPECT_EQ(collider->sprite(), nullptr);
  EXPECT_EQ(collider->shapeCount(), 0);
  collider->SetEnabled(false);  // no sprite to leave
  DestroyImmediate(ground.object);
  f.Frames(1);
}

TEST(DestructibleObserver, AnInstantiatedCopyGetsItsOwnColliderRegistered) {
  Spy spy;
  PhysicsFixture f;
  Ground ground = MakeGround();
  auto* collider = ground.object->AddComponent<DestructibleCollider>();
  ground.sprite->AddObserver(spy);
  SceneObject* copy = Instantiate(*ground.object);
  // The ground is 3.2 wide, so five units put the copy clear of the original, and the rays at x =
  // 0 and x = 5 meet one each.
  copy->transform().SetPosition({5.0f, 0.0f, 0.0f});
  f.Steps(1);  // the static body follows its transform at the step
  auto* copySprite = copy->GetComponent<DestructibleSprite>();
  auto* copyCollider = copy->GetComponent<DestructibleCollider>();
  EXPECT_EQ(copyCollider->sprite(), copySprite);
  EXPECT_EQ(collider->sprite(), ground.sprite);
  EXPECT_EQ(copySprite->observerCount(), 1) << "only the copy's own collider; the spy stays with the original";
  EXPECT_EQ(ground.sprite->observerCount(), 2);

  // The same notch as in the earlier test, so the copy's surface drops to 0.96 - 0.5 = 0.46.
  CutSquare(*copySprite, 160, 192, 100);
  EXPECT_NEAR(SurfaceAt(5.0f), 0.46f, 0.02f) << "the copy's collider followed the copy";
  EXPECT_NEAR(SurfaceAt(0.0f), 0.96f, 0.02f) << "the original's did not move";
  EXPECT_TRUE(spy.changes.empty());
}

TEST(DestructibleObserver, APieceSplitOffFollowsItsOwnSprite) {
  PhysicsFixture f;
  SceneObject* plank = SceneObject::Create("plank");
  auto* body = plank->AddComponent<Rigidbody2D>();
  body->SetUseAutoMass(true);
  body->SetGravityScale(0.0f);
  auto* sprite = plank->AddComponent<DestructibleSprite>(OpaquePicture(300, 40));
  sprite->SetSplitting(true, 50);
  plank->AddComponent<DestructibleCollider>();
  // Cuts from top to bottom through the middle, 0.095 wide, so the 3.0 long plank falls into two
  // parts of about 1.45 by 0.4. That area, 0.58, is also the mass expected of each; shapes left
  // from the other half would raise it.
  sprite->Slice(PaintMode::Cut, {0.0f, 0.5f}, {0.0f, -0.5f}, 0.095f, nullptr);
  std::vector<SceneObject*> pieces;
  f.engine.ForEachObject([&](SceneObject& o) {
    // Both parts are found by name, which the piece split off shares with the plank.
    if (o.name() == "plank") pieces.push_back(&o);
  });
  ASSERT_EQ(pieces.size(), 2u);
  for (SceneObject* piece : pieces) {
    auto* pieceSprite = piece->GetComponent<DestructibleSprite>();
    EXPECT_EQ(piece->GetComponent<DestructibleCollider>()->sprite(), pieceSprite);
    EXPECT_EQ(pieceSprite->observerCount(), 1);
    EXPECT_NEAR(piece->GetComponent<Rigidbody2D>()->mass(), 0.58f, 0.01f) << "shapes of its own pixels only";
  }
}

}  // namespace
}  // namespace game
