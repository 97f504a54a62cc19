/*
 * Checks the player's shooting from the pointer to the projectile: when a press may aim, where the
 * shot goes, how ammunition, death and gun changes behave, and that a shot leaves its shooter
 * untouched. The tests build a PlayerWorld, bring it to a state with Settle or StartPlaying, then
 * drive the pointer or post events and step frames so the player can react. Results are read from
 * public fields, the trajectory line and a PlayerEventLog, created after the set-up wherever
 * set-up events must stay out. The last part uses ArmedPlayerWorld, which adds gravity, ground,
 * loaded guns and a log of touches.
 */
#include "shooting/player/player.h"

#include "app/assembly/gun_data_so.h"
#include "core/scene_object_tag.h"
#include "platform/base/data_folder.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/physics2d.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "shooting/guns/gun_manager.h"
#include "tests/shooting/player/player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::PlayerEventLog;
using testing::PlayerWorld;
using testing::PresetFor;

// Left of and below the anchor: a slingshot aim up and to the right, unlike any preset of the fixture.
constexpr Vector2 PRESS_AT{300.0f, 700.0f};

// Angles compared modulo a full turn, as the engine reports them in [0, 360).
void ExpectAngle(float actual, float expected) {
  // The remainder is the signed shortest way round: 359.9995 against 0 gives -0.0005 and passes,
  // where a plain difference would fail by almost a full turn.
  const float diff = std::remainder(actual - expected, 360.0f);
  EXPECT_NEAR(diff, 0.0f, 1e-3f) << actual << " against " << expected;
}

void ExpectEuler(Vector3 actual, Vector3 expected) {
  ExpectAngle(actual.x, expected.x);
  ExpectAngle(actual.y, expected.y);
  ExpectAngle(actual.z, expected.z);
}

// One way to shut the gate. The close function gets a fresh world and must leave it in a state
// where a press would fire but for the one condition under test.
struct GateCase {
  const char* name;
  std::function<void(PlayerWorld&)> close;
  friend void PrintTo(const GateCase& c, std::ostream* out) { *out << c.name; }
};

// A control of the screen covering the pointer, on a screen-space canvas.
RectTransform* ControlAt(Vector2 centre) {
  SceneObject* canvas = SceneObject::Create("HudCanvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* rect = SceneObject::Create("Control", &canvas->transform())->AddComponent<RectTransform>();
  // With both anchors on the same corner the anchored position is an offset from that corner, so
  // pointer coordinates can be passed in as they are. The 200 by 200 size also covers the end of
  // the gate test's drag, 40 to the right of the press.
  rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  rect->SetSizeDelta({200.0f, 200.0f});
  rect->SetAnchoredPosition(centre);
  return rect;
}

const GateCase GATE_CASES[] = {
    {"NotPlaying",
     [](PlayerWorld& w) {
       // Settled but not started: play would begin with the first tap, which is why the tap area
       // has to be moved away from PRESS_AT as well.
       w.Settle();
       // Off the tap-to-play area, so the press does not start play either.
       w.ui->enterLevelArea = {0.0f, 1800.0f, 50.0f, 50.0f};
     }},
    {"PopupShowing",
     [](PlayerWorld& w) {
       w.StartPlaying();
       EventDispatcherExtension::PostEvent(&w, EventID::ShowPopup, EventParam(true));
     }},
    {"LevelNotSettled", [](PlayerWorld& w) { w.gameManager->EnterLevel(); }},
    {"Dead",
     [](PlayerWorld& w) {
       w.StartPlaying();
       // The flag is set directly because Death() would also lose the level, and then the press
       // could be refused for not playing instead of for being dead.
       w.player->isDie = true;
     }},
    {"PointerOnAControl",
     [](PlayerWorld& w) {
       w.StartPlaying();
       w.ui->UIElementToCheckNotShoot.emplace_back(ControlAt(PRESS_AT));
     }},
    {"HomeFaceShown",
     [](PlayerWorld& w) {
       w.StartPlaying();
       w.ui->BackToMainScreen();
     }},
    {"AllEnemiesDead",
     [](PlayerWorld& w) {
       w.StartPlaying();
       w.player->HandleAllEnemiesDie();
     }},
};

class PlayerGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(PlayerGate, EachConditionKeepsAPressFromAimingOrFiring) {
  PlayerWorld w;
  GetParam().close(w);
  // The log starts after the gate is closed, so events posted while closing it, or by
  // StartPlaying, do not count as reactions to the press.
  PlayerEventLog log;
  w.PressDragRelease(PRESS_AT, PRESS_AT + Vector2{40.0f, 0.0f});
  EXPECT_FALSE(w.player->isAiming);
  EXPECT_EQ(w.player->currentBulletAmount, 3);
  EXPECT_EQ(w.trajectory->positionCount(), 0);
  // The streamed front() is evaluated when the expectation fails, which means the list has an
  // entry; on success the empty list is not touched.
  EXPECT_TRUE(log.names.empty()) << log.names.front();
}

INSTANTIATE_TEST_SUITE_P(Conditions, PlayerGate, ::testing::ValuesIn(GATE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the closed gates: the same press in a playing world does aim and fire, so
// those cases cannot pass merely because PRESS_AT is a dead spot.
TEST(PlayerGate, OpenItAimsWhileHeldAndFiresOnRelease) {
  PlayerWorld w;
  w.StartPlaying();
  PlayerEventLog log;
  w.pointer.Press(PRESS_AT);
  // The press and the release each need a frame of their own. The player has to see the pointer
  // held before the release can end an aim.
  w.Frames(1);
  EXPECT_TRUE(w.player->isAiming);
  EXPECT_EQ(w.trajectory->positionCount(), w.aim->trajectotyLineLength + 1) << "the muzzle and every point";
  w.pointer.Release(PRESS_AT);
  w.Frames(1);
  EXPECT_FALSE(w.player->isAiming);
  EXPECT_EQ(w.player->currentBulletAmount, 2);
  EXPECT_EQ(w.player->bulletShootedInLevel, 1);
  EXPECT_EQ(w.trajectory->positionCount(), 0);
  EXPECT_FALSE(w.ui->selectGunButtonEnabled());
  // The order matters: the shot is announced while the aim still counts as on, and the end of the
  // aim follows it.
  EXPECT_EQ(log.names, (std::vector<std::string>{"PlayerAiming(true)", "PlayerShot", "PlayerAiming(false)"}));
}

// Settle leaves the tap-to-play face up, so one press in one frame has to start play and begin the
// aim. The NotPlaying gate case moves the tap area to prevent just this.
TEST(PlayerGate, TheTapThatStartsPlayBeginsTheAim) {
  PlayerWorld w;
  w.Settle();
  ASSERT_TRUE(w.ui->isShowing());
  w.pointer.Press(PRESS_AT);
  w.Frames(1);
  EXPECT_TRUE(w.gameManager->isPlaying());
  EXPECT_TRUE(w.player->isAiming);
}

TEST(PlayerGate, APopupOpeningMidAimKeepsTheAimAndDropsTheRelease) {
  PlayerWorld w;
  w.StartPlaying();
  w.pointer.Press(PRESS_AT);
  w.Frames(1);
  const int drawn = w.trajectory->positionCount();
  // Posted before the release, so the gate is already shut in the frame that sees the pointer go
  // up. The release is then lost: no shot is spent and the aim stays on.
  EventDispatcherExtension::PostEvent(&w, EventID::ShowPopup, EventParam(true));
  w.pointer.Release(PRESS_AT);
  w.Frames(1);
  EXPECT_TRUE(w.player->isAiming);
  EXPECT_EQ(w.player->currentBulletAmount, 3);
  EXPECT_EQ(w.trajectory->positionCount(), drawn) << "the line stays as last drawn";
}

// The usesPreset field tells which rotation the body must have after the shot: the fixture's
// preset for the level, or the one computed from the release point.
struct PresetCase {
  const char* name;
  int levelNumber;
  bool moves;
  bool usesPreset;
  friend void PrintTo(const PresetCase& c, std::ostream* out) { *out << c.name; }
};

class PlayerPresetAim : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PlayerPresetAim, OnlyAnUnmovedPressInTheFirstTenLevelsFiresAlongThePreset) {
  const PresetCase& c = GetParam();
  PlayerWorld w(c.levelNumber);
  w.StartPlaying();
  // A single unit of movement is enough to count as a drag and give up the preset.
  const Vector2 releaseAt = c.moves ? PRESS_AT + Vector2{0.0f, 1.0f} : PRESS_AT;
  w.PressDragRelease(PRESS_AT, releaseAt);
  // Stops here if nothing was fired, since the body would then still hold the rotation of the
  // level start and the comparison below would say nothing about the shot.
  ASSERT_EQ(w.player->currentBulletAmount, 2) << "the press fired";
  const Vector3 expected = c.usesPreset ? PresetFor(c.levelNumber) : w.aim->GetAimRotation(releaseAt);
  ExpectEuler(w.player->bodyTransform->localEulerAngles(), expected);
}

// Levels 10 and 11 sit on either side of the limit: the same tap follows the preset on 10 and the
// pointer on 11.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerPresetAim,
                         ::testing::Values(PresetCase{"Level1Tap", 1, false, true},
                                           PresetCase{"Level10Tap", 10, false, true},
                                           PresetCase{"Level5Drag", 5, true, false},
                                           PresetCase{"Level11Tap", 11, false, false},
                                           PresetCase{"Level12Tap", 12, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The body field is the expected rotation in Euler angles once the level has settled;
// firstLevelHelp tells whether the sign and the assist line are shown.
struct LevelStartCase {
  const char* name;
  int levelNumber;
  Vector3 body;
  bool firstLevelHelp;
  friend void PrintTo(const LevelStartCase& c, std::ostream* out) { *out << c.name; }
};

class PlayerLevelStart : public ::testing::TestWithParam<LevelStartCase> {};

// The player stands left of the anchor, so the level start turns the body horizontally to the right.
TEST_P(PlayerLevelStart, TurnsTheBodyAndShowsTheFirstLevelsHelpWithoutAnAimInProgress) {
  const LevelStartCase& c = GetParam();
  PlayerWorld w(c.levelNumber);
  // Created before Settle, unlike in the gate tests, because the event posted by the turn at level
  // start is what is checked.
  PlayerEventLog log;
  w.Settle();
  ExpectEuler(w.player->bodyTransform->localEulerAngles(), c.body);
  EXPECT_FALSE(w.player->isAiming);
  EXPECT_EQ(w.trajectory->positionCount(), 0);
  EXPECT_EQ(log.names, (std::vector<std::string>{"PlayerAiming(true)"})) << "the turn is an aim that is dropped";
  EXPECT_EQ(w.sign->gameObject().activeSelf(), c.firstLevelHelp);
  EXPECT_EQ(w.assist->gameObject().activeSelf(), c.firstLevelHelp);
  if (c.firstLevelHelp) {
    const Vector3 at = w.sign->transform().position();
    EXPECT_FLOAT_EQ(at.x, 2.5f);
    EXPECT_FLOAT_EQ(at.y, 0.5f);
    EXPECT_GT(w.assist->positionCount(), 0);
  }
}

// Level 3 is the last of these with the help and level 4 the first without it. Level 11 has no
// preset, so the body ends at zero rotation, level and facing right.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerLevelStart,
                         ::testing::Values(LevelStartCase{"Level3", 3, PresetFor(3), true},
                                           LevelStartCase{"Level4", 4, PresetFor(4), false},
                                           LevelStartCase{"Level11", 11, {0.0f, 0.0f, 0.0f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The aim works like a slingshot, from the pointer through the anchor: a pointer 200 left of the
// anchor fires along +x, one 200 right of it along -x.
TEST(PlayerAimRotation, APointerRightOfTheAnchorMirrorsTheBodyAndFiresLeft) {
  for (const auto& [name, at, direction] :
       {std::tuple{"Left", Vector2{PlayerWorld::ANCHOR.x - 200.0f, PlayerWorld::ANCHOR.y}, Vector2{1.0f, 0.0f}},
        std::tuple{"Right", Vector2{PlayerWorld::ANCHOR.x + 200.0f, PlayerWorld::ANCHOR.y}, Vector2{-1.0f, 0.0f}}}) {
    SCOPED_TRACE(name);
    PlayerWorld w;
    w.StartPlaying();
    w.pointer.Press(at);
    w.Frames(1);
    // The torso sways a little under the aimed body, so the barrel is near, not exactly on, the axis.
    const Vector2 barrel = w.BarrelDirection();
    EXPECT_NEAR(barrel.x, direction.x, 0.05f);
    EXPECT_NEAR(barrel.y, direction.y, 0.1f);
  }
}

TEST(PlayerAmmunition, TheLastShotPostsOutOfBulletBeforePlayerShotAndThenNothingFires) {
  PlayerWorld w;
  w.StartPlaying();
  // Set by hand so that the next shot is the last, without firing the others first.
  w.player->currentBulletAmount = 1;
  PlayerEventLog log;
  w.PressDragRelease(PRESS_AT, PRESS_AT);
  EXPECT_EQ(log.names,
            (std::vector<std::string>{"PlayerAiming(true)", "OutOfBullet", "PlayerShot", "PlayerAiming(false)"}));
  EXPECT_EQ(w.player->currentBulletAmount, 0);
  // Cleared so that the second press is judged alone: with no shots left it must not even post the
  // start of an aim.
  log.names.clear();
  w.PressDragRelease(PRESS_AT, PRESS_AT);
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(w.trajectory->positionCount(), 0) << "no line without shots";
}

// An unlimited shot leaves the count as it was, so with one left it stays at 1 and each of the
// three shots is again announced as the last. Replaying the level ends the unlimited state and
// sets the shots fired back to 0.
TEST(PlayerAmmunition, UnlimitedWithOneLeftPostsOutOfBulletOnEveryShotUntilTheNextLevelLoad) {
  PlayerWorld w;
  w.StartPlaying();
  w.player->currentBulletAmount = 1;
  EventDispatcherExtension::PostEvent(&w, EventID::SetUnlimitedAmmo);
  PlayerEventLog log;
  for (int shot = 0; shot < 3; ++shot) w.PressDragRelease(PRESS_AT, PRESS_AT);
  EXPECT_EQ(std::count(log.names.begin(), log.names.end(), "OutOfBullet"), 3);
  EXPECT_EQ(w.player->currentBulletAmount, 1);
  EXPECT_EQ(w.player->bulletShootedInLevel, 3);

  w.gameManager->ReplayLevel();
  w.Frames(1);
  EXPECT_FALSE(w.player->isInfinityBullet);
  EXPECT_EQ(w.player->bulletShootedInLevel, 0);
}

// One way to refill. Expectations inside the function count for the running test, so a case can
// also check there what its way does to the aim or the line.
struct RefillCase {
  const char* name;
  std::function<void(PlayerWorld&)> refill;
  friend void PrintTo(const RefillCase& c, std::ostream* out) { *out << c.name; }
};

class PlayerRefill : public ::testing::TestWithParam<RefillCase> {};

TEST_P(PlayerRefill, GivesAFullLoadBackAndEndsTheAim) {
  PlayerWorld w;
  w.StartPlaying();
  // One shot brings the load from 3 to 2, so a refill is visible, and the press after it is left
  // held so that the refill comes in the middle of an aim.
  w.PressDragRelease(PRESS_AT, PRESS_AT);
  w.pointer.Press(PRESS_AT);
  w.Frames(1);
  ASSERT_EQ(w.player->currentBulletAmount, 2);
  GetParam().refill(w);
  EXPECT_EQ(w.player->currentBulletAmount, w.player->maxBullet);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PlayerRefill,
    ::testing::Values(RefillCase{"Reload",
                                 [](PlayerWorld& w) {
                                   EventDispatcherExtension::PostEvent(&w, EventID::PlayerReloadBullet, EventParam(2));
                                   EXPECT_EQ(w.trajectory->positionCount(), 0) << "the reload hides the line";
                                 }},
                      RefillCase{"LevelReset",
                                 [](PlayerWorld& w) {
                                   EventDispatcherExtension::PostEvent(&w, EventID::ResetDataLevel);
                                   EXPECT_FALSE(w.player->isAiming);
                                 }},
                      RefillCase{"RefillBullet", [](PlayerWorld& w) { w.player->RefillBullet(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerDeath, OnlyWhilePlayingItLosesTheLevel) {
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "playing" : "not playing");
    PlayerWorld w;
    if (playing) {
      w.StartPlaying();
      // The held press draws a line before the death, which gives the check for an empty line
      // something to prove.
      w.pointer.Press(PRESS_AT);
      w.Frames(1);
    } else {
      w.Settle();
    }
    PlayerEventLog log;
    w.player->Death();
    EXPECT_EQ(w.player->isDie, playing);
    EXPECT_EQ(log.names, playing ? std::vector<std::string>{"PlayerDie"} : std::vector<std::string>{});
    EXPECT_EQ(w.trajectory->positionCount(), 0);
    // Waits long enough for a delayed replay to show: it would clear isDie again. In the run
    // without play both flags are false from the start and must stay so.
    w.Frames(testing::FramesFor(3.0));
    EXPECT_FALSE(w.gameManager->isPlaying());
    EXPECT_EQ(w.player->isDie, playing) << "a loss replays nothing by itself";
  }
}

TEST(PlayerGunChange, TheEventPutsTheGunInTheHandsTheAimAndThePoolAndAMissingOneIsIgnored) {
  PlayerWorld w;
  const GunInfo heavy = testing::HandBuiltGun(4.0f);
  EventDispatcherExtension::PostEvent(&w, EventID::ChangeGun, EventParam(heavy));
  // Guns are compared by the identity of their projectile template. The same template must arrive
  // in the character, the aim and the pool.
  EXPECT_EQ(w.player->currentGun.bulletTemplate.Get(), heavy.bulletTemplate.Get());
  EXPECT_EQ(w.aim->currentGun.bulletTemplate.Get(), heavy.bulletTemplate.Get());
  EXPECT_EQ(w.bullets->bulletTemplate.Get(), heavy.bulletTemplate.Get());
  // Posted without a gun: the handler has to keep the current one.
  EventDispatcherExtension::PostEvent(&w, EventID::ChangeGun);
  EXPECT_EQ(w.player->currentGun.bulletTemplate.Get(), heavy.bulletTemplate.Get());
}

// ---- shots from the real rig ----

// Notes every touch its object has with a projectile (or a projectile's child) on any of its colliders.
class ProjectileTouchLog : public Component {
 public:
  GAME_COMPONENT_INLINE(ProjectileTouchLog)
  void OnCollisionEnter2D(const Collision2D& collision) override { Note(*collision.collider); }
  void OnTriggerEnter2D(Collider2D& other) override { Note(other); }
  // Not owned. It points at the list of the world that made this component; while it is null,
  // touches are dropped.
  std::vector<std::string>* touches = nullptr;

 private:
  void Note(const Collider2D& other) {
    // Searching the parents also catches a projectile's child objects, which do not carry the
    // projectile component themselves.
    if (touches && other.gameObject().GetComponentInParent<BulletBaseD2D>())
      touches->push_back(other.gameObject().name() + " touched " + gameObject().name());
  }
};

// The player's world under gravity with a ground to stand on and the authored guns: the real character, gun
// manager, pool and projectile templates.
class ArmedPlayerWorld : public PlayerWorld {
 public:
  ArmedPlayerWorld() {
    world.SetGravity(PHYSICS_DEFAULT_GRAVITY);
    // Centre and size: 4 high around y = -2 puts the top of the ground at y = 0, and 80 wide
    // around x = 10 reaches from -30 to 50. The tag makes projectiles explode on it.
    SceneObject* ground = testing::MakeStaticBox({10.0f, -2.0f}, {80.0f, 4.0f}, "Ground");
    ground->SetTag(SceneObjectTag::DestructibleObjects);
    std::string error;
    // EXPECT, because a fatal assertion returns from the function and cannot be used in a
    // constructor. A failed load does not stop here, so OwnShot checks the number of guns before
    // it picks one.
    EXPECT_TRUE(LoadGunCatalogue(DataFolder::PathOf("guns.json"), *guns, error)) << error;
    guns_ = SceneObject::Create("GunManager")->AddComponent<GunManager>();
    guns_->gundata = guns;
    guns_->_bulletManager = bullets;
    guns_->_player = player;
    guns_->maxBulletPerShotGunShoot = 3;
    guns_->differenceRanges = {0.0f, 0.12f, -0.24f};
    guns_->maxBulletPerBurstShoot = 3;
    guns_->delayPerBulletBurst = 0.12f;
    player->_gunManager = guns_;
    // As the scene sets it.
    player->fireForce = 12.0f;
    std::vector<Collider2D*> colliders;
    // The true includes inactive objects, so colliders that are switched on later are watched too.
    player->gameObject().GetComponentsInChildren(colliders, true);
    for (Collider2D* collider : colliders) {
      // An object may hold several colliders but needs one log, as the callbacks arrive per
      // object; a second log would note each touch twice.
      if (!collider->GetComponent<ProjectileTouchLog>())
        collider->gameObject().AddComponent<ProjectileTouchLog>()->touches = &touches;
    }
  }

  /// Puts GUN in the hands as a gun change does: the character, the aim and the pool take it.
  void Arm(const GunInfo& gun) {
    // Emptied before the change, so that no projectile made for the gun before is left to be
    // fired.
    bullets->ClearBulletPool();
    player->ChangeGun(gun);
  }

  /// A new try of the level, then a press and release that aims the body at ANGLE degrees and fires.
  void FireAt(float angle) {
    // The replay sets the shots fired in the level back to 0 and gives a full load, which lets the
    // caller expect exactly one shot after each call.
    gameManager->ReplayLevel();
    StartPlaying();
    const float radians = angle * std::numbers::pi_v<float> / 180.0f;
    // The pointer goes 300 away from the anchor on the side opposite to the shot: for 90 degrees
    // it lies straight below and the body aims up. The press does not move, so ANGLE takes effect
    // on levels past the tenth; on earlier ones the preset would be fired.
    const Vector2 at = ANCHOR - Vector2{std::cos(radians), std::sin(radians)} * 300.0f;
    PressDragRelease(at, at);
  }

  std::shared_ptr<GunDataSO> guns = std::make_shared<GunDataSO>();
  std::vector<std::string> touches;

 private:
  GunManager* guns_ = nullptr;
};

// The parameter is an index used both for the loaded guns and for GUN_TYPE_TEXTS, so the two must
// have the same length and order.
class OwnShot : public ::testing::TestWithParam<int> {};

// Every gun, aimed all round the circle: neither the projectile nor anything it spawns touches the character
// that fired it, whether at the muzzle or falling back on him; what it meets first is the ground or the sky.
TEST_P(OwnShot, NeverTouchesTheShooter) {
  ArmedPlayerWorld w;
  ASSERT_EQ(w.guns->gunInfos.size(), GUN_TYPE_TEXTS.size());
  const GunInfo& gun = w.guns->gunInfos[static_cast<std::size_t>(GetParam())];
  w.Arm(gun);
  // Steps of 15 degrees give 24 shots per gun, all in the same world.
  for (int angle = 0; angle < 360; angle += 15) {
    SCOPED_TRACE("aimed at " + std::to_string(angle) + " degrees");
    w.touches.clear();
    w.FireAt(static_cast<float>(angle));
    // Without a shot the list of touches would be empty as well and the test would pass for
    // nothing.
    ASSERT_EQ(w.player->bulletShootedInLevel, 1) << "the shot was fired";
    // Long enough for a shot straight up to come down again.
    w.Frames(testing::FramesFor(3.0));
    EXPECT_TRUE(w.touches.empty()) << w.touches.front();
  }
}

// Range leaves out its end, so the last index is the size less one. The gun texts become test
// names and so must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Guns, OwnShot, ::testing::Range(0, static_cast<int>(GUN_TYPE_TEXTS.size())),
                         [](const auto& info) { return std::string(GUN_TYPE_TEXTS[info.param]); });

}  // namespace
}  // namespace game
