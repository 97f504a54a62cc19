#include "platform/render/animator.h"

#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// A figure with one arm; "Idle" swings it 0 -> 30 -> 0 degrees over a looping
/// second, "Wave" raises it to 150 over half a second and falls back to Idle.
class AnimatorFixture : public ::testing::Test {
 protected:
  static PoseKey Key(float time, float angle) {
    PoseKey key;
    key.time = time;
    key.angle = angle;
    return key;
  }
  void SetUp() override {
    SceneObject* figure = SceneObject::Create("Figure");
    SceneObject* torso = SceneObject::Create("Torso", &figure->transform());
    arm = &SceneObject::Create("ArmL", &torso->transform())->transform();
    animator = figure->AddComponent<Animator>();
    animator->AddState({"Idle", 1.0f, true, {}, {{"Torso/ArmL", {Key(0.0f, 0), Key(0.5f, 30), Key(1.0f, 0)}}}});
    animator->AddState({"Wave", 0.5f, false, "Idle", {{"Torso/ArmL", {Key(0.0f, 90), Key(0.5f, 150)}}}});
    animator->AddTransition("win", "Wave");
    // Switched on again so the default state starts with the states in place.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
  }
  float ArmAngle() const {
    const float a = arm->localEulerAngles().z;
    return a > 180.0f ? a - 360.0f : a;
  }
  testing::EngineFixture fixture;
  Transform* arm = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorFixture, StatesPoseThePartsOverTimeAndLoop) {
  EXPECT_EQ(animator->currentState(), "Idle");
  fixture.Frames(15);
  // A quarter second is halfway between the first two keys: eased, still half.
  EXPECT_NEAR(ArmAngle(), 15.0f, 0.5f);
  fixture.Frames(15);
  EXPECT_NEAR(ArmAngle(), 30.0f, 0.1f);
  fixture.Frames(60);
  EXPECT_NEAR(ArmAngle(), 30.0f, 0.1f);
}

TEST_F(AnimatorFixture, PlayStartsAStateFromItsBeginning) {
  animator->Play("Wave");
  EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);
  fixture.Frames(20);
  EXPECT_GT(ArmAngle(), 100.0f);
  animator->Play("Wave");
  EXPECT_EQ(animator->stateTime(), 0.0f);
  EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);
  // Without a loop it ends in its next state.
  fixture.Frames(40);
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorFixture, TriggersAreTakenOnceByTheirTransition) {
  animator->SetTrigger("win");
  fixture.Frames(1);
  EXPECT_EQ(animator->currentState(), "Wave");
  fixture.Frames(40);
  EXPECT_EQ(animator->currentState(), "Idle");
  // A trigger no transition takes stays pending and changes nothing; a reset one is gone.
  animator->SetTrigger("unknown");
  animator->SetTrigger("win");
  animator->ResetTrigger("win");
  fixture.Frames(5);
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorFixture, SwitchedOffFreezesAndSwitchedOnRestartsTheDefaultState) {
  animator->Play("Wave");
  fixture.Frames(10);
  animator->SetEnabled(false);
  const float frozen = ArmAngle();
  animator->SetTrigger("win");
  fixture.Frames(20);
  EXPECT_EQ(ArmAngle(), frozen);
  animator->SetEnabled(true);
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_NEAR(ArmAngle(), 0.0f, 1e-3f);
  fixture.Frames(3);
  EXPECT_EQ(animator->currentState(), "Idle");
}

// Restarts the animator it is given from its own frame step.
class Restarter : public Component {
 public:
  GAME_COMPONENT_INLINE(Restarter)
  void Update() override {
    if (restart && target) target->Rebind();
    restart = false;
  }
  Animator* target = nullptr;
  bool restart = false;
};

// A figure reused for a new level starts as a new one, whichever step of the frame builds the level: its state
// from the start, no trigger left over, and time passing from the next frame on.
TEST_F(AnimatorFixture, ARestartBeginsTheDefaultStateAndMovesFromTheNextFrameWhereverItFalls) {
  // Steppers on each side of the animator in the frame's order, which is the order they were switched on in.
  auto* before = SceneObject::Create("Before")->AddComponent<Restarter>();
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  auto* after = SceneObject::Create("After")->AddComponent<Restarter>();
  before->target = after->target = animator;
  fixture.Frames(1);

  enum class From { BetweenFrames, AStepBefore, AStepAfter };
  for (const From from : {From::BetweenFrames, From::AStepBefore, From::AStepAfter}) {
    SCOPED_TRACE(static_cast<int>(from));
    animator->Play("Wave");
    fixture.Frames(7);
    animator->SetTrigger("win");
    if (from == From::BetweenFrames) animator->Rebind();
    before->restart = from == From::AStepBefore;
    after->restart = from == From::AStepAfter;
    if (from != From::BetweenFrames) fixture.Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(animator->stateTime(), 0.0f);
    EXPECT_NEAR(ArmAngle(), 0.0f, 1e-3f);
    fixture.Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle") << "the trigger set before the restart is gone";
    EXPECT_NEAR(animator->stateTime(), 1.0f / 60.0f, 1e-6f);
  }
}

// A part that only another state moves (the torso leans in a dance, the idle state leaves it alone) stands as it
// first stood once the animator starts again.
TEST_F(AnimatorFixture, ARestartPutsBackPartsTheDefaultStateDoesNotMove) {
  Transform& torso = *arm->parent();
  const Quaternion standing = torso.localRotation();
  animator->AddState({"Lean", 1.0f, true, {}, {{"Torso", {Key(0.0f, 0), Key(1.0f, 40)}}}});
  animator->Play("Lean");
  fixture.Frames(30);
  ASSERT_GT(torso.localEulerAngles().z, 5.0f);
  animator->Rebind();
  auto same = [&](const Quaternion& q) {
    return q.x == standing.x && q.y == standing.y && q.z == standing.z && q.w == standing.w;
  };
  EXPECT_TRUE(same(torso.localRotation()));
  fixture.Frames(10);
  EXPECT_TRUE(same(torso.localRotation())) << "the default state does not move it";
}

}  // namespace
}  // namespace game
