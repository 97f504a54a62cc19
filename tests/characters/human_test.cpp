/*
 * Plays humans inside a loaded level to pin down what kills them, what a death and a reset change,
 * and how hard the gun and the body are pushed. The speed tests share a sequence: Settle lets the
 * delay after a load pass, Play starts the game, then a velocity is set and frames run. Without
 * Settle the speed would be ignored, and without Play only contacts kill. Speeds are multiples of
 * forceCanSuffer, so the tests keep their meaning when the authored limit changes.
 */
#include "characters/human.h"

#include "characters/animation_component.h"
#include "characters/rag_doll_component.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/hinge_joint2d.h"
#include "tests/characters/characters_fixture.h"
#include "tests/support/fixed_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::CharacterWorld;
using testing::LevelWithEnemies;

constexpr Vector2 ENEMY_AT{2.0f, 0.0f};

// A game with a single level that holds one enemy, reached as enemy(0).
class HumanWorld : public CharacterWorld {
 public:
  HumanWorld() : CharacterWorld({LevelWithEnemies(0, {ENEMY_AT})}) {}
};

struct SpeedCase {
  const char* name;
  // In units of the limit: with a forceCanSuffer of 9, {0, -1} is a fall at 9 units/s.
  Vector2 velocityInForceCanSuffer;
  bool dies;
  friend void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.name; }
};

class DeathBySpeed : public ::testing::TestWithParam<SpeedCase> {};

// The test is per axis: a diagonal just under the limit on both axes is longer than the limit and survives.
TEST_P(DeathBySpeed, KillsWhenEitherAxisReachesTheLimitWhilePlaying) {
  HumanWorld game;
  game.Settle();
  game.Play();
  Enemy& enemy = game.enemy(0);
  CharacterWorld::SetVelocity(enemy, GetParam().velocityInForceCanSuffer * enemy.forceCanSuffer);
  // One frame is enough for the rule to run, and short enough that the enemy has not met anything
  // that could kill it by contact.
  game.Frames(1);
  EXPECT_EQ(enemy.isDie, GetParam().dies);
  EXPECT_EQ(enemy.humanState(), GetParam().dies ? HumanState::Die : HumanState::Idle);
}

// The limit itself kills and the direction does not matter, as the cases at exactly 1 show. At
// 0.99 on both axes the speed is about 1.4 times the limit in length, yet neither axis reaches it.
INSTANTIATE_TEST_SUITE_P(Axes, DeathBySpeed,
                         ::testing::Values(SpeedCase{"JustUnderOnBothAxes", {0.99f, 0.99f}, false},
                                           SpeedCase{"FallingAtTheLimit", {0.0f, -1.0f}, true},
                                           SpeedCase{"SidewaysAtTheLimit", {1.0f, 0.0f}, true},
                                           SpeedCase{"RisingPastTheLimit", {0.2f, 1.5f}, true},
                                           SpeedCase{"AtRest", {0.0f, 0.0f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Settle is left out on purpose here: 0.5 and 0.2 seconds add up to 0.7, still inside the first
// second.
TEST(HumanSettling, NeitherRuleKillsDuringTheFirstSecondAfterALoad) {
  HumanWorld game;
  game.Play();
  game.Frames(testing::FramesFor(0.5));
  Enemy& enemy = game.enemy(0);
  CharacterWorld::SetVelocity(enemy, {0.0f, -2.0f * enemy.forceCanSuffer});
  // The box is 0.4 high and centred 1 below the enemy, so its top is 0.8 under it and the fast
  // fall can end in a landing within the 0.2 seconds.
  SceneObject* wall = testing::MakeStaticBox(ENEMY_AT + Vector2{0.0f, -1.0f}, {4.0f, 0.4f}, "wall");
  game.Frames(testing::FramesFor(0.2));
  EXPECT_FALSE(enemy.isDie) << "a fall and its landing inside the settling delay kill nobody";

  // With the wall gone, the death below can only come from the speed and not from a contact.
  DestroyImmediate(wall);
  game.Settle();
  // The velocity is set again because the landing has used up the first one.
  CharacterWorld::SetVelocity(enemy, {0.0f, -2.0f * enemy.forceCanSuffer});
  game.Frames(1);
  EXPECT_TRUE(enemy.isDie) << "once settled the same speed kills";
}

struct BeforePlayCase {
  const char* name;
  bool groundBelow;
  bool dies;
  friend void PrintTo(const BeforePlayCase& c, std::ostream* out) { *out << c.name; }
};

class HumanBeforeTheFirstTap : public ::testing::TestWithParam<BeforePlayCase> {};

// On the main screen only contacts kill: a fast fall into nothing is harmless until it hits something.
TEST_P(HumanBeforeTheFirstTap, OnlyAHardContactKills) {
  HumanWorld game;
  game.Settle();
  // If the game were playing, the speed alone would kill and the case without ground would mean
  // nothing.
  ASSERT_FALSE(game.gameManager->isPlaying());
  Enemy& enemy = game.enemy(0);
  // The top of this box is 0.4 below the enemy. Without it the same fall, at one and a half times
  // the limit, has nothing to hit and must leave the enemy alive.
  if (GetParam().groundBelow) testing::MakeStaticBox(ENEMY_AT + Vector2{0.0f, -0.6f}, {4.0f, 0.4f});
  CharacterWorld::SetVelocity(enemy, {0.0f, -1.5f * enemy.forceCanSuffer});
  game.Frames(testing::FramesFor(0.3));
  EXPECT_EQ(enemy.isDie, GetParam().dies);
}

INSTANTIATE_TEST_SUITE_P(Falls, HumanBeforeTheFirstTap,
                         ::testing::Values(BeforePlayCase{"HitsTheGround", true, true},
                                           BeforePlayCase{"FallsThroughTheAir", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the standing pose is made of, to compare before a death and after the reset.
struct Pose {
  Vector3 position;
  // Compared as a pointer: null while the gun is thrown, the hand's transform when it is held.
  Transform* gunParent;
  Vector3 gunLocalPosition;
  std::vector<Vector3> limbPositions;
};

// Reads local positions, so a human in the level can be compared with the template wherever the
// two stand. The limbs come from the joint list, in its order.
Pose PoseOf(Human& human) {
  AnimationComponent& look = *human._animationComponent;
  Pose pose{human.transform().localPosition(), look.gunTransform->parent(), look.gunTransform->localPosition(), {}};
  for (const auto& joint : look._ragDollComponent->joint2DList)
    pose.limbPositions.push_back(joint->transform().localPosition());
  return pose;
}

TEST(HumanDeathAndReset, DeathHandsOverToTheRagdollAndResetStandsTheHumanUpForAnotherDeath) {
  HumanWorld game;
  game.Settle();
  game.Play();
  Enemy& enemy = game.enemy(0);
  AnimationComponent& look = *enemy._animationComponent;
  const Pose standing = PoseOf(enemy);
  // The idle animation keeps moving the limbs, so the pose to come back to is the one the figure was built in.
  const std::vector<Vector3> builtLimbs = PoseOf(*game.enemyManager->enemyTemplate).limbPositions;

  // The second life shows that a reset leaves nothing behind that would block or change another
  // death.
  for (int life = 0; life < 2; ++life) {
    SCOPED_TRACE("life " + std::to_string(life));
    CharacterWorld::SetVelocity(enemy, {0.0f, -enemy.forceCanSuffer});
    game.Frames(1);
    ASSERT_TRUE(enemy.isDie);
    // Exactly the speed that was set, so it is recorded before gravity has added to it.
    EXPECT_FLOAT_EQ(enemy.cachedVector3.y, -enemy.forceCanSuffer);
    EXPECT_EQ(look.gunTransform->parent(), nullptr) << "the gun is thrown";
    EXPECT_EQ(enemy._physicComponent->_rb2D->bodyType(), RigidbodyType2D::Static);
    EXPECT_FALSE(enemy._physicComponent->_collider->enabled());
    EXPECT_FALSE(look.normalRenderObject->activeSelf());
    EXPECT_TRUE(look.animAndRagdollRenderObject->activeSelf());
    for (const auto& joint : look._ragDollComponent->joint2DList) {
      EXPECT_EQ(joint->attachedRigidbody()->bodyType(), RigidbodyType2D::Dynamic);
      EXPECT_TRUE(joint->enabled());
    }
    game.Frames(1);
    EXPECT_LT(look._ragDollComponent->mainBodyRb2D->velocity().y, -0.1f) << "the limp body carries on the fall";
    game.Frames(30);
    // If the limbs had stayed in place, the comparison after the reset would pass without the
    // reset doing anything.
    ASSERT_NE(PoseOf(enemy).limbPositions, builtLimbs) << "the limp body has moved its limbs";

    enemy.Reset();
    const Pose reset = PoseOf(enemy);
    EXPECT_FALSE(enemy.isDie);
    EXPECT_EQ(enemy.humanState(), HumanState::Idle);
    EXPECT_EQ(reset.position, standing.position);
    EXPECT_EQ(reset.gunParent, standing.gunParent) << "the gun is back in the hand";
    EXPECT_EQ(reset.gunLocalPosition, standing.gunLocalPosition);
    EXPECT_EQ(reset.limbPositions, builtLimbs);
    EXPECT_TRUE(look.normalRenderObject->activeSelf());
    EXPECT_FALSE(look.animAndRagdollRenderObject->activeSelf());
    EXPECT_EQ(enemy._physicComponent->_rb2D->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_TRUE(enemy._physicComponent->_collider->enabled());
    game.Frames(1);
  }
}

// Every local rotation below ROOT, depth first: the pose a visual shows.
void CollectAngles(const Transform& root, std::vector<Vector3>& out) {
  for (int i = 0; i < root.childCount(); ++i) {
    const Transform& child = *root.GetChild(i);
    out.push_back(child.localEulerAngles());
    CollectAngles(child, out);
  }
}

std::vector<Vector3> StandingPose(Human& human) {
  std::vector<Vector3> angles;
  CollectAngles(human._animationComponent->normalRenderObject->transform(), angles);
  return angles;
}

// The one animator poses both visuals and the player's is off while it stands, so the celebration must not stay
// on the standing figure into the next level.
TEST(PlayerWin, TheNextLevelStandsThePlayerInItsStandingPoseAgain) {
  HumanWorld game;
  game.Settle();
  Player& player = *game.player;
  // Taken before the win, while nothing has posed the figure yet.
  const std::vector<Vector3> standing = StandingPose(player);
  game.Play();
  player.HandleAllEnemiesDie();
  game.Frames(testing::FramesFor(1.0));
  ASSERT_EQ(player.humanState(), HumanState::Win);
  // Guards the last check: a celebration that moved nothing would make the comparison pass for no
  // reason.
  ASSERT_NE(StandingPose(player), standing) << "the celebration moves the limbs";

  // The data is reset before the load, and loading level 0 again serves as the next level.
  game.gameManager->ResetDataLevel();
  game.gameManager->LoadLevel(0);
  game.Frames(testing::FramesFor(0.5));
  EXPECT_EQ(player.humanState(), HumanState::Idle);
  EXPECT_TRUE(player._animationComponent->normalRenderObject->activeSelf());
  // An exact comparison works since the player's animator is off while it stands; a running idle
  // would shift the angles.
  EXPECT_EQ(StandingPose(player), standing);
}

using testing::FixedDraw;

struct GunDrawCase {
  const char* name;
  float draw;
  float force;
  friend void PrintTo(const GunDrawCase& c, std::ostream* out) { *out << c.name; }
};

class ThrownGun : public ::testing::TestWithParam<GunDrawCase> {};

TEST_P(ThrownGun, GoesUpWithTheDrawCutToAWholeNumber) {
  HumanWorld game;
  game.Settle();
  game.Play();
  // Takes the place of the random source for as long as scripted lives. It is set up after the
  // level has started, so the fixed number reaches the throw and not the loading, and it is
  // declared first so that it outlives the service that points to it.
  FixedDraw draw(GetParam().draw);
  ScopedService<RandomSource> scripted(&draw);
  Enemy& enemy = game.enemy(0);
  const Vector3 handAt = enemy._animationComponent->gunTransform->position();
  enemy.Death();
  // This is the animation component's vector, which holds the force on the gun, not the enemy's
  // own cachedVector3 with the speed at death.
  const Vector3 force = enemy._animationComponent->cachedVector3;
  EXPECT_EQ(force.x, 0.0f);
  EXPECT_EQ(force.y, GetParam().force);
  // No frame has run since the death, so the half unit is the lift given at the throw and not
  // flight.
  EXPECT_FLOAT_EQ(enemy._animationComponent->gunTransform->position().y, handAt.y + 0.5f);
}

// 79.99 separates cutting from rounding: it gives 79, where rounding would give 80.
INSTANTIATE_TEST_SUITE_P(Draws, ThrownGun,
                         ::testing::Values(GunDrawCase{"Lowest", 50.0f, 50.0f}, GunDrawCase{"Between", 63.7f, 63.0f},
                                           GunDrawCase{"JustUnderTheTop", 79.99f, 79.0f},
                                           GunDrawCase{"Highest", 80.0f, 80.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The push is the force times distance over radius: at 1 unit, 10 x 1 / 2 = 5, and at the full
// radius of 2 it is the whole 10. A hit on the human's own position gives 0.
TEST(HumanDirectHit, PushGrowsWithTheDistanceFromTheHitAndIsNoneAtTheHumanItself) {
  struct Case {
    Vector2 offset;
    float expectedImpulse;
  };
  constexpr float RADIUS = 2.0f;
  constexpr float FORCE = 10.0f;
  for (const Case c : {Case{{0.0f, 0.0f}, 0.0f}, Case{{1.0f, 0.0f}, 5.0f}, Case{{0.0f, -2.0f}, 10.0f}}) {
    SCOPED_TRACE(std::to_string(c.offset.x) + "," + std::to_string(c.offset.y));
    // A new world for each case, so that no case starts with the speed of the one before.
    HumanWorld game;
    Enemy& enemy = game.enemy(0);
    const Vector3 at = enemy.transform().position();
    // The offset runs from the hit to the human, so the hit lies at the human's position minus the
    // offset.
    enemy.GetBulletAffect({at.x - c.offset.x, at.y - c.offset.y, 0.0f}, RADIUS, FORCE);
    const Vector2 v = CharacterWorld::Velocity(enemy);
    const float mass = enemy._physicComponent->_rb2D->mass();
    // Starting from rest, speed times mass gives back the impulse. No frame runs before this, so
    // gravity has no part in it.
    EXPECT_NEAR(v.Magnitude() * mass, c.expectedImpulse, 1e-3f);
    // Without a push there is no direction to check.
    if (c.expectedImpulse > 0.0f) {
      EXPECT_GT(Vector2::Dot(v, c.offset), 0.0f) << "away from the hit";
    }
  }
}

TEST(HumanDirectHit, ADeadHumanIsNotPushed) {
  HumanWorld game;
  Enemy& enemy = game.enemy(0);
  enemy.Death();
  const Vector3 at = enemy.transform().position();
  // The same hit on a living human 1 unit away would give an impulse of 5, so a velocity of
  // exactly zero shows that the dead one ignores it.
  enemy.GetBulletAffect({at.x - 1.0f, at.y, 0.0f}, 2.0f, 10.0f);
  EXPECT_EQ(CharacterWorld::Velocity(enemy), Vector2::zero());
}

}  // namespace
}  // namespace game
