#include "feedback/d2d_explosion_hdx.h"

#include "core/scene_object_tag.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/destructible/destructible_shapes.h"
#include "platform/destructible/destructible_sprite.h"
#include "tests/support/param_name.h"
#include "tests/support/physics_test_support.h"
#include "world/bomb_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::MakeBall;
using testing::PhysicsFixture;

// 2 x 2 world units at 100 pixels a unit, centred on CENTER.
DestructibleSprite* MakeTerrain(Vector2 center, int layer = 0, const std::string& name = "terrain") {
  auto texture = std::make_shared<Texture2D>(200, 200);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) texture->Pixel(x, y)[3] = 255;
  }
  SceneObject* o = SceneObject::Create(name);
  o->SetLayer(layer);
  o->transform().SetPosition(Vector3{center.x, center.y, 0.0f});
  return o->AddComponent<DestructibleSprite>(Sprite::FromTexture(texture, 100.0f, {0.5f, 0.5f}, name));
}

bool SolidAt(const DestructibleSprite& sprite, Vector2 world) {
  const Vector2 p = sprite.WorldToLattice(world);
  return sprite.IsSolid(static_cast<int>(p.x), static_cast<int>(p.y));
}

D2DExplosionHDX* MakeExplosion(Vector2 at) {
  SceneObject* o = SceneObject::Create("explosion");
  o->transform().SetPosition(Vector3{at.x, at.y, 0.0f});
  return o->AddComponent<D2DExplosionHDX>();
}

// Answers every real draw with ANGLE and counts the draws.
class AngleDraw final : public RandomSource {
 public:
  explicit AngleDraw(float angle) : RandomSource(1), angle_(angle) {}
  float Range(float min, float max) override {
    ++draws;
    lastMin = min;
    lastMax = max;
    return angle_;
  }
  int draws = 0;
  float lastMin = 0.0f;
  float lastMax = 0.0f;

 private:
  float angle_;
};

class CountingBomb final : public BombMap {
 public:
  GAME_COMPONENT_INLINE(CountingBomb)
  void ExplodeWithDelay() override { ++setOff; }
  int setOff = 0;
};

TEST(D2DExplosionHDX, DefaultsAreTheAuthoredOnes) {
  const D2DExplosionHDX e;
  EXPECT_EQ(e.Mask, ALL_LAYERS);
  EXPECT_TRUE(e.Stamp);
  EXPECT_EQ(e.StampPaint, PaintMode::Cut);
  EXPECT_EQ(e.StampShape, nullptr);
  EXPECT_EQ(e.StampColor, Color::white());
  EXPECT_EQ(e.StampSize, (Vector2{1.0f, 1.0f}));
  EXPECT_TRUE(e.StampRandomDirection);
  EXPECT_TRUE(e.Raycast);
  EXPECT_FLOAT_EQ(e.RaycastRadius, 1.0f);
  EXPECT_EQ(e.RaycastCount, 32);
  EXPECT_FLOAT_EQ(e.ForcePerRay, 1.0f);
  EXPECT_FLOAT_EQ(e.DamagePerRay, 1.0f);
}

// The hole appears in every sprite the shape reaches on a masked layer, and
// nowhere else; switching Stamp off cuts nothing.
TEST(D2DExplosionHDX, CutsEverySpriteInReachOnAMaskedLayer) {
  PhysicsFixture f;
  DestructibleSprite* left = MakeTerrain({-1.0f, 0.0f}, 0, "left");
  DestructibleSprite* right = MakeTerrain({1.0f, 0.0f}, 0, "right");
  DestructibleSprite* far = MakeTerrain({10.0f, 0.0f}, 0, "far");
  DestructibleSprite* otherLayer = MakeTerrain({0.0f, 1.5f}, 5, "other layer");
  D2DExplosionHDX* e = MakeExplosion({0.0f, 30.0f});
  e->StampShape = DestructibleShapes::BlastMask(0);
  e->StampSize = {1.6f, 1.6f};
  e->StampRandomDirection = false;
  e->Mask = ~(1 << 5);
  const int farBefore = far->solidPixelCount();
  const int otherBefore = otherLayer->solidPixelCount();

  e->Explode({0.0f, 0.0f});

  EXPECT_FALSE(SolidAt(*left, {-0.3f, 0.0f}));
  EXPECT_FALSE(SolidAt(*right, {0.3f, 0.0f}));
  EXPECT_TRUE(SolidAt(*left, {-1.5f, 0.0f}));
  EXPECT_EQ(far->solidPixelCount(), farBefore);
  EXPECT_EQ(otherLayer->solidPixelCount(), otherBefore);

  const int rightAfter = right->solidPixelCount();
  e->Stamp = false;
  e->Explode({1.0f, 0.5f});
  EXPECT_EQ(right->solidPixelCount(), rightAfter);
}

// A long thin hole shows the angle it was cut at: only a random direction
// draws one, between -180 and 180, and otherwise the hole lies along X.
TEST(D2DExplosionHDX, TurnsTheHoleByARandomAngleOnlyWhenAsked) {
  for (const bool random : {true, false}) {
    SCOPED_TRACE(random ? "random direction" : "fixed direction");
    PhysicsFixture f;
    AngleDraw draw(90.0f);
    ScopedService<RandomSource> provided(&draw);
    DestructibleSprite* terrain = MakeTerrain({0.0f, 0.0f});
    D2DExplosionHDX* e = MakeExplosion({0.0f, 30.0f});
    e->StampSize = {1.2f, 0.2f};
    e->StampRandomDirection = random;

    e->Explode({0.0f, 0.0f});

    EXPECT_EQ(draw.draws, random ? 1 : 0);
    if (random) {
      EXPECT_FLOAT_EQ(draw.lastMin, -180.0f);
      EXPECT_FLOAT_EQ(draw.lastMax, 180.0f);
    }
    EXPECT_EQ(SolidAt(*terrain, {0.0f, 0.45f}), !random);
    EXPECT_EQ(SolidAt(*terrain, {0.45f, 0.0f}), random);
  }
}

struct PushCase {
  const char* name;
  Vector2 offset;  // of the body from the explosion
  float bodyDegrees;
  float radius;
  float force;
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class BlastPush : public ::testing::TestWithParam<PushCase> {};

// The impulse is (distance / RaycastRadius) x direction x ForcePerRay, in the
// body's own axes: a turned body flies along its turned axes.
TEST_P(BlastPush, ImpulseGrowsWithDistanceInTheBodysAxes) {
  const PushCase& c = GetParam();
  PhysicsFixture f;
  const Vector2 center{0.0f, 5.0f};
  SceneObject* ball = MakeBall(center + c.offset, 0.05f);
  auto* body = ball->GetComponent<Rigidbody2D>();
  body->SetRotation(c.bodyDegrees);
  D2DExplosionHDX* e = MakeExplosion(center);
  e->RaycastRadius = c.radius;
  e->ForcePerRay = c.force;

  e->PushForceAllObjectsInRange();

  const float distance = c.offset.Magnitude();
  const Vector2 local = c.offset.Normalized() * (distance / c.radius * c.force);
  const float rad = c.bodyDegrees * 3.14159265f / 180.0f;
  const Vector2 world{local.x * std::cos(rad) - local.y * std::sin(rad),
                      local.x * std::sin(rad) + local.y * std::cos(rad)};
  const Vector2 expected = world * (1.0f / body->mass());
  EXPECT_NEAR(body->velocity().x, expected.x, 1e-3f + 1e-3f * std::abs(expected.x));
  EXPECT_NEAR(body->velocity().y, expected.y, 1e-3f + 1e-3f * std::abs(expected.y));
}

INSTANTIATE_TEST_SUITE_P(D2DExplosionHDX, BlastPush,
                         ::testing::Values(PushCase{"quarter radius right", {0.5f, 0.0f}, 0.0f, 2.0f, 1.0f},
                                           PushCase{"half radius up", {0.0f, 1.0f}, 0.0f, 2.0f, 1.0f},
                                           PushCase{"near the rim diagonal", {0.6f, -0.6f}, 0.0f, 2.0f, 3.0f},
                                           PushCase{"turned body", {0.5f, 0.0f}, 90.0f, 2.0f, 1.0f},
                                           PushCase{"wide blast strong", {1.5f, 0.0f}, 30.0f, 4.0f, 10.0f}),
                         [](const auto& info) { return testing::ParamName(info.param.name); });

// Outside half the radius, at the very centre, triggers, bodiless colliders
// and the explosion's own body get nothing.
TEST(D2DExplosionHDX, BlastSkipsWhatThePushDoesNotReach) {
  PhysicsFixture f;
  const Vector2 center{0.0f, 5.0f};
  D2DExplosionHDX* e = MakeExplosion(center);
  e->RaycastRadius = 2.0f;
  e->ForcePerRay = 5.0f;
  auto* ownBody = e->gameObject().AddComponent<Rigidbody2D>();
  e->gameObject().AddComponent<CircleCollider2D>(0.1f);
  SceneObject* outside = MakeBall(center + Vector2{1.2f, 0.0f}, 0.1f, "outside");
  SceneObject* trigger = MakeBall(center + Vector2{0.5f, 0.0f}, 0.1f, "trigger");
  trigger->GetComponent<CircleCollider2D>()->SetTrigger(true);
  SceneObject* atCenter = MakeBall(center, 0.1f, "at centre");
  testing::MakeStaticBox(center + Vector2{0.0f, 0.5f}, {0.2f, 0.2f});
  SceneObject* pushed = MakeBall(center + Vector2{-0.5f, 0.0f}, 0.1f, "pushed");

  e->PushForceAllObjectsInRange();

  for (SceneObject* still : {&e->gameObject(), outside, trigger, atCenter}) {
    SCOPED_TRACE(still->name());
    EXPECT_EQ(still->GetComponent<Rigidbody2D>()->velocity(), (Vector2{0.0f, 0.0f}));
  }
  EXPECT_EQ(ownBody->velocity(), (Vector2{0.0f, 0.0f}));
  EXPECT_LT(pushed->GetComponent<Rigidbody2D>()->velocity().x, 0.0f);
}

// Only a body tagged as a bomb and carrying the map bomb is set off, once per
// blast that reaches it, and never the explosion's own.
TEST(D2DExplosionHDX, SetsOffBombsInReachByTagAndComponent) {
  PhysicsFixture f;
  const Vector2 center{0.0f, 5.0f};
  D2DExplosionHDX* e = MakeExplosion(center);
  e->RaycastRadius = 2.0f;
  struct Candidate {
    const char* name;
    Vector2 offset;
    const char* tag;
    bool setOff;
  };
  const std::vector<Candidate> candidates = {
      {"bomb", {0.5f, 0.0f}, SceneObjectTag::NonDestructibleObjects, true},
      {"bomb at the centre", {0.0f, 0.0f}, SceneObjectTag::NonDestructibleObjects, true},
      {"untagged bomb", {-0.5f, 0.0f}, "", false},
      {"bomb-tagged bomb", {0.0f, 0.5f}, SceneObjectTag::BombMap, false},
      {"bomb out of reach", {1.5f, 0.0f}, SceneObjectTag::NonDestructibleObjects, false},
  };
  std::vector<CountingBomb*> bombs;
  for (const Candidate& c : candidates) {
    SceneObject* o = MakeBall(center + c.offset, 0.1f, c.name);
    o->SetTag(c.tag);
    bombs.push_back(o->AddComponent<CountingBomb>());
  }
  SceneObject* taggedWithoutBomb = MakeBall(center + Vector2{0.0f, -0.5f}, 0.1f, "tag only");
  taggedWithoutBomb->SetTag(SceneObjectTag::NonDestructibleObjects);
  // A bomb's own explosion must not set the bomb off again.
  e->gameObject().SetTag(SceneObjectTag::NonDestructibleObjects);
  e->gameObject().AddComponent<Rigidbody2D>();
  e->gameObject().AddComponent<CircleCollider2D>(0.1f);
  auto* own = e->gameObject().AddComponent<CountingBomb>();

  e->Explode(center);

  EXPECT_EQ(own->setOff, 0);

  for (std::size_t i = 0; i < candidates.size(); ++i) {
    SCOPED_TRACE(candidates[i].name);
    EXPECT_EQ(bombs[i]->setOff, candidates[i].setOff ? 1 : 0);
  }
}

// Each collider in the circle pushes its body once: two colliders, twice the push.
TEST(D2DExplosionHDX, BodyIsPushedOncePerColliderInTheCircle) {
  PhysicsFixture f;
  const Vector2 center{0.0f, 5.0f};
  D2DExplosionHDX* e = MakeExplosion(center);
  e->RaycastRadius = 2.0f;
  SceneObject* single = MakeBall(center + Vector2{0.5f, 0.0f}, 0.1f, "single");
  SceneObject* twice = MakeBall(center + Vector2{-0.5f, 0.0f}, 0.1f, "twice");
  twice->AddComponent<CircleCollider2D>(0.1f);
  single->GetComponent<Rigidbody2D>()->SetMass(1.0f);
  twice->GetComponent<Rigidbody2D>()->SetMass(1.0f);

  e->PushForceAllObjectsInRange();

  EXPECT_NEAR(twice->GetComponent<Rigidbody2D>()->velocity().x,
              -2.0f * single->GetComponent<Rigidbody2D>()->velocity().x, 1e-4f);
}

// A crowded blast (a toppled shelf, a ragdoll's limbs, shards of a plank) pushes every collider it reaches, however
// many more there are than it first found room for.
TEST(D2DExplosionHDX, PushesEveryColliderInACrowdedCircle) {
  PhysicsFixture f;
  const Vector2 center{0.0f, 5.0f};
  D2DExplosionHDX* e = MakeExplosion(center);
  e->RaycastRadius = 8.0f;
  std::vector<SceneObject*> crowd;
  // A ring of 3 x 50 small balls, well inside the reach of 4 and clear of one another.
  for (int ring = 1; ring <= 3; ++ring) {
    for (int i = 0; i < 50; ++i) {
      const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / 50.0f;
      const Vector2 offset = Vector2{std::cos(angle), std::sin(angle)} * static_cast<float>(ring);
      crowd.push_back(MakeBall(center + offset, 0.02f, "crowd"));
    }
  }
  ASSERT_GT(crowd.size(), static_cast<std::size_t>(2 * D2DExplosionHDX::START_BLAST_COLLIDERS));

  for (int blast = 0; blast < 2; ++blast) {
    SCOPED_TRACE(blast == 0 ? "first blast" : "second blast, on the grown buffer");
    for (SceneObject* o : crowd) o->GetComponent<Rigidbody2D>()->SetVelocity(Vector2::zero());
    e->PushForceAllObjectsInRange();
    int still = 0;
    for (SceneObject* o : crowd) still += o->GetComponent<Rigidbody2D>()->velocity().Magnitude() < 1e-3f;
    EXPECT_EQ(still, 0);
  }
}

TEST(D2DExplosionHDX, ForceRateIsDistanceInUnitsOfTheRadius) {
  EXPECT_FLOAT_EQ(D2DExplosionHDX::CalculateForceRateByDistanceToCenter({0, 0}, {0, 0}, 2.0f), 0.0f);
  EXPECT_FLOAT_EQ(D2DExplosionHDX::CalculateForceRateByDistanceToCenter({1, 1}, {4, 5}, 2.0f), 2.5f);
}

// The masks are round holes with ragged rims: solid in the middle, clear in
// the corners, a rim that is not a circle, and each variant its own.
TEST(DestructibleShapesBlastMask, VariantsAreRaggedDiscsOfTheirOwn) {
  for (int v = 0; v < DestructibleShapes::BLAST_MASK_COUNT; ++v) {
    SCOPED_TRACE(v);
    const auto& mask = DestructibleShapes::BlastMask(v);
    ASSERT_NE(mask, nullptr);
    const int n = mask->width();
    EXPECT_EQ(mask->Pixel(n / 2, n / 2)[3], 255);
    EXPECT_EQ(mask->Pixel(0, 0)[3], 0);
    // Along the middle row the rim's distance differs between directions.
    int rimRight = 0;
    int rimUp = 0;
    while (rimRight < n / 2 && mask->Pixel(n / 2 + rimRight, n / 2)[3] >= 128) ++rimRight;
    while (rimUp < n / 2 && mask->Pixel(n / 2, n / 2 - rimUp)[3] >= 128) ++rimUp;
    EXPECT_GT(rimRight, n * 3 / 8);
    EXPECT_NE(rimRight, rimUp);
    EXPECT_EQ(DestructibleShapes::BlastMask(v + DestructibleShapes::BLAST_MASK_COUNT), mask);
    if (v > 0) {
      EXPECT_NE(mask, DestructibleShapes::BlastMask(v - 1));
    }
  }
}

}  // namespace
}  // namespace game
