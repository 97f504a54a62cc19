/*
 * Plays the enemies through level loads, deaths, wins, dodges, idles and resets in a small world
 * without gravity. A test brings an enemy into a situation by setting its speed, calling Death or
 * posting an event, steps frames where time has to pass, and reads the state or the events
 * recorded by Posts. Tests that need a running level first let it settle and then enter it. The
 * time scale is global, so the tests that change it set it back to 1 before they end.
 */
#include "characters/enemy.h"

#include "characters/enemy_animation_component.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/scene_object_tag.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/render/animator.h"
#include "platform/scene/time.h"
#include "tests/characters/characters_fixture.h"
#include "tests/support/fixed_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::CharacterWorld;
using testing::FramesFor;
using testing::LevelWithEnemies;

// Counts the posts of the events the enemies take part in, with the living count seen at each EnemyDie.
class Posts {
 public:
  // The callbacks hold the address of each tap, so the loop goes by reference and a Posts object
  // must stay where it was built. Tests create it before the world, so that events posted while
  // the first level is built are recorded too.
  Posts() {
    for (auto& tap : taps_) EventDispatcher::Instance().RegisterListener(tap.id, tap.Callback());
  }
  // The dispatcher outlives the test, so a listener left in it would point to a destroyed tap.
  // Each callback is built again from the same object and method as at registration.
  ~Posts() {
    for (auto& tap : taps_) EventDispatcher::Instance().RemoveListener(tap.id, tap.Callback());
  }
  int Count(EventID id) const { return static_cast<int>(std::count(posted.begin(), posted.end(), id)); }

  std::vector<EventID> posted;

 private:
  // A callback receives the event's parameter but not its id, so there is one tap per event to
  // remember which one it listens to.
  struct Tap {
    EventID id;
    Posts* owner;
    void Note(const EventParam&) { owner->posted.push_back(id); }
    EventCallback Callback() { return EventCallback::Bind(this, &Tap::Note); }
  };
  Tap taps_[5] = {{EventID::EnemyDie, this},
                  {EventID::AllEnemiesDie, this},
                  {EventID::WinLevel, this},
                  {EventID::LoseLevel, this},
                  {EventID::PlayerDie, this}};
};

// Places the enemies 1.5 apart along X: Row(3) gives 0, 1.5 and 3.
std::vector<Vector2> Row(int count) {
  std::vector<Vector2> at;
  for (int i = 0; i < count; ++i) at.push_back({1.5f * static_cast<float>(i), 0.0f});
  return at;
}

TEST(EnemyManager, ALevelWithoutEnemiesPostsNothingAndNeverWins) {
  Posts posts;
  CharacterWorld game({LevelWithEnemies(0, {})});
  game.Settle();
  game.Play();
  // Longer than the 3.5 s between the last death and the win, so a win started by the empty level
  // would have been posted by now.
  game.Frames(FramesFor(5.0));
  EXPECT_EQ(game.enemyManager->enemyAmount, 0);
  EXPECT_TRUE(game.enemyManager->enemyList.empty());
  EXPECT_TRUE(posts.posted.empty());
  EXPECT_TRUE(game.gameManager->isPlaying());
}

// The levels hold 5, 3 and 6 enemies. The first one fills the pool, the second has to leave two of
// its enemies hidden, and the third needs one more than there are.
TEST(EnemyManager, ASmallerLevelReusesTheFirstPooledEnemiesAndALargerOneGrowsThePool) {
  CharacterWorld game({LevelWithEnemies(0, Row(5)), LevelWithEnemies(1, Row(3)), LevelWithEnemies(2, Row(6))});
  ASSERT_EQ(game.enemyManager->enemyList.size(), 5u);
  // The addresses are kept to tell a reused enemy from a new one under the same name.
  std::vector<Enemy*> firstPool;
  for (const auto& enemy : game.enemyManager->enemyList) firstPool.push_back(enemy.Get());

  game.gameManager->LoadLevel(1);
  game.Frames(1);
  ASSERT_EQ(game.enemyManager->enemyList.size(), 5u) << "no enemy is made while hidden ones are left";
  EXPECT_EQ(game.enemyManager->enemyAmount, 3);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    Enemy& enemy = game.enemy(i);
    EXPECT_EQ(&enemy, firstPool[i]);
    EXPECT_EQ(enemy.gameObject().name(), "Enemy " + std::to_string(i));
    EXPECT_EQ(enemy.isActive, i < 3);
    EXPECT_EQ(enemy._animationComponent->normalRenderObject->activeSelf(), i < 3);
    // Only the enemies in use are placed by the level, so the position of the hidden ones is not
    // checked.
    if (i < 3) {
      EXPECT_FLOAT_EQ(enemy.transform().localPosition().x, 1.5f * static_cast<float>(i));
    }
  }

  game.gameManager->LoadLevel(2);
  game.Frames(1);
  // The five pooled enemies are used again and a single one is added, named after its index.
  ASSERT_EQ(game.enemyManager->enemyList.size(), 6u);
  EXPECT_EQ(game.enemy(5).gameObject().name(), "Enemy 5");
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(game.enemy(i).isActive) << i;
}

TEST(EnemyManager, TwoEnemiesDyingInOneFrameCountDownOnceEachAndAllEnemiesDieIsPostedOnce) {
  Posts posts;
  CharacterWorld game({LevelWithEnemies(0, Row(2))});
  game.Settle();
  game.Play();
  std::vector<int> amountsSeen;
  for (std::size_t i = 0; i < 2; ++i) {
    Enemy& enemy = game.enemy(i);
    // Twice the speed the enemy can suffer. Both speeds are set before the one frame is stepped,
    // so both deaths fall into it.
    CharacterWorld::SetVelocity(enemy, {0.0f, -2.0f * enemy.forceCanSuffer});
  }
  game.Frames(1);
  EXPECT_TRUE(game.enemy(0).isDie);
  EXPECT_TRUE(game.enemy(1).isDie);
  EXPECT_EQ(game.enemyManager->enemyAmount, 0);
  EXPECT_EQ(posts.Count(EventID::EnemyDie), 2);
  EXPECT_EQ(posts.Count(EventID::AllEnemiesDie), 1);
  game.enemy(0).Death();
  EXPECT_EQ(game.enemyManager->enemyAmount, 0) << "a dead enemy is not counted again";
  EXPECT_EQ(posts.Count(EventID::AllEnemiesDie), 1);
}

// Calls Death directly, last enemy first and before the level is entered: the count depends
// neither on the order in the list nor on play having begun.
TEST(EnemyManager, CountsEachDeathInTurn) {
  CharacterWorld game({LevelWithEnemies(0, Row(2))});
  EXPECT_EQ(game.enemyManager->enemyAmount, 2);
  game.enemy(1).Death();
  EXPECT_EQ(game.enemyManager->enemyAmount, 1);
  game.enemy(0).Death();
  EXPECT_EQ(game.enemyManager->enemyAmount, 0);
}

struct WinCase {
  const char* name;
  float timeScale;
  float playerDiesAfter;  // seconds after the last enemy; negative: the player lives
  bool wins;
  friend void PrintTo(const WinCase& c, std::ostream* out) { *out << c.name; }
};

class WinAfterTheLastEnemy : public ::testing::TestWithParam<WinCase> {};

// The win waits 3.5 s of real time after the last death; a player who dies in that time loses instead.
TEST_P(WinAfterTheLastEnemy, NeedsThePlayerAliveForThreeAndAHalfRealSeconds) {
  Posts posts;
  CharacterWorld game({LevelWithEnemies(0, Row(1))});
  game.Settle();
  game.Play();
  // Set only after the level has settled, so the scale affects the wait for the win and not the
  // preparation.
  Time::SetTimeScale(GetParam().timeScale);
  game.enemy(0).Death();
  EXPECT_EQ(posts.Count(EventID::AllEnemiesDie), 1);
  // No frame has passed since Death, so the celebration and the ban on shooting come from the
  // posted event itself.
  EXPECT_EQ(game.player->humanState(), HumanState::Win) << "the player celebrates at once";
  EXPECT_FALSE(game.player->canShoot);

  if (GetParam().playerDiesAfter >= 0.0f) {
    game.Frames(FramesFor(GetParam().playerDiesAfter));
    CharacterWorld::SetVelocity(*game.player, {0.0f, -2.0f * game.player->forceCanSuffer});
  }
  // Takes off the frames already played, so that the check comes 3.4 s after the death in each
  // case: with the player dying at 2 s, 1.4 s are left.
  game.Frames(FramesFor(3.4) - (GetParam().playerDiesAfter >= 0.0f ? FramesFor(GetParam().playerDiesAfter) : 0));
  EXPECT_EQ(posts.Count(EventID::WinLevel), 0) << "not before 3.5 s";
  game.Frames(FramesFor(3.0));
  Time::SetTimeScale(1.0f);
  // Even now a wait in game time would not be over in the slow-motion case: 6.4 s at a scale of
  // 0.25 are 1.6 s, and with these 1.5 s the sum is 3.1, still below 3.5. A win counted here has
  // therefore waited in real time.
  game.Frames(FramesFor(1.5));
  EXPECT_EQ(posts.Count(EventID::WinLevel), GetParam().wins ? 1 : 0);
  EXPECT_EQ(posts.Count(EventID::LoseLevel), GetParam().wins ? 0 : 1);
  EXPECT_EQ(posts.Count(EventID::PlayerDie), GetParam().wins ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Timings, WinAfterTheLastEnemy,
                         ::testing::Values(WinCase{"PlayerLives", 1.0f, -1.0f, true},
                                           WinCase{"PlayerLivesInSlowMotion", 0.25f, -1.0f, true},
                                           WinCase{"PlayerDiesTwoSecondsLater", 1.0f, 2.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyDodge, TheRangeIsOffWhileThePlayerAimsAndABulletInFlightMakesALivingEnemyDuck) {
  CharacterWorld game({LevelWithEnemies(0, {{2.0f, 0.0f}})});
  game.Settle();
  auto& look = static_cast<EnemyAnimationComponent&>(*game.enemy(0)._animationComponent);
  EXPECT_TRUE(look._dogdeRangeCollider->enabled());
  // The range is checked right after each post, without a frame between, so the enemy has to react
  // within the event.
  EventDispatcherExtension::PostEvent(nullptr, EventID::PlayerAiming, EventParam(true));
  EXPECT_FALSE(look._dogdeRangeCollider->enabled());
  EventDispatcherExtension::PostEvent(nullptr, EventID::PlayerAiming, EventParam(false));
  EXPECT_TRUE(look._dogdeRangeCollider->enabled());

  // A bullet flies towards the enemy from far away, through the range.
  SceneObject* bullet = testing::MakeBall({-1.0f, 0.7f}, 0.1f, "bullet");
  bullet->SetTag(SceneObjectTag::Bullet);
  // As a trigger the bullet reports its overlaps without pushing the enemy, so the duck is the
  // enemy's own reaction and not the result of a hit.
  bullet->GetComponent<Collider2D>()->SetTrigger(true);
  // At 20 units per second the 3 units to the enemy take 0.15 s. The loop looks at the animator
  // after each frame, because a state that has come and gone would be missed by a single look at
  // the end.
  bullet->GetComponent<Rigidbody2D>()->SetVelocity({20.0f, 0.0f});
  bool ducked = false;
  for (int frame = 0; frame < 20 && !ducked; ++frame) {
    game.Frames(1);
    ducked = look._animator->currentState() == "Dodge Ducking";
  }
  EXPECT_TRUE(ducked);
}

TEST(EnemyCelebration, ALivingEnemyCelebratesWithAWinStateAndADeadOneDoesNot) {
  CharacterWorld game({LevelWithEnemies(0, Row(2))});
  game.Settle();
  game.Play();
  game.enemy(1).Death();
  // With one enemy still alive the level does not end by itself, so the end is called by hand.
  game.gameManager->EndLevel();
  auto& alive = static_cast<EnemyAnimationComponent&>(*game.enemy(0)._animationComponent);
  EXPECT_EQ(game.enemy(0).humanState(), HumanState::Win);
  const std::vector<std::string>& names = alive.winAnimNames;
  ASSERT_FALSE(names.empty());
  // Which of the win animations plays is left open; it only has to be one from the enemy's own
  // list.
  EXPECT_NE(std::find(names.begin(), names.end(), alive._animator->currentState()), names.end())
      << alive._animator->currentState();
  EXPECT_FALSE(alive.changeAnimIdleSometimesCO) << "the idle variations stop";
  EXPECT_EQ(game.enemy(1).humanState(), HumanState::Die);
}

using testing::FixedDraw;

// DRAW is the number handed out in place of a random one; it decides the idle at the load and also
// sets the seconds until the next variation.
struct IdleCase {
  const char* name;
  float draw;
  bool happyAtTheLoad;
  friend void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }
};

class EnemyIdle : public ::testing::TestWithParam<IdleCase> {};

// A draw below 2 gives a happy idle with the level load; whatever the draw, the idle variation comes that many
// seconds of game time later.
TEST_P(EnemyIdle, AHappyIdleComesWithAboutHalfTheLoadsAndAfterTheDrawnSeconds) {
  CharacterWorld game({LevelWithEnemies(0, Row(1))});
  // The fixture's own load may have left an unscripted happy idle waiting behind its "idle" trigger (the
  // animator takes one trigger a frame): let the animator take it before the scripted load.
  game.Frames(2);
  // Declared before the service that points to it, so it is destroyed after it. Both come after
  // the fixture's own load, which still draws from the usual source.
  FixedDraw draw(GetParam().draw);
  ScopedService<RandomSource> scripted(&draw);
  game.gameManager->LoadLevel(0);
  Animator& animator = *game.enemy(0)._animationComponent->_animator;
  game.Frames(3);
  EXPECT_EQ(animator.currentState() == "happy_idle", GetParam().happyAtTheLoad) << animator.currentState();

  // Long enough for a happy idle from the load to be over, yet shorter than either draw, so both
  // cases stand in the plain idle here.
  game.Frames(FramesFor(1.2));
  ASSERT_EQ(animator.currentState(), "idle");
  Time::SetTimeScale(0.5f);
  // At half speed this adds DRAW - 1.3 s of game time. For a draw of 1.9 that is 1.2 real seconds
  // or 0.6 game seconds, which makes 1.8 with the 1.2 before, apart from the first three frames:
  // just short of the draw. In real time 2.4 s would have passed, and the variation would already
  // have come.
  game.Frames(FramesFor(2.0 * (GetParam().draw - 1.3)));
  EXPECT_EQ(animator.currentState(), "idle") << "the wait counts game time";
  // Another 0.3 s of game time, which takes the total past the draw: 2.1 against 1.9, or 2.7
  // against 2.5.
  game.Frames(FramesFor(0.6));
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(animator.currentState(), "happy_idle");
}

// One draw on each side of the threshold of 2.
INSTANTIATE_TEST_SUITE_P(Draws, EnemyIdle,
                         ::testing::Values(IdleCase{"LowDraw", 1.9f, true}, IdleCase{"HighDraw", 2.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every level puts the enemies to the right of the player: each side holds its gun towards the other, also after a
// death and the next level's reset.
TEST(EnemyPlacement, EnemiesAndThePlayerHoldTheirGunsTowardsEachOther) {
  CharacterWorld game({LevelWithEnemies(0, {{2.0f, 0.0f}})});
  game.Settle();
  game.Play();
  // Measures how far the gun lies from the body along X: positive means it is held to the right,
  // negative to the left.
  const auto gunAhead = [](Human& human) {
    return human._animationComponent->gunTransform->position().x - human.transform().position().x;
  };
  Enemy& enemy = game.enemy(0);
  EXPECT_GT(gunAhead(*game.player), 0.0f) << "the player aims to the right";
  EXPECT_LT(gunAhead(enemy), 0.0f) << "the enemy aims to the left";
  enemy.Death();
  // Reset and load follow the death as between two levels, so a facing lost while the enemy was
  // dead or reset would show in the check below.
  game.gameManager->ResetDataLevel();
  game.gameManager->LoadLevel(0);
  game.Frames(1);
  EXPECT_LT(gunAhead(enemy), 0.0f) << "a reset enemy still faces the player";
}

// Looks directly after the reset, with no frame stepped. Both the normal look and the one for
// animation and ragdoll must be off, and a disabled collider on a static body keeps the hidden
// enemy from being hit or moved.
TEST(EnemyReset, EveryLevelResetHidesTheEnemyWithItsPhysicsOff) {
  CharacterWorld game({LevelWithEnemies(0, Row(1))});
  Enemy& enemy = game.enemy(0);
  game.gameManager->ResetDataLevel();
  EXPECT_FALSE(enemy.isActive);
  EXPECT_FALSE(enemy._animationComponent->normalRenderObject->activeSelf());
  EXPECT_FALSE(enemy._animationComponent->animAndRagdollRenderObject->activeSelf());
  EXPECT_FALSE(enemy._physicComponent->_collider->enabled());
  EXPECT_EQ(enemy._physicComponent->_rb2D->bodyType(), RigidbodyType2D::Static);
}

}  // namespace
}  // namespace game
