/*
 * Runs the engine's 2D physics on small scenes and compares the outcome with closed formulas,
 * resting heights or a second run. Each test opens a fresh fixture that supplies the world, builds
 * objects with bodies and colliders, advances by whole fixed steps and then reads transforms,
 * bodies, contact logs or queries. Changes made between steps matter as much as the steps: some
 * must show at once, others only after the next step. The later tests compare hashes and snapshots
 * of whole worlds, where the order in which bodies are made counts.
 */
#include "platform/physics/edge_collider2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/polygon_collider2d.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace game {
namespace {

using testing::ContactLog;
using testing::MakeBall;
using testing::MakeStaticBox;
using testing::PhysicsFixture;

// Expected distances and speeds are written as multiples of this step, so they follow the engine's
// constant; the first test pins its value to 0.02 s.
constexpr float DT = PHYSICS_TIME_STEP;

// ---- bodies ----

TEST(Rigidbody2D, FallsAsTheWorldsSemiImplicitStepPredicts) {
  PhysicsFixture f;
  // The defaults are pinned first because the formulas below, and the falling times in the other
  // tests, rest on this gravity and step.
  EXPECT_EQ(Physics2D::gravity(), (Vector2{0.0f, -9.81f}));
  EXPECT_EQ(Physics2D::velocityIterations(), 8);
  EXPECT_EQ(Physics2D::positionIterations(), 3);
  EXPECT_FLOAT_EQ(Physics2D::timeStep(), 0.02f);

  SceneObject* ball = MakeBall({0.0f, 10.0f}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  const int n = 25;
  f.Steps(n);
  // v_n = n h g and y_n = y0 + h^2 g n (n + 1) / 2 for Box2D's integrator.
  const float g = -9.81f;
  // For 25 steps the speed is 25 * 0.02 * -9.81 = -4.905, and the height is 10 - 0.0004 * 9.81 *
  // 325 = about 8.725. The position uses the speed already updated in the same step, which is why
  // the sum has n (n + 1) and not n squared.
  EXPECT_NEAR(rb->velocity().y, n * DT * g, 1e-4f);
  EXPECT_NEAR(ball->transform().position().y, 10.0f + DT * DT * g * n * (n + 1) / 2.0f, 1e-4f);
  EXPECT_NEAR(ball->transform().position().x, 0.0f, 1e-6f);
}

TEST(Rigidbody2D, ForcesAndImpulsesChangeVelocityByTheirClosedForm) {
  PhysicsFixture f;
  SceneObject* o = SceneObject::Create("body");
  auto* rb = o->AddComponent<Rigidbody2D>();
  o->AddComponent<BoxCollider2D>();
  // Without gravity, each change of velocity below comes from the force or impulse alone.
  rb->SetGravityScale(0.0f);
  rb->SetMass(2.0f);
  ASSERT_NEAR(rb->mass(), 2.0f, 1e-5f);

  rb->AddForce({4.0f, 0.0f}, ForceMode2D::Force);
  f.Steps(1);
  // 4 / 2 * 0.02 = 0.04. Had the force stayed on for the three further steps, the speed would have
  // grown to 0.16.
  EXPECT_NEAR(rb->velocity().x, 4.0f / 2.0f * DT, 1e-5f) << "a force acts over one step";
  f.Steps(3);
  EXPECT_NEAR(rb->velocity().x, 4.0f / 2.0f * DT, 1e-5f) << "and only over that step";

  rb->AddForce({0.0f, 6.0f}, ForceMode2D::Impulse);
  // No step is run between the impulse and this check: 6 / 2 = 3 has to be readable straight away.
  EXPECT_NEAR(rb->velocity().y, 3.0f, 1e-5f) << "an impulse changes velocity at once";
}

TEST(Rigidbody2D, RelativeForceOnAPlankTurnedAQuarterPushesAlongItsTurnedAxis) {
  PhysicsFixture f;
  SceneObject* plank = SceneObject::Create("plank");
  // A quarter turn maps the plank's own x axis onto the world's y axis, so a push along local x
  // must come out as upward speed. The turn is set before the body is added, and no step is needed
  // for the body to know of it.
  plank->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  auto* rb = plank->AddComponent<Rigidbody2D>();
  plank->AddComponent<BoxCollider2D>(Vector2{3.0f, 0.3f});
  rb->SetGravityScale(0.0f);
  const Vector3 start = plank->transform().position();

  rb->AddRelativeForce({10.0f, 0.0f}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, 10.0f, 1e-4f);
  f.Steps(10);
  // Ten steps at speed 10 cover 10 * 0.2 s = 2 units; the bound of 1.5 only has to show a clear
  // move upwards.
  EXPECT_GT(plank->transform().position().y, start.y + 1.5f);
  EXPECT_NEAR(plank->transform().position().x, start.x, 1e-3f);
}

TEST(Rigidbody2D, AutomaticMassIsAreaTimesDensityAndManualMassScalesInertia) {
  PhysicsFixture f;
  struct Case {
    const char* name;
    bool circle;
    float density;
    bool automatic;
    float expectedMass;
  };
  // The expected mass of the manual case is also the mass that is set. The circle gives 2 * pi *
  // 0.25, about 1.571, and the 2 x 1 box at density 1 gives 2.
  const Case cases[] = {
      {"box 2x1 density 1", false, 1.0f, true, 2.0f},
      {"circle r0.5 density 2", true, 2.0f, true, 2.0f * 3.14159265f * 0.25f},
      {"box 2x1 manual 3", false, 1.0f, false, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = SceneObject::Create(c.name);
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetUseAutoMass(c.automatic);
    if (!c.automatic) rb->SetMass(c.expectedMass);
    Collider2D* collider = nullptr;
    if (c.circle) {
      collider = o->AddComponent<CircleCollider2D>(0.5f);
    } else {
      collider = o->AddComponent<BoxCollider2D>(Vector2{2.0f, 1.0f});
    }
    // Set last and with no step after it, so an automatic mass must be brought up to date by this
    // call, while a manual mass must not be touched by it.
    collider->SetDensity(c.density);
    EXPECT_NEAR(rb->mass(), c.expectedMass, 1e-3f);
    // The formula is a box's, so the circle is left out. With w^2 + h^2 = 5, mass 2 gives about
    // 0.833 and the manual mass 3 gives 1.25, which shows that inertia grows in step with the
    // mass.
    if (!c.circle) {
      // A 2x1 box: I = m (w^2 + h^2) / 12 about its centre.
      EXPECT_NEAR(rb->inertia(), c.expectedMass * 5.0f / 12.0f, 1e-3f);
    }
  }
}

TEST(Rigidbody2D, BodyTypeSwitchesAtRunTime) {
  PhysicsFixture f;
  SceneObject* ball = MakeBall({0.0f, 5.0f}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  // Lets the ball gain downward speed first, so that turning static has a motion to stop.
  f.Steps(5);
  rb->SetBodyType(RigidbodyType2D::Static);
  const float held = ball->transform().position().y;
  f.Steps(10);
  EXPECT_FLOAT_EQ(ball->transform().position().y, held) << "static: no motion";

  rb->SetBodyType(RigidbodyType2D::Kinematic);
  // Also clears the vertical speed, so the fall checked after the change back to dynamic starts
  // from rest: ten steps then give 0.0004 * 9.81 * 55, about 0.216, well past the 0.1 asked for.
  rb->SetVelocity({1.0f, 0.0f});
  f.Steps(10);
  EXPECT_NEAR(ball->transform().position().x, 10 * DT, 1e-4f) << "kinematic: its velocity only";
  EXPECT_NEAR(ball->transform().position().y, held, 1e-5f) << "kinematic: no gravity";

  rb->SetBodyType(RigidbodyType2D::Dynamic);
  f.Steps(10);
  EXPECT_LT(ball->transform().position().y, held - 0.1f) << "dynamic again: falls";
}

TEST(Rigidbody2D, FollowsTransformsMovedByGameCode) {
  PhysicsFixture f;
  SceneObject* ball = MakeBall({0.0f, 5.0f}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  f.Steps(2);
  ball->transform().SetPosition({3.0f, -2.0f, 0.0f});
  ball->transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
  // Game code writes the transform only; the step is what carries the new pose to the body. With
  // gravity off the body does not drift in that step, so the pose can be compared closely.
  f.Steps(1);
  EXPECT_NEAR(rb->position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(rb->position().y, -2.0f, 1e-5f);
  EXPECT_NEAR(rb->rotation(), 45.0f, 1e-3f);
}

TEST(Rigidbody2D, BodyOnAChildObjectWorksInWorldSpaceUnderItsParent) {
  PhysicsFixture f;
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetPosition({5.0f, 0.0f, 0.0f});
  parent->transform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  SceneObject* child = SceneObject::Create("child", &parent->transform());
  child->transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
  auto* rb = child->AddComponent<Rigidbody2D>();
  child->AddComponent<CircleCollider2D>(0.2f);
  rb->SetGravityScale(0.0f);
  // The parent's quarter turn takes the child's local (1, 0) to (0, 1), and its position adds (5,
  // 0), giving (5, 1). The body reports this before a step has run.
  EXPECT_NEAR(rb->position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(rb->position().y, 1.0f, 1e-5f);

  // Velocity is in world axes. Were it taken in the parent's turned frame, the child would move
  // along y and the check on x below would fail.
  rb->SetVelocity({1.0f, 0.0f});
  f.Steps(10);
  const Vector3 world = child->transform().position();
  EXPECT_NEAR(world.x, 5.0f + 10 * DT, 1e-4f);
  EXPECT_NEAR(world.y, 1.0f, 1e-4f);
  EXPECT_NEAR(rb->rotation(), 90.0f, 1e-3f) << "the child's world angle includes its parent's";

  // Moving the parent carries the child's transform, and its body follows.
  parent->transform().SetPosition({0.0f, 0.0f, 0.0f});
  f.Steps(1);
  // Ten steps had brought the child to x = 5.2. Moving the parent back by 5 leaves 0.2, and the
  // one step since adds 0.02 more, which is 11 * DT. The body therefore takes up the moved
  // transform first and keeps its velocity.
  EXPECT_NEAR(rb->position().x, 11 * DT, 1e-4f);
  EXPECT_NEAR(child->transform().position().x, 11 * DT, 1e-4f);
}

TEST(Rigidbody2D, InstantiateMakesACopyWithItsOwnBodyAndTheSameMotion) {
  PhysicsFixture f;
  SceneObject* ball = MakeBall({0.0f, 0.0f}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0.0f);
  rb->SetVelocity({2.0f, 0.0f});
  f.Steps(3);

  SceneObject* copy = Instantiate(*ball, {0.0f, 3.0f, 0.0f}, Quaternion::identity());
  auto* copyRb = copy->GetComponent<Rigidbody2D>();
  // The copy must already have its body and shapes here, with no step run since it was made; two
  // bodies in the world show that it does not share the original's.
  ASSERT_TRUE(copyRb->inWorld());
  EXPECT_NEAR(copyRb->velocity().x, 2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(copyRb->gravityScale(), 0.0f);
  EXPECT_GT(copy->GetComponent<CircleCollider2D>()->shapeCount(), 0);
  EXPECT_EQ(f.world.bodyCount(), 2);

  copyRb->SetVelocity({0.0f, 1.0f});
  f.Steps(5);
  EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f) << "the original's body is its own";
  EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);
  // Removing the original must take away one body only and leave the copy's shapes alone.
  DestroyImmediate(ball);
  EXPECT_EQ(f.world.bodyCount(), 1);
  EXPECT_GT(copy->GetComponent<CircleCollider2D>()->shapeCount(), 0);
}

// ---- colliders ----

TEST(Collider2D, StaticColliderHoldsABallAndADisabledOneLetsItThrough) {
  PhysicsFixture f;
  // The centre at -0.5 and a height of 1 put the top face at y = 0, so a ball of radius 0.25 comes
  // to rest with its centre at 0.25. Many tests below use this ground. The tolerance of 0.02
  // leaves room for the small gap or overlap Box2D allows between touching shapes.
  SceneObject* ground = MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  SceneObject* ball = MakeBall({0.0f, 1.0f}, 0.25f);
  f.Steps(120);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
  EXPECT_EQ(ball->GetComponent<CircleCollider2D>()->attachedRigidbody(), ball->GetComponent<Rigidbody2D>());
  // A collider with no Rigidbody2D above it still collides, but has no body component to name.
  EXPECT_EQ(ground->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);

  // By now the ball has lain still long enough that Box2D may have put it to sleep. It must be
  // woken when its support goes, or it would hang in the air.
  ground->GetComponent<BoxCollider2D>()->SetEnabled(false);
  f.Steps(30);
  EXPECT_LT(ball->transform().position().y, -0.5f);
}

TEST(Collider2D, TriggerReportsOverlapAndNeverPushes) {
  PhysicsFixture f;
  SceneObject* zone = MakeStaticBox({0.0f, 0.0f}, {4.0f, 1.0f}, "zone");
  zone->GetComponent<BoxCollider2D>()->SetTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  SceneObject* ball = MakeBall({0.0f, 2.0f}, 0.25f);
  auto* ballLog = ball->AddComponent<ContactLog>();
  // The zone spans y from -0.5 to 0.5 and the ball needs well under the 1.2 s run here to cross
  // it. Each log holds a single name, so the crossing is reported once to each side, including the
  // side that has no Rigidbody2D.
  f.Steps(60);
  EXPECT_LT(ball->transform().position().y, -1.0f) << "passed through";
  EXPECT_EQ(zoneLog->triggers, (std::vector<std::string>{"ball"}));
  EXPECT_EQ(ballLog->triggers, (std::vector<std::string>{"zone"}));
  EXPECT_TRUE(zoneLog->collisions.empty());
}

TEST(Collider2D, IgnoredPairPassesThroughEachOtherAndStaysIgnoredAcrossDisableAndEnable) {
  PhysicsFixture f;
  SceneObject* ground = MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  // The shelf spans y from 0.4 to 0.6, right across the ball's path, so a ball that ends at 0.25
  // must have passed through it.
  SceneObject* shelf = MakeStaticBox({0.0f, 0.5f}, {10.0f, 0.2f}, "shelf");
  SceneObject* ball = MakeBall({0.0f, 2.0f}, 0.25f);
  auto* log = ball->AddComponent<ContactLog>();
  auto* shelfCollider = shelf->GetComponent<BoxCollider2D>();
  auto* ballCollider = ball->GetComponent<CircleCollider2D>();
  Physics2D::IgnoreCollision(*shelfCollider, *ballCollider);
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(*ballCollider, *shelfCollider)) << "either order";
  // Switched off and on, as a pooled projectile is between shots: the pair is still ignored.
  ball->SetActive(false);
  ball->SetActive(true);
  f.Steps(90);
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f) << "fell through the shelf onto the ground";
  // A single entry, the ground's, shows that the ignored shelf neither held the ball nor reported
  // a touch on the way.
  ASSERT_EQ(log->collisions.size(), 1u);
  EXPECT_EQ(log->collisions[0].other, "ground");
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(*shelfCollider, *ballCollider));
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(*ground->GetComponent<BoxCollider2D>(), *ballCollider));

  // Allowed again while overlapping: the shelf now pushes the ball out of itself and is heard.
  ball->transform().SetPosition({0.0f, 0.5f, 0.0f});
  // The arguments are swapped compared with the first call, so the pair must be looked up without
  // regard to order.
  Physics2D::IgnoreCollision(*ballCollider, *shelfCollider, false);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(*shelfCollider, *ballCollider));
  f.Steps(3);
  // At y = 0.5 the ball overlaps the shelf while its underside, at 0.25, is clear of the ground,
  // so a second entry after so few steps is the shelf's.
  ASSERT_EQ(log->collisions.size(), 2u);
  EXPECT_EQ(log->collisions[1].other, "shelf");
}

TEST(Collider2D, IgnoringATouchingPairEndsTheirContactAtTheNextStep) {
  PhysicsFixture f;
  SceneObject* ground = MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  SceneObject* ball = MakeBall({0.0f, 0.5f}, 0.25f);
  f.Steps(60);
  ASSERT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
  // The two already touch, so marking the pair is not enough: the existing contact has to end as
  // well, and a ball that has gone to sleep on the ground has to start falling.
  Physics2D::IgnoreCollision(*ball->GetComponent<CircleCollider2D>(), *ground->GetComponent<BoxCollider2D>());
  f.Steps(30);
  EXPECT_LT(ball->transform().position().y, -0.5f);
}

TEST(Collider2D, ColliderOnAChildBelongsToTheParentsBody) {
  PhysicsFixture f;
  SceneObject* body = SceneObject::Create("body");
  auto* rb = body->AddComponent<Rigidbody2D>();
  rb->SetUseAutoMass(true);
  body->AddComponent<BoxCollider2D>();
  SceneObject* part = SceneObject::Create("part", &body->transform());
  part->transform().SetLocalPosition({2.0f, 0.0f, 0.0f});
  auto* partCollider = part->AddComponent<BoxCollider2D>();
  EXPECT_EQ(partCollider->attachedRigidbody(), rb);
  // Two default boxes of area 1 at density 1 give mass 2. With their centres at x = 0 and x = 2
  // the common centre of mass is at 1; a part built at the parent's origin would leave it at 0.
  EXPECT_NEAR(rb->mass(), 2.0f, 1e-4f);
  EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-4f) << "the part sits where its transform puts it";
  EXPECT_EQ(f.world.bodyCount(), 1);
}

TEST(Collider2D, ShapesFollowScaleOffsetAndAreRebuiltWhenTheScaleChanges) {
  PhysicsFixture f;
  SceneObject* o = MakeStaticBox({0.0f, 0.0f}, {1.0f, 1.0f});
  auto* box = o->GetComponent<BoxCollider2D>();
  box->SetOffset({1.0f, 0.0f});
  EXPECT_NEAR(box->bounds().center().x, 1.0f, 1e-3f);
  o->transform().SetLocalScale({3.0f, 1.0f, 1.0f});
  // The step is where a changed scale is noticed and the shapes are built again. The box then
  // reaches from 3 - 1.5 = 1.5 to 3 + 1.5 = 4.5, so 4.2 lies inside, while 0.5 lies outside.
  f.Steps(1);
  const Rect b = box->bounds();
  EXPECT_NEAR(b.width, 3.0f, 0.05f);
  EXPECT_NEAR(b.center().x, 3.0f, 1e-3f) << "the offset is scaled with the object";
  EXPECT_TRUE(box->OverlapPoint({4.2f, 0.0f}));
  EXPECT_FALSE(box->OverlapPoint({0.5f, 0.0f}));
}

TEST(Collider2D, ConcavePolygonIsSplitIntoConvexShapesCoveringIt) {
  PhysicsFixture f;
  SceneObject* o = SceneObject::Create("L");
  auto* poly = o->AddComponent<PolygonCollider2D>();
  // An L with its inward corner at (1, 1). Box2D polygons are convex, so one shape cannot follow
  // this outline and at least two are needed; the three points below test each arm and the notch.
  poly->SetPath(0, {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
  EXPECT_GE(poly->shapeCount(), 2);
  EXPECT_TRUE(poly->OverlapPoint({2.5f, 0.5f}));
  EXPECT_TRUE(poly->OverlapPoint({0.5f, 2.5f}));
  EXPECT_FALSE(poly->OverlapPoint({2.0f, 2.0f})) << "the notch stays open";
}

TEST(Collider2D, PiecesWithPointsNearlyInLineAreBuiltAsTheirHull) {
  PhysicsFixture f;
  struct Case {
    const char* name;
    std::vector<Vector2> path;
    Vector2 inside;
  };
  // In the square, two points sit in the middle of edges and add no corner; the upper one sticks
  // out by about one float rounding step. Such points must be dropped without losing the piece.
  const Case cases[] = {
      // A sliver a carved plank left: its first point lies a hair off the line of its neighbours, which made
      // Box2D's own hull circle and fail.
      {"carved sliver",
       {{0.206250042f, 0.0234374981f},
        {0.256250054f, 0.0296874978f},
        {0.0437500663f, 0.075000003f},
        {0.0687500238f, 0.0203124993f},
        {0.0750000253f, 0.0140624987f},
        {0.0937500224f, 0.00937499944f}},
       {0.12f, 0.035f}},
      {"square with points along its edges",
       {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0.5f, 1.0000001f}, {0, 1}},
       {0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* poly = SceneObject::Create("Piece")->AddComponent<PolygonCollider2D>();
    poly->SetPath(0, c.path);
    // Exactly one shape: these outlines are convex apart from rounding, so they must be neither
    // cut up nor left with no shape at all.
    EXPECT_EQ(poly->shapeCount(), 1);
    EXPECT_TRUE(poly->OverlapPoint(c.inside));
  }
}

// ---- contacts ----

TEST(Contacts, RelativeVelocityIsTakenBeforeTheSolverResolvesTheImpact) {
  PhysicsFixture f;
  SceneObject* ground = MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* groundLog = ground->AddComponent<ContactLog>();
  SceneObject* ball = MakeBall({0.0f, 1.0f}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  // Without gravity the ball arrives at exactly the speed set below. It covers 0.1 per step and
  // has 0.75 to go, so it lands in the first ten steps.
  rb->SetGravityScale(0.0f);
  rb->SetVelocity({0.0f, -5.0f});
  auto* log = ball->AddComponent<ContactLog>();
  f.Steps(30);

  ASSERT_EQ(log->collisions.size(), 1u);
  const auto& hit = log->collisions[0];
  EXPECT_EQ(hit.other, "ground");
  EXPECT_NEAR(hit.relativeVelocity.x, 0.0f, 1e-5f);
  EXPECT_NEAR(hit.relativeVelocity.y, 5.0f, 1e-4f) << "ground (at rest) minus the ball's arrival velocity";
  // This velocity is read inside the handler, after the step has been solved. A relative velocity
  // worked out at that moment would be near zero, so it has to be kept from before the solver
  // runs.
  EXPECT_LT(hit.ownVelocityNow.Magnitude(), 1.0f) << "by dispatch the solver has stopped the ball";
  ASSERT_GE(hit.contactCount, 1);
  EXPECT_NEAR(hit.point.y, 0.0f, 0.06f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "the normal points from the ground to the ball";

  // The ground hears of the same touch with both signs turned: other minus own is now -5 - 0, and
  // the normal points from the ball to the ground.
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_NEAR(groundLog->collisions[0].relativeVelocity.y, -5.0f, 1e-4f);
  EXPECT_NEAR(groundLog->collisions[0].normal.y, -1.0f, 1e-3f);
}

TEST(Contacts, ABodyRollingAlongAChainBeginsOneContact) {
  PhysicsFixture f;
  SceneObject* ground = SceneObject::Create("ground");
  auto* edge = ground->AddComponent<EdgeCollider2D>();
  std::vector<Vector2> points;
  // Fifty segments of 0.2 from x = -5 to 5. Box2D keeps a separate contact for each segment, so
  // the ball starts and ends many of them as it rolls; the game must see them as one touch of one
  // collider.
  for (int i = 0; i <= 50; ++i) points.push_back({-5.0f + 0.2f * static_cast<float>(i), 0.0f});
  edge->SetPoints(points);
  SceneObject* ball = MakeBall({-4.5f, 0.26f}, 0.25f);
  // Friction turns part of this speed into spin, so the distance check below asks only for 1.5
  // units, which is still more than seven segments.
  ball->GetComponent<Rigidbody2D>()->SetVelocity({3.0f, 0.0f});
  auto* log = ball->AddComponent<ContactLog>();
  f.Steps(60);
  EXPECT_GT(ball->transform().position().x, -3.0f) << "it rolled over many segments";
  EXPECT_EQ(log->collisions.size(), 1u);
}

TEST(Contacts, RebuildingAColliderUnderARestingBodyIsNoNewContact) {
  PhysicsFixture f;
  SceneObject* ground = MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  SceneObject* ball = MakeBall({0.0f, 0.5f}, 0.25f);
  auto* log = ball->AddComponent<ContactLog>();
  f.Steps(60);
  ASSERT_EQ(log->collisions.size(), 1u);
  // The same size as before, so the ball keeps its support and the log alone tells whether the
  // change was taken for a new touch.
  ground->GetComponent<BoxCollider2D>()->SetSize({10.0f, 1.0f});
  f.Steps(10);
  EXPECT_EQ(log->collisions.size(), 1u);

  // A real new contact after leaving still counts.
  ball->GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 3.0f});
  // Thrown up at 3, the ball is back after 2 * 3 / 9.81, about 0.61 s or 31 steps, so the 60 steps
  // take in the landing.
  f.Steps(60);
  EXPECT_EQ(log->collisions.size(), 2u);
}

TEST(Contacts, ABodySwitchedOffAndOnWhileTouchingBeginsAgain) {
  PhysicsFixture f;
  MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  SceneObject* ball = MakeBall({0.0f, 0.5f}, 0.25f);
  auto* log = ball->AddComponent<ContactLog>();
  f.Steps(60);
  ASSERT_EQ(log->collisions.size(), 1u);
  // A pooled object taken out and put back is a new arrival, unlike shapes remade in place.
  ball->SetActive(false);
  ball->SetActive(true);
  // The ball comes back where it lay, already touching, so the contact begins without a fall and
  // two steps are enough.
  f.Steps(2);
  EXPECT_EQ(log->collisions.size(), 2u);
}

TEST(Contacts, HandlersMayDestroyAndCreateBodiesDuringDispatch) {
  PhysicsFixture f;
  SceneObject* ground = MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* groundLog = ground->AddComponent<ContactLog>();
  SceneObject* a = MakeBall({-1.0f, 1.0f}, 0.25f, "a");
  SceneObject* b = MakeBall({1.0f, 1.0f}, 0.25f, "b");
  auto* bLog = b->AddComponent<ContactLog>();
  Ref<SceneObject> spawned;
  // Both balls land in the same step; the first begin removes both.
  groundLog->onCollision = [&](const Collision2D&) {
    // The spawned ball doubles as the mark that the handler has done its work, so the two balls
    // are not destroyed a second time.
    if (spawned) return;
    DestroyImmediate(a);
    DestroyImmediate(b);
    // x = 20 is far beyond the ground, which ends at x = 5. The new ball falls freely and adds no
    // entry to the ground's log.
    spawned = MakeBall({20.0f, 3.0f}, 0.25f, "spawned");
  };
  bLog->onCollision = [&](const Collision2D&) {};
  f.Steps(60);
  EXPECT_EQ(groundLog->collisions.size(), 1u) << "the second ball's begin was skipped: it is gone";
  ASSERT_TRUE(spawned);
  EXPECT_LT(spawned->transform().position().y, 1.0f) << "a body made in a handler simulates";
  // The ground's static body and the spawned ball; both destroyed balls have left the world.
  EXPECT_EQ(f.world.bodyCount(), 2);
}

// A human that dies of a hit switches its collider off in its own handler; the projectile must still hear of
// the hit, whichever side is told first.
TEST(Contacts, BothSidesHearATouchEvenWhenTheFirstSwitchesItsColliderOff) {
  PhysicsFixture f;
  SceneObject* ground = MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  auto* groundLog = ground->AddComponent<ContactLog>();
  SceneObject* ball = MakeBall({0.0f, 1.0f}, 0.25f, "ball");
  auto* ballLog = ball->AddComponent<ContactLog>();
  // Both handlers switch off their own collider, so the test does not depend on which is told
  // first: the second side is always told of a touch in which one collider is already off.
  groundLog->onCollision = [&](const Collision2D&) { ground->GetComponent<Collider2D>()->SetEnabled(false); };
  ballLog->onCollision = [&](const Collision2D&) { ball->GetComponent<Collider2D>()->SetEnabled(false); };
  f.Steps(60);
  EXPECT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(ballLog->collisions.size(), 1u);
}

TEST(Contacts, TheObjectHoldingTheBodyHearsOfItsChildColliders) {
  PhysicsFixture f;
  MakeStaticBox({0.0f, -0.5f}, {10.0f, 1.0f});
  SceneObject* body = SceneObject::Create("body");
  body->transform().SetPosition({0.0f, 1.0f, 0.0f});
  body->AddComponent<Rigidbody2D>();
  // The body object has no collider of its own. It hears of the touch because it holds the body,
  // while the foot hears of it because it holds the collider, each exactly once.
  auto* bodyLog = body->AddComponent<ContactLog>();
  SceneObject* foot = SceneObject::Create("foot", &body->transform());
  foot->AddComponent<CircleCollider2D>(0.25f);
  auto* footLog = foot->AddComponent<ContactLog>();
  f.Steps(60);
  EXPECT_EQ(footLog->collisions.size(), 1u);
  EXPECT_EQ(bodyLog->collisions.size(), 1u);
}

// ---- queries ----

TEST(Queries, OverlapCircleFillsTheCallersBufferHonouringLayersAndTriggers) {
  PhysicsFixture f;
  SceneObject* solid = MakeStaticBox({0.0f, 0.0f}, {1.0f, 1.0f}, "solid");
  SceneObject* trigger = MakeStaticBox({1.0f, 0.0f}, {0.5f, 0.5f}, "trigger");
  trigger->GetComponent<BoxCollider2D>()->SetTrigger(true);
  SceneObject* layered = MakeBall({-1.0f, 0.0f}, 0.3f, "layered");
  // The layers here are set after the colliders are built and no step is run in this test, so
  // queries must see the new layer without one.
  layered->SetLayer(5);
  SceneObject* ignored = MakeStaticBox({0.0f, 1.0f}, {0.5f, 0.5f}, "ignored");
  ignored->SetLayer(IGNORE_RAYCAST_LAYER);
  MakeStaticBox({10.0f, 0.0f}, {1.0f, 1.0f}, "far");
  SceneObject* shaped = SceneObject::Create("shaped");
  shaped->transform().SetPosition({0.0f, -1.2f, 0.0f});
  // An L again, built from several convex shapes, more than one of which can lie within the
  // circle. It must still be reported as one collider.
  shaped->AddComponent<PolygonCollider2D>()->SetPath(0, {{-1, 0}, {1, 0}, {1, 0.2f}, {0, 0.2f}, {0, 0.6f}, {-1, 0.6f}});
  (void)solid;

  struct Case {
    const char* name;
    int mask;
    std::size_t capacity;
    int expected;
  };
  // Within radius 1.2 lie the solid box, the trigger, the layered ball, the ignored box and the L;
  // the far box starts at x = 9.5. The default mask drops the ignored box and leaves 4, taking out
  // layer 5 leaves 3, and all layers give 5. With room for two, the count is what was written, not
  // what was there.
  const Case cases[] = {
      {"default mask: triggers yes, ignore-raycast layer no", DEFAULT_RAYCAST_LAYERS, 8, 4},
      {"without layer 5", DEFAULT_RAYCAST_LAYERS & ~(1 << 5), 8, 3},
      {"every layer", ALL_LAYERS, 8, 5},
      {"a full buffer stops the query", ALL_LAYERS, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<Collider2D*, 8> buffer{};
    const int count =
        Physics2D::OverlapCircleNonAlloc({0.0f, 0.0f}, 1.2f, std::span<Collider2D*>(buffer.data(), c.capacity), c.mask);
    EXPECT_EQ(count, c.expected);
    for (int i = 0; i < count; ++i) {
      for (int j = i + 1; j < count; ++j) EXPECT_NE(buffer[i], buffer[j]) << "each collider once";
    }
  }
  f.world.SetQueriesHitTriggers(false);
  std::array<Collider2D*, 8> buffer{};
  // The first case gave 4 with this mask; without the trigger it is 3.
  EXPECT_EQ(Physics2D::OverlapCircleNonAlloc({0.0f, 0.0f}, 1.2f, buffer), 3);
}

TEST(Queries, RaycastReportsTheClosestHitWithPointNormalAndDistance) {
  PhysicsFixture f;
  SceneObject* near = MakeStaticBox({0.0f, 0.0f}, {1.0f, 1.0f}, "near");
  near->SetLayer(4);
  SceneObject* far = MakeStaticBox({3.0f, 0.0f}, {1.0f, 1.0f}, "far");

  // The direction has length 2 on purpose. The distance must still come out in world units: from x
  // = -5 to the box's left face at -0.5 is 4.5.
  RaycastHit2D hit = Physics2D::Raycast({-5.0f, 0.2f}, {2.0f, 0.0f});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->gameObject(), near);
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), nullptr);

  // With layer 4 masked out the ray passes through the near box and meets the far one's left face
  // at 3 - 0.5 = 2.5, a distance of 7.5.
  hit = Physics2D::Raycast({-5.0f, 0.2f}, {1.0f, 0.0f}, 100.0f, DEFAULT_RAYCAST_LAYERS & ~(1 << 4));
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->gameObject(), far);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

  // The near face is 4.5 away, so a ray of length 4 ends before it; the ray below points up and
  // passes to the left of both boxes.
  EXPECT_FALSE(Physics2D::Raycast({-5.0f, 0.2f}, {1.0f, 0.0f}, 4.0f)) << "too short";
  EXPECT_FALSE(Physics2D::Raycast({-5.0f, 0.2f}, {0.0f, 1.0f}));
}

// ---- joints ----

TEST(Joints, HingeLimitsHoldAPendulum) {
  struct Case {
    bool limits;
    float lowestAngle;
  };
  // The angle has two meanings: with limits it is where the swing must stop, without them it is a
  // mark the swing must pass. Running both shows that the limit, and not the hinge itself, holds
  // the rod.
  for (const Case c : {Case{true, -30.0f}, Case{false, -80.0f}}) {
    SCOPED_TRACE(c.limits ? "limited" : "free");
    PhysicsFixture f;
    SceneObject* rod = SceneObject::Create("rod");
    rod->transform().SetPosition({0.5f, 0.0f, 0.0f});
    rod->AddComponent<Rigidbody2D>();
    rod->AddComponent<BoxCollider2D>(Vector2{1.0f, 0.1f});
    auto* hinge = rod->AddComponent<HingeJoint2D>();
    // The rod's centre is at x = 0.5, so its left end, the anchor, lies at the world origin. No
    // connected body is set, and the hinge still counts as connected: it is tied to the world.
    hinge->SetAnchor({-0.5f, 0.0f});
    hinge->SetUseLimits(c.limits);
    hinge->SetLimits({-30.0f, 30.0f});
    ASSERT_TRUE(hinge->isConnected());
    float lowest = 0.0f;
    for (int i = 0; i < 60; ++i) {
      f.Steps(1);
      // The lowest angle is kept over the whole run because the rod may rebound from the limit or
      // swing back. Falling on the right of its pivot, it turns clockwise, which gives negative
      // angles.
      lowest = std::min(lowest, hinge->jointAngle());
      // The pivot stays where the anchor was.
      const Vector3 pivot = rod->transform().TransformPoint({-0.5f, 0.0f, 0.0f});
      EXPECT_NEAR(pivot.x, 0.0f, 0.01f);
      EXPECT_NEAR(pivot.y, 0.0f, 0.01f);
    }
    if (c.limits) {
      EXPECT_NEAR(lowest, c.lowestAngle, 2.0f);
    } else {
      EXPECT_LT(lowest, c.lowestAngle);
    }
  }
}

TEST(Joints, RagdollLimbUnderItsParentStaysOnItsHinge) {
  PhysicsFixture f;
  MakeStaticBox({0.0f, -0.5f}, {20.0f, 1.0f});
  SceneObject* torso = SceneObject::Create("torso");
  torso->transform().SetPosition({0.0f, 3.0f, 0.0f});
  torso->transform().SetLocalEulerAngles({0.0f, 0.0f, 20.0f});
  auto* torsoBody = torso->AddComponent<Rigidbody2D>();
  torso->AddComponent<BoxCollider2D>(Vector2{0.4f, 0.8f});
  SceneObject* arm = SceneObject::Create("arm", &torso->transform());
  arm->transform().SetLocalPosition({0.0f, -0.8f, 0.0f});
  auto* armBody = arm->AddComponent<Rigidbody2D>();
  arm->AddComponent<BoxCollider2D>(Vector2{0.15f, 0.8f});
  auto* hinge = arm->AddComponent<HingeJoint2D>();
  hinge->SetConnectedBody(torsoBody);
  // The arm's centre is 0.8 below the torso's and the anchor 0.4 above the arm's, so the hinge
  // sits at -0.4 in the torso, the middle of its lower end.
  hinge->SetAnchor({0.0f, 0.4f});
  hinge->SetUseLimits(true);
  hinge->SetLimits({-45.0f, 45.0f});
  // The spin, the fall and the landing disturb both bodies. The arm's transform hangs under the
  // torso's, so writing the torso's pose also moves the arm's; its own pose has to win in world
  // space, or the two would drift apart.
  torsoBody->SetAngularVelocity(200.0f);
  f.Steps(150);

  // The transform matches the limb's body, and the hinge points of both coincide.
  EXPECT_NEAR(arm->transform().position().x, armBody->position().x, 1e-3f);
  EXPECT_NEAR(arm->transform().position().y, armBody->position().y, 1e-3f);
  const Vector3 armPivot = arm->transform().TransformPoint({0.0f, 0.4f, 0.0f});
  // The connected anchor is given in the torso's own space, so each pivot goes through its own
  // object's transform before they are compared in the world.
  const Vector3 torsoPivot = torso->transform().TransformPoint(hinge->connectedAnchor());
  EXPECT_NEAR(armPivot.x, torsoPivot.x, 0.02f);
  EXPECT_NEAR(armPivot.y, torsoPivot.y, 0.02f);
  EXPECT_LT(torso->transform().position().y, 1.5f) << "it fell";
  EXPECT_GE(hinge->jointAngle(), -47.0f);
  EXPECT_LE(hinge->jointAngle(), 47.0f);
}

// A figure facing the other way is mirrored by a negative scale on its root.
// Its limbs must still be drawn where their bodies collide, and a one-way
// hinge (a knee) must still bend the way it was authored.
TEST(Joints, LimbsOfAMirroredFigureStayOnTheirHingesAndBendTheAuthoredWay) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "as authored");
    PhysicsFixture f;
    MakeStaticBox({0.0f, -0.5f}, {20.0f, 1.0f});
    SceneObject* figure = SceneObject::Create("figure");
    figure->transform().SetPosition({0.0f, 3.0f, 0.0f});
    // Only the root is mirrored; thigh and shin inherit the negative scale, while the bodies
    // themselves have no notion of a mirror.
    if (mirrored) figure->transform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    SceneObject* thigh = SceneObject::Create("thigh", &figure->transform());
    thigh->transform().SetLocalEulerAngles({0.0f, 0.0f, 25.0f});
    auto* thighBody = thigh->AddComponent<Rigidbody2D>();
    thigh->AddComponent<BoxCollider2D>(Vector2{0.2f, 0.8f});
    SceneObject* shin = SceneObject::Create("shin", &thigh->transform());
    shin->transform().SetLocalPosition({0.0f, -0.8f, 0.0f});
    shin->transform().SetLocalEulerAngles({0.0f, 0.0f, -20.0f});
    auto* shinBody = shin->AddComponent<Rigidbody2D>();
    auto* shinBox = shin->AddComponent<BoxCollider2D>(Vector2{0.15f, 0.8f});
    // Puts the box below the shin's origin, so that the origin is the knee. The hinge is left with
    // its default anchor, and the last two checks expect that anchor at the shin's position.
    shinBox->SetOffset({0.0f, -0.4f});
    auto* knee = shin->AddComponent<HingeJoint2D>();
    knee->SetConnectedBody(thighBody);
    knee->SetUseLimits(true);
    // Bends only backwards, up to 90 degrees, from the pose it was made in.
    knee->SetLimits({-70.0f, 20.0f});
    // Turning speeds are the world's: under the mirror, the same bend turns the other way.
    const float sense = mirrored ? -1.0f : 1.0f;
    thighBody->SetAngularVelocity(sense * 60.0f);
    shinBody->SetAngularVelocity(sense * -200.0f);
    float least = 0.0f, most = 0.0f;
    for (int i = 0; i < 150; ++i) {
      f.Steps(1);
      least = std::min(least, knee->jointAngle());
      most = std::max(most, knee->jointAngle());
      // The bend as drawn: the shin's local turn in the figure's own sense.
      const float drawn = std::remainder(shin->transform().localEulerAngles().z + 20.0f, 360.0f);
      // The shin starts at a local angle of -20, so adding 20 gives the bend since the hinge was
      // made. The remainder brings it into -180 to 180, whichever way the angle was written: 300 +
      // 20 = 320 becomes -40.
      EXPECT_NEAR(drawn, knee->jointAngle(), 0.5f);
    }
    // Hard landings may press a limit a little for a moment; at rest it holds.
    EXPECT_GE(least, -82.0f);
    EXPECT_LE(most, 32.0f);
    // Without this, a knee that never moved would pass all the limit checks.
    EXPECT_LT(least, -40.0f) << "the knee never bent backwards";
    EXPECT_GE(knee->jointAngle(), -72.0f);
    EXPECT_LE(knee->jointAngle(), 22.0f);
    // Drawn where it collides: the shin's box, as Box2D holds it, is around the drawn middle of the shin.
    const Vector3 middle = shin->transform().TransformPoint({0.0f, -0.4f, 0.0f});
    EXPECT_NEAR(shinBox->bounds().center().x, middle.x, 0.02f);
    EXPECT_NEAR(shinBox->bounds().center().y, middle.y, 0.02f);
    const Vector3 kneeOnThigh = thigh->transform().TransformPoint(knee->connectedAnchor());
    EXPECT_NEAR(shin->transform().position().x, kneeOnThigh.x, 0.02f);
    EXPECT_NEAR(shin->transform().position().y, kneeOnThigh.y, 0.02f);
  }
}

TEST(Joints, FixedJointAnchorStaysPutOnceAutomaticConfigurationIsOff) {
  struct Case {
    bool keepAutomatic;
    float expectedSeparation;
  };
  // With the setting off, the joint keeps the anchor from its first pose and pulls the bomb back
  // to distance 1. With it on, the anchor is worked out again from the pose at the time of
  // joining, so the bomb stays at 3.
  for (const Case c : {Case{false, 1.0f}, Case{true, 3.0f}}) {
    SCOPED_TRACE(c.keepAutomatic ? "automatic" : "switched off");
    PhysicsFixture f;
    SceneObject* target = MakeBall({0.0f, 0.0f}, 0.25f, "target");
    target->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    SceneObject* bomb = MakeBall({1.0f, 0.0f}, 0.1f, "bomb");
    bomb->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    auto* joint = bomb->AddComponent<FixedJoint2D>();
    joint->SetConnectedBody(target->GetComponent<Rigidbody2D>());
    ASSERT_TRUE(joint->isConnected());
    EXPECT_NEAR(joint->connectedAnchor().x, 1.0f, 1e-5f);
    if (!c.keepAutomatic) joint->SetAutoConfigureConnectedAnchor(false);

    joint->SetEnabled(false);
    bomb->transform().SetPosition({3.0f, 0.0f, 0.0f});
    // The joint is off while the bomb is moved, and this step lets the body take the new position
    // before the joint returns. Switched on earlier, the joint could be made from the old pose.
    f.Steps(1);
    joint->SetEnabled(true);
    f.Steps(120);
    // Both bodies are free to move when the joint pulls, so the distance between them is compared
    // and not the place of either.
    const float separation = (bomb->transform().position() - target->transform().position()).Magnitude();
    EXPECT_NEAR(separation, c.expectedSeparation, 0.05f);
    EXPECT_NEAR(joint->connectedAnchor().x, c.expectedSeparation, 1e-3f);
  }
}

TEST(Joints, JointLosesItsBodyWithoutDangling) {
  PhysicsFixture f;
  SceneObject* target = MakeBall({0.0f, 0.0f}, 0.25f, "target");
  SceneObject* bomb = MakeBall({1.0f, 0.0f}, 0.1f, "bomb");
  auto* joint = bomb->AddComponent<FixedJoint2D>();
  joint->SetConnectedBody(target->GetComponent<Rigidbody2D>());
  ASSERT_TRUE(joint->isConnected());
  // The joint holds on to a body that now goes away, so it must let go at that moment; the check
  // that follows runs before a step.
  DestroyImmediate(target);
  EXPECT_FALSE(joint->isConnected());
  f.Steps(5);
  EXPECT_FALSE(joint->isConnected()) << "a joint whose body is gone is not silently tied to the world";
  // The bomb falls, so nothing holds it any more. A hinge that never had a connected body is tied
  // to the world, as in the pendulum test; one that lost its body must not turn into that.
  EXPECT_LT(bomb->transform().position().y, 0.0f);
}

// ---- determinism ----

std::uint64_t RunPileAndHash() {
  PhysicsFixture f;
  MakeStaticBox({0.0f, -0.5f}, {20.0f, 1.0f});
  std::vector<Rigidbody2D*> bodies;
  for (int i = 0; i < 40; ++i) {
    // Twenty pieces to a row, 0.37 apart, with small height differences and a growing tilt, so
    // that the pieces strike each other and the ground at many angles. The values depend on the
    // index alone, since randomness would spoil the comparison.
    const float x = -4.0f + 0.37f * static_cast<float>(i % 20);
    const int layer = i / 20;
    const float y = 1.0f + 0.6f * static_cast<float>(layer) + 0.05f * static_cast<float>(i % 3);
    SceneObject* o = SceneObject::Create("b" + std::to_string(i));
    o->transform().SetPosition({x, y, 0.0f});
    o->transform().SetLocalEulerAngles({0.0f, 0.0f, 7.0f * static_cast<float>(i)});
    bodies.push_back(o->AddComponent<Rigidbody2D>());
    if (i % 2 == 0) {
      o->AddComponent<BoxCollider2D>(Vector2{0.3f, 0.2f});
    } else {
      o->AddComponent<CircleCollider2D>(0.15f);
    }
  }
  bodies[3]->AddForce({5.0f, 2.0f}, ForceMode2D::Impulse);
  f.Steps(200);
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&](float v) {
    std::uint32_t bits;
    // The raw bits are mixed in, not rounded values, so a difference in the last bit of one float
    // changes the hash. The order counts too, which is why bodies are read in the order they were
    // made.
    std::memcpy(&bits, &v, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  };
  for (Rigidbody2D* rb : bodies) {
    mix(rb->position().x);
    mix(rb->position().y);
    mix(rb->rotation());
    mix(rb->velocity().x);
    mix(rb->velocity().y);
    mix(rb->angularVelocity());
  }
  return hash;
}

// Each call builds its own fixture, so nothing but state left behind outside it, or an order that
// varies between runs, could make the two differ.
TEST(Determinism, AFixedStepRunGivesTheSameFinalStatesTwice) { EXPECT_EQ(RunPileAndHash(), RunPileAndHash()); }

// A pile of boxes and balls under one parent, made in hierarchy order and rebuilt; with HISTORY, the world first
// holds bodies that come and go, the pile's pieces enter it in the reverse order and spare pieces wait out of the
// simulation among them, as a pool that served earlier levels leaves them. The hash is taken after 150 steps.
std::uint64_t RunRebuiltPile(bool history) {
  PhysicsFixture f;
  SceneObject* pile = SceneObject::Create("pile");
  MakeStaticBox({0.0f, -0.5f}, {20.0f, 1.0f})->transform().SetParent(&pile->transform(), false);
  if (history) {
    for (int i = 0; i < 12; ++i) MakeBall({0.3f * static_cast<float>(i), 3.0f}, 0.2f, "gone");
    f.Steps(30);
    // The objects are gathered first and destroyed after the walk, so that the engine's objects
    // are not removed while they are being visited.
    std::vector<SceneObject*> gone;
    f.engine.ForEachObject([&](SceneObject& o) {
      if (o.name() == "gone") gone.push_back(&o);
    });
    for (SceneObject* o : gone) DestroyImmediate(o);
  }
  std::vector<SceneObject*> pieces;
  for (int i = 0; i < 30; ++i) {
    SceneObject* o = SceneObject::Create("piece", &pile->transform());
    const int row = i / 15;
    o->transform().SetPosition({-3.0f + 0.33f * static_cast<float>(i % 15), 1.0f + 0.7f * static_cast<float>(row)});
    o->transform().SetLocalEulerAngles({0.0f, 0.0f, 11.0f * static_cast<float>(i)});
    o->AddComponent<Rigidbody2D>();
    if (i % 2 == 0) {
      o->AddComponent<BoxCollider2D>(Vector2{0.3f, 0.2f});
    } else {
      o->AddComponent<CircleCollider2D>(0.15f);
    }
    // Takes each piece out as soon as it is made, so that the loop after this one decides the
    // order in which they enter the world.
    if (history) o->SetActive(false);
    // True for i = 3, 10, 17 and 24, so four spares lie between the pieces in the hierarchy. Each
    // is a 1 x 1 box in the middle of the pile, so one that took part in the simulation would
    // change the result.
    if (history && i % 7 == 3) {
      SceneObject* spare = SceneObject::Create("spare", &pile->transform());
      spare->transform().SetPosition({0.0f, 1.2f});
      spare->AddComponent<Rigidbody2D>()->SetSimulated(false);
      spare->AddComponent<BoxCollider2D>(Vector2{1.0f, 1.0f});
    }
    pieces.push_back(o);
  }
  if (history) {
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) (*it)->SetActive(true);
  }
  // Both variants rebuild before the first step of the pile. This is what levels out the reversed
  // entry order; without it the bodies would be solved in different orders and the hashes could
  // part.
  f.world.Rebuild();
  f.Steps(150);
  return f.world.StateHash();
}

// Box2D repeats a run only from a fresh world with the same bodies made in the same order; a rebuilt world is
// such a world, whatever entered and left it before.
TEST(Determinism, ARebuiltWorldStepsAsAFreshOneWhateverCameAndWentBefore) {
  EXPECT_EQ(RunRebuiltPile(true), RunRebuiltPile(false));
}

TEST(Determinism, ARebuildKeepsEveryBodysPoseMotionAndJointButNotItsSleep) {
  PhysicsFixture f;
  MakeStaticBox({0.0f, -0.5f}, {20.0f, 1.0f});
  SceneObject* resting = MakeBall({-2.0f, 0.2f}, 0.2f, "resting");
  SceneObject* moving = MakeBall({2.0f, 3.0f}, 0.2f, "moving");
  moving->GetComponent<Rigidbody2D>()->SetGravityScale(0.0f);
  moving->GetComponent<Rigidbody2D>()->SetVelocity({1.5f, 0.0f});
  moving->GetComponent<Rigidbody2D>()->SetAngularVelocity(90.0f);
  SceneObject* hanging = MakeBall({2.0f, 2.0f}, 0.2f, "hanging");
  hanging->AddComponent<HingeJoint2D>()->SetConnectedBody(moving->GetComponent<Rigidbody2D>());
  // 2.4 s, well over the half second of stillness after which Box2D puts a body to sleep; the next
  // line depends on it.
  f.Steps(120);
  ASSERT_TRUE(resting->GetComponent<Rigidbody2D>()->IsSleeping());
  // Taken by value, so it still holds the old state after the rebuild.
  const std::vector<PhysicsBodySnapshot> before = f.world.Snapshot();

  f.world.Rebuild();
  EXPECT_EQ(f.world.Snapshot().size(), before.size()) << "nothing changes until the next step";
  f.Steps(1);
  EXPECT_TRUE(resting->GetComponent<Rigidbody2D>()->IsAwake()) << "sleep starts afresh";
  EXPECT_TRUE(hanging->GetComponent<HingeJoint2D>()->isConnected());
  const std::vector<PhysicsBodySnapshot> after = f.world.Snapshot();
  ASSERT_EQ(after.size(), before.size());
  for (const PhysicsBodySnapshot& now : after) {
    SCOPED_TRACE(now.name);
    // Matched by name because a rebuild may list the bodies in another order; each object in this
    // test therefore needs a name of its own.
    const auto was =
        std::find_if(before.begin(), before.end(), [&now](const PhysicsBodySnapshot& b) { return b.name == now.name; });
    ASSERT_NE(was, before.end());
    EXPECT_EQ(now.type, was->type);
    EXPECT_EQ(now.shapes, was->shapes);
    // One step has run since the snapshot, so each body is expected one step further along its old
    // velocity: at about 1.5 the moving ball advances 0.03. The tolerances allow for the pull of
    // the hinge and the contacts in that step.
    EXPECT_NEAR(now.position.x, was->position.x + was->velocity.x * DT, 0.02f);
    EXPECT_NEAR(now.velocity.x, was->velocity.x, 0.05f);
  }
}

// ---- out of the simulation ----

// A pooled object that waits hidden neither falls nor is found, and comes back as it was.
TEST(Rigidbody2D, ABodyThatIsNotSimulatedLeavesTheWorldWithItsCollidersAndComesBackAsItWas) {
  PhysicsFixture f;
  SceneObject* stone = MakeBall({0.0f, 2.0f}, 0.5f, "stone");
  auto* rb = stone->GetComponent<Rigidbody2D>();
  // The child has a collider but no body, so it belongs to the stone's. When that body leaves, the
  // collider must go with it and not be treated as a static one that stands alone.
  SceneObject* part = SceneObject::Create("part", &stone->transform());
  part->AddComponent<BoxCollider2D>(Vector2{0.2f, 0.2f});
  rb->SetMass(3.0f);
  f.Steps(1);
  const int inWorld = f.world.bodyCount();

  rb->SetSimulated(false);
  const float waiting = stone->transform().position().y;
  EXPECT_FALSE(rb->inWorld());
  EXPECT_EQ(f.world.bodyCount(), inWorld - 1) << "the child collider gets no static body of its own either";
  // 600 steps are 12 s, long enough for a body still in the world to fall hundreds of units.
  f.Steps(600);
  EXPECT_EQ(stone->transform().position().y, waiting) << "it does not fall for ever";
  EXPECT_FALSE(Physics2D::Raycast({-5.0f, 2.0f}, {1.0f, 0.0f}, 10.0f)) << "queries do not find it";

  rb->SetSimulated(true);
  EXPECT_TRUE(rb->inWorld());
  EXPECT_EQ(f.world.bodyCount(), inWorld);
  // The mass was set by hand, so it has to be kept by the component while there is no body in the
  // world to hold it.
  EXPECT_NEAR(rb->mass(), 3.0f, 1e-5f);
  // The same ray as before, and no step has run since the return: the colliders must be found
  // again at once.
  EXPECT_TRUE(Physics2D::Raycast({-5.0f, 2.0f}, {1.0f, 0.0f}, 10.0f));
  f.Steps(10);
  EXPECT_LT(stone->transform().position().y, waiting - 0.1f);
}

}  // namespace
}  // namespace game
