/*
 * Checks that a StickComponent ties its body to the first collider it is given through a
 * FixedJoint2D, and that Reset undoes this. StickWorld builds a fresh projectile with two balls
 * beside it for a test, then hands out raw pointers to their components. The tests call Stick,
 * Reset or OnTriggerEnter2D directly rather than moving bodies into contact, and read the joint
 * and the body's mass afterwards.
 */
#include "characters/stick_component.h"

#include "platform/physics/circle_collider2d.h"
#include "platform/physics/fixed_joint2d.h"
#include "platform/physics/rigidbody2d.h"
#include "tests/support/physics_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct StickWorld : testing::PhysicsFixture {
  StickWorld() {
    SceneObject* projectile = testing::MakeBall({0.0f, 0.0f}, 0.2f, "projectile");
    body = projectile->GetComponent<Rigidbody2D>();
    // Automatic mass goes off first so that the 2.0 set next is the mass in force, the value
    // originMass must hold and Reset must bring back.
    body->SetUseAutoMass(false);
    body->SetMass(2.0f);
    joint = projectile->AddComponent<FixedJoint2D>();
    stick = projectile->AddComponent<StickComponent>();
    first = testing::MakeBall({0.5f, 0.0f}, 0.2f, "first")->GetComponent<Collider2D>();
    second = testing::MakeBall({-0.5f, 0.0f}, 0.2f, "second")->GetComponent<Collider2D>();
    Frames(1);
  }
  Rigidbody2D* body;
  FixedJoint2D* joint;
  StickComponent* stick;
  Collider2D* first;
  Collider2D* second;
};

TEST(StickComponent, SticksOnceToTheFirstBodyAndResetFreesItToStickAgain) {
  StickWorld w;
  EXPECT_FLOAT_EQ(w.stick->originMass, 2.0f);
  EXPECT_FALSE(w.joint->enabled()) << "the joint waits for a touch";

  w.stick->Stick(*w.first);
  EXPECT_TRUE(w.stick->hasSticking);
  EXPECT_TRUE(w.joint->enabled());
  EXPECT_EQ(w.joint->connectedBody(), w.first->attachedRigidbody());
  EXPECT_FALSE(w.joint->autoConfigureConnectedAnchor()) << "the anchor stays where the touch was";
  EXPECT_LT(w.body->mass(), 1e-3f);

  w.stick->Stick(*w.second);
  EXPECT_EQ(w.joint->connectedBody(), w.first->attachedRigidbody()) << "a stuck body does not move on";

  w.stick->Reset();
  EXPECT_FALSE(w.stick->hasSticking);
  EXPECT_FALSE(w.joint->enabled());
  EXPECT_EQ(w.joint->connectedBody(), nullptr);
  EXPECT_TRUE(w.joint->autoConfigureConnectedAnchor());
  EXPECT_FLOAT_EQ(w.body->mass(), 2.0f);

  w.stick->Stick(*w.second);
  EXPECT_EQ(w.joint->connectedBody(), w.second->attachedRigidbody());
}

TEST(StickComponent, ATriggerTouchSticksOnlyWhenTesting) {
  for (const bool testing : {false, true}) {
    SCOPED_TRACE(testing ? "testing" : "not testing");
    // A fresh world per pass keeps a stick made in one from showing in the other.
    StickWorld w;
    w.stick->isTesting = testing;
    w.stick->OnTriggerEnter2D(*w.first);
    EXPECT_EQ(w.stick->hasSticking, testing);
  }
}

}  // namespace
}  // namespace game
