/*
 * Checks that physics setters refuse broken numbers with a warning and without side effects, and
 * that certain edge values still pass silently. Each test builds its own small scene of five
 * connected or free-standing objects, calls a setter on it and looks at the captured log. The
 * parameterised test runs once per table row: it flattens the scene's readable state into a list
 * of floats, makes the bad call, then compares that list bit for bit right after the call and
 * again after one physics step. This works only because the scene is at rest, so a step with no
 * accepted change must leave the numbers identical.
 */
#include "platform/physics/edge_collider2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/polygon_collider2d.h"
#include "tests/support/core_test_support.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::LogCapture;
using testing::PhysicsFixture;

// Namespace constants can be used inside the table's lambdas without a capture.
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// One simulated object of each kind the setters touch, named after what it holds.
struct Rig {
  // Declared first so that it is constructed before the constructor body creates any scene object.
  // The pointers below are plain references into the scene; Rig never deletes them.
  PhysicsFixture physics;
  Rigidbody2D* body = nullptr;
  BoxCollider2D* box = nullptr;
  CircleCollider2D* circle = nullptr;
  PolygonCollider2D* polygon = nullptr;
  EdgeCollider2D* edge = nullptr;
  HingeJoint2D* hinge = nullptr;
  FixedJoint2D* fixed = nullptr;

  Rig() {
    SceneObject* crate = SceneObject::Create("crate");
    body = crate->AddComponent<Rigidbody2D>();
    // The three bodies get gravity scale 0 so that they do not fall. With gravity acting on them,
    // position and velocity would differ after the extra step and every refusal case would fail.
    body->SetGravityScale(0.0f);
    box = crate->AddComponent<BoxCollider2D>(Vector2{1.0f, 1.0f});

    SceneObject* ball = SceneObject::Create("ball");
    // The objects after the crate sit 5 units from the origin, each on its own side, so that
    // contacts do not push the bodies while the test steps.
    ball->transform().SetPosition({5.0f, 0.0f});
    ball->AddComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    circle = ball->AddComponent<CircleCollider2D>(0.5f);
    hinge = ball->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(body);
    hinge->SetUseLimits(true);
    // Recognisable values here and in the fixed joint's frequency of 4 mean that a refused call
    // which reset them to zero would show up in the snapshot.
    hinge->SetLimits({-30.0f, 30.0f});

    SceneObject* plank = SceneObject::Create("plank");
    plank->transform().SetPosition({-5.0f, 0.0f});
    plank->AddComponent<Rigidbody2D>()->SetGravityScale(0.0f);
    plank->AddComponent<BoxCollider2D>(Vector2{2.0f, 0.2f});
    fixed = plank->AddComponent<FixedJoint2D>();
    fixed->SetConnectedBody(body);
    fixed->SetFrequency(4.0f);

    SceneObject* rock = SceneObject::Create("rock");
    rock->transform().SetPosition({0.0f, -5.0f});
    polygon = rock->AddComponent<PolygonCollider2D>();
    // Snapshot reads path 0, so the polygon needs a path before the first snapshot is taken.
    polygon->CreatePrimitive(5);

    SceneObject* rail = SceneObject::Create("rail");
    rail->transform().SetPosition({0.0f, 5.0f});
    edge = rail->AddComponent<EdgeCollider2D>();
    edge->SetPoints({{-2.0f, 0.0f}, {0.0f, 0.5f}, {2.0f, 0.0f}});
    // Must stay last: the step runs with all objects and joints in place, so the first snapshot
    // already describes a scene that has been simulated once.
    physics.Steps(1);
  }

  // Every value a refused setter could have reached, read back through the
  // public API (from the bodies themselves while they are simulated).
  std::vector<float> Snapshot() const {
    // The order of values carries no labels; a snapshot is only meaningful next to another one of
    // the same rig. The length depends on the polygon and edge points, so a changed point count
    // also makes two snapshots differ.
    std::vector<float> v;
    auto add = [&v](Vector2 p) {
      v.push_back(p.x);
      v.push_back(p.y);
    };
    for (const Rigidbody2D* rb : {body, circle->attachedRigidbody(), fixed->attachedRigidbody()}) {
      v.insert(v.end(), {rb->mass(), rb->inertia(), rb->gravityScale(), rb->drag(), rb->angularDrag(),
                         rb->angularVelocity(), rb->rotation()});
      add(rb->velocity());
      add(rb->position());
    }
    // The element type is spelled out because the four pointers have different types and a bare
    // braced list could not deduce a common one.
    for (const Collider2D* c : std::initializer_list<const Collider2D*>{box, circle, polygon, edge}) {
      v.insert(v.end(), {c->density(), c->friction(), c->bounciness(), static_cast<float>(c->shapeCount())});
      add(c->offset());
      // Bounds are recorded beside the settings so that a shape which moved or was resized is
      // noticed even if its own getters still report the old values.
      const Rect b = c->bounds();
      v.insert(v.end(), {b.x, b.y, b.width, b.height});
    }
    add(box->size());
    v.push_back(circle->radius());
    // The path count catches a refused SetPath that had already extended the list of paths, which
    // reading path 0 alone would miss.
    v.push_back(static_cast<float>(polygon->pathCount()));
    for (const Vector2 p : polygon->GetPath(0)) add(p);
    for (const Vector2 p : edge->points()) add(p);
    for (const Joint2D* j : std::initializer_list<const Joint2D*>{hinge, fixed}) {
      add(j->anchor());
      add(j->connectedAnchor());
      v.push_back(j->isConnected() ? 1.0f : 0.0f);
    }
    v.insert(v.end(), {hinge->limits().min, hinge->limits().max, hinge->motor().motorSpeed,
                       hinge->motor().maxMotorTorque, hinge->jointAngle(), fixed->frequency(), fixed->dampingRatio()});
    // Gravity belongs to the world rather than to an object, and with all bodies at gravity scale
    // 0 a changed value would not show in their motion, so it is read directly.
    add(Physics2D::gravity());
    return v;
  }
};

// Bit for bit, so a value that turned into NOT_A_NUMBER never compares equal to itself by accident.
std::vector<std::uint32_t> Bits(const std::vector<float>& values) {
  // The bit patterns also separate 0 from -0 (0x00000000 against 0x80000000), which a float
  // comparison treats as equal.
  std::vector<std::uint32_t> bits;
  for (const float f : values) bits.push_back(std::bit_cast<std::uint32_t>(f));
  return bits;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores. The warning is compared as a whole string, so any rewording of a
// setter's message has to be repeated here.
struct RefusedCase {
  const char* name;
  std::function<void(Rig&)> call;
  const char* warning;
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// Shared by the parameterised test and the plain one below. Only the former may call GetParam,
// since a TEST_F has no parameter set.
class RefusedSetter : public ::testing::TestWithParam<RefusedCase> {
 protected:
  // The refusals are expected; the assertions print them when a case fails.
  void SetUp() override { Log::SetQuiet(true); }
  // The quiet flag is set through a static call and outlives the test, so it has to be switched
  // back or later tests in the same process would run quiet too.
  void TearDown() override { Log::SetQuiet(false); }
};

// The refused call logs one warning naming the setter, the object and the
// value, and changes nothing: not at once, and not after the next step (a
// force is only used by the step).
TEST_P(RefusedSetter, WarnsAndLeavesEveryValueAsItWas) {
  const RefusedCase& c = GetParam();
  Rig rig;
  const std::vector<float> before = rig.Snapshot();
  // Created after the rig is built and read, so that the list holds what the call logs and not
  // messages from the setup.
  LogCapture log;
  c.call(rig);
  // Comparing the whole list demands exactly one warning: silence, a second message or different
  // wording all fail.
  EXPECT_EQ(log.warnings, std::vector<std::string>{c.warning});
  EXPECT_EQ(Bits(rig.Snapshot()), Bits(before)) << "changed by the call";
  rig.physics.Steps(1);
  // Compared with the snapshot from before the call, not the one after it, so a bad value that was
  // stored quietly and only took effect in the step is caught.
  EXPECT_EQ(Bits(rig.Snapshot()), Bits(before)) << "changed by the next step";
}

const RefusedCase REFUSED_CASES[] = {
    {"MassZero", [](Rig& r) { r.body->SetMass(0.0f); },
     "Rigidbody2D.SetMass on crate: the mass must be finite and above 0, got 0; left unchanged"},
    {"MassNegative", [](Rig& r) { r.body->SetMass(-2.0f); },
     "Rigidbody2D.SetMass on crate: the mass must be finite and above 0, got -2; left unchanged"},
    {"MassNaN", [](Rig& r) { r.body->SetMass(NOT_A_NUMBER); },
     "Rigidbody2D.SetMass on crate: the mass must be finite and above 0, got nan; left unchanged"},
    {"MassInfinite", [](Rig& r) { r.body->SetMass(INF); },
     "Rigidbody2D.SetMass on crate: the mass must be finite and above 0, got inf; left unchanged"},
    {"GravityScaleNaN", [](Rig& r) { r.body->SetGravityScale(NOT_A_NUMBER); },
     "Rigidbody2D.SetGravityScale on crate: the gravity scale must be finite, got nan; left unchanged"},
    {"DragInfinite", [](Rig& r) { r.body->SetDrag(INF); },
     "Rigidbody2D.SetDrag on crate: the drag must be finite, got inf; left unchanged"},
    {"AngularDragNaN", [](Rig& r) { r.body->SetAngularDrag(NOT_A_NUMBER); },
     "Rigidbody2D.SetAngularDrag on crate: the angular drag must be finite, got nan; left unchanged"},
    {"VelocityNaN",
     [](Rig& r) {
       // One bad component is enough to refuse the whole vector, and the warning prints both, so
       // the good 1 must not be applied either.
       r.body->SetVelocity({NOT_A_NUMBER, 1.0f});
     },
     "Rigidbody2D.SetVelocity on crate: the velocity must be finite, got (nan, 1); left unchanged"},
    {"AngularVelocityInfinite", [](Rig& r) { r.body->SetAngularVelocity(-INF); },
     "Rigidbody2D.SetAngularVelocity on crate: the angular velocity must be finite, got -inf; left unchanged"},
    {"PositionInfinite",
     [](Rig& r) {
       r.body->SetPosition({0.0f, INF});
     },
     "Rigidbody2D.SetPosition on crate: the position must be finite, got (0, inf); left unchanged"},
    {"RotationNaN", [](Rig& r) { r.body->SetRotation(NOT_A_NUMBER); },
     "Rigidbody2D.SetRotation on crate: the rotation must be finite, got nan; left unchanged"},
    {"ForceNaN",
     [](Rig& r) {
       r.body->AddForce({NOT_A_NUMBER, 0.0f});
     },
     "Rigidbody2D.AddForce on crate: the force must be finite, got (nan, 0); left unchanged"},
    {"ImpulseInfinite",
     [](Rig& r) {
       // Impulses share the wording of plain forces; the mode does not appear in the warning.
       r.body->AddForce({INF, 0.0f}, ForceMode2D::Impulse);
     },
     "Rigidbody2D.AddForce on crate: the force must be finite, got (inf, 0); left unchanged"},
    {"RelativeForceNaN",
     [](Rig& r) {
       // The expected text shows the vector as passed in. Rotating (0, nan) into world space first
       // would spread the nan to both components, so the check has to come before the rotation.
       r.body->AddRelativeForce({0.0f, NOT_A_NUMBER});
     },
     "Rigidbody2D.AddRelativeForce on crate: the force must be finite, got (0, nan); left unchanged"},
    {"ForceAtNaNPosition",
     [](Rig& r) {
       // The force itself is fine here, so the warning must name the position as the refused
       // argument.
       r.body->AddForceAtPosition({1.0f, 0.0f}, {NOT_A_NUMBER, NOT_A_NUMBER});
     },
     "Rigidbody2D.AddForceAtPosition on crate: the position must be finite, got (nan, nan); left unchanged"},
    {"TorqueNaN", [](Rig& r) { r.body->AddTorque(NOT_A_NUMBER, ForceMode2D::Impulse); },
     "Rigidbody2D.AddTorque on crate: the torque must be finite, got nan; left unchanged"},
    {"OffsetNaN",
     [](Rig& r) {
       r.box->SetOffset({NOT_A_NUMBER, 0.0f});
     },
     "Collider2D.SetOffset on crate: the offset must be finite, got (nan, 0); left unchanged"},
    {"DensityNaN", [](Rig& r) { r.box->SetDensity(NOT_A_NUMBER); },
     "Collider2D.SetDensity on crate: the density must be finite, got nan; left unchanged"},
    {"FrictionInfinite", [](Rig& r) { r.circle->SetFriction(INF); },
     "Collider2D.SetFriction on ball: the friction must be finite, got inf; left unchanged"},
    {"BouncinessNaN", [](Rig& r) { r.circle->SetBounciness(NOT_A_NUMBER); },
     "Collider2D.SetBounciness on ball: the bounciness must be finite, got nan; left unchanged"},
    {"BoxSizeInfinite",
     [](Rig& r) {
       r.box->SetSize({INF, 1.0f});
     },
     "BoxCollider2D.SetSize on crate: the size must be finite, got (inf, 1); left unchanged"},
    {"RadiusNaN", [](Rig& r) { r.circle->SetRadius(NOT_A_NUMBER); },
     "CircleCollider2D.SetRadius on ball: the radius must be finite, got nan; left unchanged"},
    {"PolygonPointNaN",
     [](Rig& r) {
       // The bad point comes last, after two good ones, so a setter that stored points while
       // checking them would leave a partly replaced path. The warning quotes only the offending
       // point.
       r.polygon->SetPath(0, {{0.0f, 0.0f}, {1.0f, 0.0f}, {NOT_A_NUMBER, 1.0f}});
     },
     "PolygonCollider2D.SetPath on rock: every point must be finite, got (nan, 1); left unchanged"},
    {"PolygonPathPastTheEndNaN",
     [](Rig& r) {
       r.polygon->SetPath(3, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, INF}});
     },
     "PolygonCollider2D.SetPath on rock: every point must be finite, got (0, inf); left unchanged"},
    {"PrimitiveScaleNaN",
     [](Rig& r) {
       // Asks for 6 sides where the rig was built with 5, so a call that rebuilt the shape despite
       // the bad scale would be visible.
       r.polygon->CreatePrimitive(6, {NOT_A_NUMBER, 1.0f});
     },
     "PolygonCollider2D.CreatePrimitive on rock: the scale must be finite, got (nan, 1); left unchanged"},
    {"EdgePointInfinite",
     [](Rig& r) {
       // Two points against the rail's three: a replaced list would also change the snapshot's
       // length.
       r.edge->SetPoints({{0.0f, 0.0f}, {INF, 0.0f}});
     },
     "EdgeCollider2D.SetPoints on rail: every point must be finite, got (inf, 0); left unchanged"},
    {"AnchorNaN",
     [](Rig& r) {
       r.hinge->SetAnchor({NOT_A_NUMBER, 0.0f});
     },
     "Joint2D.SetAnchor on ball: the anchor must be finite, got (nan, 0); left unchanged"},
    {"ConnectedAnchorInfinite",
     [](Rig& r) {
       r.hinge->SetConnectedAnchor({0.0f, -INF});
     },
     "Joint2D.SetConnectedAnchor on ball: the connected anchor must be finite, got (0, -inf); left unchanged"},
    {"HingeLimitsNaN",
     [](Rig& r) {
       // The pair is refused as a unit: the upper limit must stay 30 and not become the valid 10.
       r.hinge->SetLimits({NOT_A_NUMBER, 10.0f});
     },
     "HingeJoint2D.SetLimits on ball: the limits must be finite, got (nan, 10); left unchanged"},
    {"HingeMotorInfinite",
     [](Rig& r) {
       r.hinge->SetMotor({INF, 100.0f});
     },
     "HingeJoint2D.SetMotor on ball: the motor speed and torque must be finite, got (inf, 100); left unchanged"},
    {"FixedFrequencyInfinite", [](Rig& r) { r.fixed->SetFrequency(INF); },
     "FixedJoint2D.SetFrequency on plank: the frequency must be finite, got inf; left unchanged"},
    {"FixedDampingNaN", [](Rig& r) { r.fixed->SetDampingRatio(NOT_A_NUMBER); },
     "FixedJoint2D.SetDampingRatio on plank: the damping ratio must be finite, got nan; left unchanged"},
    {"GravityNaN",
     [](Rig&) {
       // The setter is static, so the lambda ignores the rig and the warning names no object.
       Physics2D::SetGravity({0.0f, NOT_A_NUMBER});
     },
     "PhysicsWorld.SetGravity: the gravity must be finite, got (0, nan); left unchanged"},
};

// The row's name replaces the numeric index, giving names such as
// Physics/RefusedSetter.WarnsAndLeavesEveryValueAsItWas/MassZero that can be used in a filter.
INSTANTIATE_TEST_SUITE_P(Physics, RefusedSetter, ::testing::ValuesIn(REFUSED_CASES),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The guards refuse only what is broken: the smallest positive mass and
// negative drags (clamped to 0, as before) are still taken without a word.
TEST_F(RefusedSetter, BorderValuesAreTakenSilently) {
  Rig rig;
  LogCapture log;
  rig.body->SetMass(1e-3f);
  rig.body->SetDrag(-1.0f);
  rig.box->SetDensity(-1.0f);
  EXPECT_TRUE(log.warnings.empty());
  // Allows a few units of rounding in the last place, whereas the clamped values below must be
  // exactly 0. The mass is read after the density was set, so the density change must not have
  // overwritten it.
  EXPECT_FLOAT_EQ(rig.body->mass(), 1e-3f);
  EXPECT_EQ(rig.body->drag(), 0.0f);
  EXPECT_EQ(rig.box->density(), 0.0f);
}

}  // namespace
}  // namespace game
