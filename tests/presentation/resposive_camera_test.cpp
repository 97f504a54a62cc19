/*
 * Tests the camera that frames the player and the living enemies, first in a small world with
 * known numbers, then over the whole level catalogue. The small-world tests place humans at chosen
 * screen columns, ask for the framing or start an effect, run frames and compare the camera's
 * position, roll and time scale. The catalogue tests build the persistent scene, load each level,
 * let the opening move finish and then project between world and screen. Closer to the characters
 * means a larger z throughout, so backing off makes z more negative.
 */
#include "presentation/resposive_camera.h"

#include "app/persistent_scene.h"
#include "characters/enemy.h"
#include "characters/enemy_manager.h"
#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "shooting/player/player.h"
#include "tests/characters/characters_fixture.h"
#include "tests/support/core_test_support.h"
#include "world/ground.h"
#include "world/map_object_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::FramesFor;

constexpr Vector3 STANDARD_POS{0.0f, 0.5f, -32.0f};
// The reference screen's middle row: the framing only measures X.
constexpr float MID_ROW = 960.0f;

// A camera over the characters' world: the player and two enemies, with the framing component on an object of its
// own so that "its own position" differs from the camera's.
class CameraWorld : public testing::CharacterWorld {
 public:
  CameraWorld() : CharacterWorld({testing::LevelWithEnemies(0, {{2.0f, 0.0f}, {3.0f, 0.0f}})}) {
    // The tween system belongs to this class while the engine belongs to the base, so the engine
    // outlives it; the destructor has to detach it again.
    engine.SetTweens(&tweens);
    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition(STANDARD_POS);
    camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 30.0f;
    framing = SceneObject::Create("CameraDirector")->AddComponent<ResposiveCamera>();
    framing->transform().SetPosition({1.0f, 2.0f, -20.0f});
    framing->_enemyManager = enemyManager;
    framing->standartCamPos = STANDARD_POS;
    // The "min" clamp is the closest z and the "max" clamp the farthest, so min is the larger
    // number. These two are wide enough that neither cuts the travel unless a case narrows them.
    framing->minCamZoomPosZ = -1.0f;
    framing->maxCamZoomPosZ = -100.0f;
    AttachScreenMarkers(*framing);
    framing->Init();
    Frames(1);
  }
  ~CameraWorld() {
    // The time scale is global and the death close-up halves it; a test that stops midway would
    // otherwise slow down the next one.
    Time::SetTimeScale(1.0f);
    engine.SetTweens(nullptr);
  }

  // Puts HUMAN where the camera, as it stands, shows it at screen X.
  void PlaceAtScreenX(Human& human, float screenX) {
    // The result depends on where the camera stands now, so place humans before anything moves it.
    human.transform().SetPosition(camera->ScreenToWorldPointOnPlane({screenX, MID_ROW}));
  }
  Vector3 cameraPos() const { return camera->transform().position(); }
  // The camera's roll as a signed angle, whatever range the engine reports it in.
  float roll() const { return std::remainder(camera->transform().localEulerAngles().z, 360.0f); }
  // Runs the whole span as a single frame, so a check can fall exactly on the end of a tween step.
  void RunSeconds(double seconds) { engine.RunFrames(1, &clock, seconds); }

  TweenSystem tweens;
  Camera* camera = nullptr;
  ResposiveCamera* framing = nullptr;
};

// The two X values are screen pixels and the clamps are world z. The travel is signed: positive
// moves closer from z -32, negative backs off.
struct FramingCase {
  const char* name;
  float playerX, rightEnemyX;
  float minCamZoomPosZ, maxCamZoomPosZ;
  float expectedTravel;
};

void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

// The travel is the smaller of the two gaps left after a 100 pixel margin, divided by 13.8, then
// clamped. With the enemy at 1040 the right gap is 1080 - 1040 - 100 = -60, which gives -4.35 and
// z -36.35; a farthest z of -34 cuts that to -2. With the closest z at -27, a wanted 14.49 is cut
// to 5.
const FramingCase FRAMING_CASES[] = {
    // Left gap (300 - 100) / 13.8 = 14.49 is tighter than the right one, (1080 - 700 - 100) / 13.8 = 20.29.
    {"WorkedExample", 300.0f, 700.0f, -1.0f, -100.0f, 200.0f / 13.8f},
    {"StopsAtTheClosestZ", 300.0f, 700.0f, -27.0f, -100.0f, 5.0f},
    {"EnemyInsideTheMarginBacksOff", 300.0f, 1040.0f, -1.0f, -100.0f, (1080.0f - 1040.0f - 100.0f) / 13.8f},
    {"BackingOffStopsAtTheFarthestZ", 300.0f, 1040.0f, -1.0f, -34.0f, -2.0f},
    {"PlayerInsideTheMarginBacksOff", 40.0f, 700.0f, -1.0f, -100.0f, (40.0f - 100.0f) / 13.8f},
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, MovesByTheTighterGapWithinTheClamps) {
  const FramingCase& c = GetParam();
  CameraWorld world;
  world.framing->minCamZoomPosZ = c.minCamZoomPosZ;
  world.framing->maxCamZoomPosZ = c.maxCamZoomPosZ;
  world.PlaceAtScreenX(*world.player, c.playerX);
  // The middle enemy is neither extreme; the right one decides.
  world.PlaceAtScreenX(world.enemy(0), (c.playerX + c.rightEnemyX) / 2.0f);
  // Placed last but measured with the same camera position as the others, since nothing has moved
  // the camera yet.
  world.PlaceAtScreenX(world.enemy(1), c.rightEnemyX);

  const Vector3 framed = world.framing->CalculateCamStartPos();
  const float leftX = world.player->transform().position().x;
  const float rightX = world.enemy(1).transform().position().x;
  EXPECT_NEAR(framed.z, STANDARD_POS.z + c.expectedTravel, 1e-3f);
  // The camera centres on the midpoint of the two extremes in world units, not on the average of
  // all three humans.
  EXPECT_NEAR(framed.x, (leftX + rightX) / 2.0f, 1e-4f);
  EXPECT_FLOAT_EQ(framed.y, STANDARD_POS.y);
  EXPECT_EQ(world.framing->minPosXTransform.Get(), &world.player->transform());
  EXPECT_EQ(world.framing->maxPosXTransform.Get(), &world.enemy(1).transform());
  EXPECT_EQ(world.framing->transformObjNeedInCamView.size(), 3u);
  EXPECT_FLOAT_EQ(world.framing->camPosZNotZoom, framed.z);
  // The aiming z lies 2.3 behind the framing: in the worked example about -17.51 and -19.81.
  EXPECT_FLOAT_EQ(world.framing->camPosZZoom, framed.z - 2.3f);
  // The marker's x is in screen pixels, so it should read back the column the enemy was placed at.
  EXPECT_NEAR(world.framing->instanceObjectRectRight->anchoredPosition().x, c.rightEnemyX, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Framing, ::testing::ValuesIn(FRAMING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResposiveCameraFraming, ALevelWithoutLivingEnemiesIsFramedOnThePlayer) {
  CameraWorld world;
  world.PlaceAtScreenX(*world.player, 300.0f);
  // The enemies stay in the list and only their flag is cleared, so the framing has to look at the
  // flag and not at the list's size.
  for (const Ref<Enemy>& enemy : world.enemyManager->enemyList) enemy->isActive = false;
  world.framing->CalculateCamStartPos();
  ASSERT_EQ(world.framing->transformObjNeedInCamView.size(), 1u);
  EXPECT_EQ(world.framing->maxPosXTransform.Get(), &world.player->transform());
  EXPECT_EQ(world.framing->maxPosYTransform.Get(), &world.player->transform());
}

TEST(ResposiveCameraOpening, StartsFifteenUnitsCloserAndBacksOffToTheFramingInOneSecond) {
  CameraWorld world;
  world.gameManager->LoadLevel(0);
  const Vector3 framed = world.framing->standartCamPosInLevel;
  // No frame has run since the load, so loading itself must put the camera at the start of the
  // move.
  EXPECT_NEAR(world.cameraPos().z, framed.z + 15.0f, 1e-4f);
  world.Frames(FramesFor(0.5));
  EXPECT_GT(world.cameraPos().z, framed.z + 0.1f);
  // Together with the first half this makes 1.05 s, just past the one-second move.
  world.Frames(FramesFor(0.55));
  EXPECT_NEAR(world.cameraPos().x, framed.x, 1e-4f);
  EXPECT_NEAR(world.cameraPos().z, framed.z, 1e-4f);
}

// With framing off, the move ends at the component's own (1, 2, -20), starting 15 closer at z -5.
// The two aiming depths set by hand must survive the load, because the zooms out and in afterwards
// travel to exactly those values, -40 and -37.7.
TEST(ResposiveCameraOpening, WithoutFramingEndsAtTheComponentsOwnPositionAndKeepsTheAimingZ) {
  CameraWorld world;
  world.framing->activeResposive = false;
  world.framing->camPosZZoom = -40.0f;
  world.framing->camPosZNotZoom = -37.7f;
  world.gameManager->LoadLevel(0);
  EXPECT_NEAR(world.cameraPos().z, -20.0f + 15.0f, 1e-4f);
  world.Frames(FramesFor(1.05));
  const Vector3 at = world.cameraPos();
  EXPECT_NEAR(at.x, 1.0f, 1e-4f);
  EXPECT_NEAR(at.y, 2.0f, 1e-4f);
  EXPECT_NEAR(at.z, -20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(world.framing->camPosZZoom, -40.0f);
  world.framing->CamZoomOutMini();
  world.Frames(FramesFor(0.35));
  EXPECT_NEAR(world.cameraPos().z, -40.0f, 1e-4f);
  world.framing->CamZoomInMini();
  world.Frames(FramesFor(0.35));
  EXPECT_NEAR(world.cameraPos().z, -37.7f, 1e-4f);
}

TEST(ResposiveCameraDeath, AResetDuringTheCloseUpEndsTheSlowMotionAndPutsTheCameraBack) {
  CameraWorld world;
  world.framing->CalculateCamStartPos();
  // Goes through the event rather than calling the effect directly, so the listener's registration
  // is tested as well.
  EventDispatcherExtension::PostEvent(&world, EventID::PlayerDie);
  world.Frames(1);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  world.Frames(FramesFor(0.5));
  // Makes sure the close-up has really moved the camera; otherwise the reset below would have
  // nothing to undo.
  EXPECT_GT(world.cameraPos().z, STANDARD_POS.z + 0.5f);

  world.gameManager->ResetDataLevel();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  // Compared exactly and before another frame runs: the reset sets the position at once instead of
  // easing back to it.
  EXPECT_EQ(world.cameraPos(), STANDARD_POS);
  world.Frames(FramesFor(2.0));
  // Nothing of the close-up or the shake is left running to move it again.
  EXPECT_EQ(world.cameraPos(), STANDARD_POS);
  EXPECT_NEAR(world.roll(), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST(ResposiveCameraDeath, TheCloseUpEndsOnThePlayerTenUnitsCloserAtNormalSpeed) {
  CameraWorld world;
  const Vector3 framed = world.framing->CalculateCamStartPos();
  // At half speed 2.5 s of frames give 1.25 s of game time, just enough for the 1.2 s effect to
  // finish and restore the time scale.
  world.framing->PlayCamFXPlayerDie();
  // 1.2 s of game time at half speed.
  world.Frames(FramesFor(2.5));
  const Vector3 player = world.player->transform().position();
  EXPECT_NEAR(world.cameraPos().x, player.x, 1e-3f);
  EXPECT_NEAR(world.cameraPos().y, player.y, 1e-3f);
  EXPECT_NEAR(world.cameraPos().z, framed.z + 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST(ResposiveCameraShake, TiltsSwingsBackAndReturnsInThreeSteps) {
  CameraWorld world;
  world.framing->ShakeCam();
  struct Step {
    double seconds;
    float roll;
  };
  // The times are per step, not running totals: 0.04 s up to 10 degrees, 0.07 s over to -6, 0.1 s
  // back to 0. A roll reported as 354 degrees is read as -6 by roll().
  for (const Step step : {Step{0.04, 10.0f}, Step{0.07, -6.0f}, Step{0.1, 0.0f}}) {
    SCOPED_TRACE(step.roll);
    world.RunSeconds(step.seconds);
    EXPECT_NEAR(world.roll(), step.roll, 0.05f);
  }
  EXPECT_FALSE(world.framing->shakeCamSequence.IsActive());
}

// Every level of the shipped catalogue, framed by the shipped scene values.
TEST(ShippedLevels, EveryHumanIsOnScreenWithItsMarginOnEveryPhoneShape) {
  testing::TempStore store;
  // The clock, tweens and physics are declared before the engine that points to them, so they are
  // destroyed after it.
  ManualFrameClock clock;
  TweenSystem tweens;
  PhysicsWorld physics;
  // Without gravity the characters stand where each level places them.
  physics.SetGravity(Vector2::zero());
  Engine engine(&clock);
  engine.SetPhysics(&physics);
  engine.SetTweens(&tweens);
  UserData::SetCurrentLevelID(0);
  engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
  engine.LoadScene(PERSISTENT_SCENE);
  engine.RunFrames(1, &clock);
  // Stops here if the scene asked to quit, before the manager and camera are dereferenced below.
  ASSERT_FALSE(engine.quitRequested());
  GameManager& gameManager = *GameManager::instance();
  Camera& camera = *GameManager::mainCamera();
  // The body reaches about this far either side of a human's position; it must stay clear of the edge too.
  constexpr float BODY_HALF_WIDTH = 0.45f;
  constexpr float EDGE_CLEARANCE = 40.0f;

  for (int level = 0; level < gameManager.levelAmount(); ++level) {
    gameManager.LoadLevel(level);
    // Outlasts the one-second opening move, so the humans are measured from the settled framing.
    engine.RunFrames(FramesFor(1.1), &clock);
    std::vector<Transform*> humans = {&gameManager._player->transform()};
    for (const Ref<Enemy>& enemy : gameManager._enemyManager->enemyList)
      if (enemy && enemy->isActive) humans.push_back(&enemy->transform());
    // The second window is 600 pixels taller at the same width, so the bounds below come from the
    // letterbox rectangle and not from the window.
    for (const Vector2 window : {Vector2{1080.0f, 1920.0f}, Vector2{1080.0f, 2520.0f}}) {
      const Letterbox box = Letterbox::ForWindow(static_cast<int>(window.x), static_cast<int>(window.y));
      for (std::size_t i = 0; i < humans.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(level) + ", window height " + std::to_string(int(window.y)) +
                     ", human " + std::to_string(i));
        const Vector3 at = humans[i]->position();
        // Both sides of the body are projected, as a human whose centre is on screen may still be
        // cut off at the edge.
        for (const float side : {-BODY_HALF_WIDTH, BODY_HALF_WIDTH}) {
          const Vector3 screen = camera.WorldToScreenPoint({at.x + side, at.y, at.z});
          const Vector2 shown = box.ScreenToWindow({screen.x, screen.y});
          EXPECT_GE(shown.x, box.x + EDGE_CLEARANCE);
          EXPECT_LE(shown.x, box.x + box.width - EDGE_CLEARANCE);
          // Above the bottom fifth, where the ground is, and below the top fifth, where the HUD is.
          EXPECT_GE(shown.y, box.y + box.height * 0.2f);
          // Screen y grows upward. In a box 1920 high starting at 0, the allowed band runs from
          // 384 to 1536.
          EXPECT_LE(shown.y, box.y + box.height * 0.8f);
        }
      }
    }
  }
  engine.SetTweens(nullptr);
}

// Every level of the shipped catalogue, seen from as far as the camera ever backs off (the farthest framing the
// scene allows, zoomed out for aiming): under a ground that rests on earth the earth reaches the screen's bottom
// edge wherever the ground spans it. The reference frame is letterboxed into taller phones, so one frame stands
// for all of them.
TEST(ShippedLevels, TheEarthReachesTheScreensBottomUnderEveryGround) {
  testing::TempStore store;
  ManualFrameClock clock;
  TweenSystem tweens;
  PhysicsWorld physics;
  physics.SetGravity(Vector2::zero());
  Engine engine(&clock);
  engine.SetPhysics(&physics);
  engine.SetTweens(&tweens);
  UserData::SetCurrentLevelID(0);
  engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
  engine.LoadScene(PERSISTENT_SCENE);
  engine.RunFrames(1, &clock);
  ASSERT_FALSE(engine.quitRequested());
  GameManager& gameManager = *GameManager::instance();
  Camera& camera = *GameManager::mainCamera();
  auto* framing = FindObjectOfType<ResposiveCamera>();
  ASSERT_NE(framing, nullptr);
  // Counts the columns really compared, since those beside the ground are skipped.
  int covered = 0;
  for (int level = 0; level < gameManager.levelAmount(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    gameManager.LoadLevel(level);
    engine.RunFrames(FramesFor(1.1), &clock);
    const Ground* ground = gameManager._mapObjectManager->currentGround();
    ASSERT_NE(ground, nullptr);
    // The farthest the camera goes, then the aiming zoom-out from there.
    Vector3 at = camera.transform().position();
    // Keeps the level's own x and y and adds the aiming distance behind the farthest clamp: a
    // clamp of -100 and a distance of 2.3 would give -102.3.
    camera.transform().SetPosition(
        {at.x, at.y, framing->maxCamZoomPosZ - (framing->camPosZNotZoom - framing->camPosZZoom)});
    const auto* earth = ground->underGroundTransform->gameObject().GetComponent<SpriteRenderer>();
    ASSERT_TRUE(earth && earth->sprite);
    const Vector3 origin = ground->underGroundTransform->position();
    // The pivot is a fraction of the sprite's size, so a pivot of 0.5 on a sprite 10 high puts the
    // bottom 5 below the origin.
    const float earthBottom = origin.y - earth->sprite->pivot.y * earth->sprite->size().y;
    const float groundLeft = origin.x - earth->sprite->pivot.x * earth->sprite->size().x;
    const float groundRight = groundLeft + earth->sprite->size().x;
    // The left edge, the middle and the right edge of the screen's bottom row.
    for (const float x : {0.0f, 540.0f, 1080.0f}) {
      const Vector3 bottom = camera.ScreenToWorldPointOnPlane({x, 0.0f});
      // The ground does not span this column, so the earth is not expected there.
      if (bottom.x < groundLeft || bottom.x > groundRight) continue;
      EXPECT_LT(earthBottom, bottom.y) << "at screen x " << x;
      ++covered;
    }
  }
  // Keeps the test from passing on skipped columns alone. A level adds at most three, so this
  // takes at least 17 levels.
  EXPECT_GT(covered, 50);
  engine.SetTweens(nullptr);
}

}  // namespace
}  // namespace game
