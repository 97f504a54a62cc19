#include "shooting/aiming/aim_system.h"

#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "tests/shooting/player/player_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

constexpr Vector2 ANCHOR{540.0f, 960.0f};

// An aim system around ANCHOR in a physics world without gravity, with its trajectory line.
struct AimWorld : testing::PhysicsFixture {
  AimWorld() {
    world.SetGravity(Vector2::zero());
    aim = SceneObject::Create("AimSystem")->AddComponent<AimSystem>();
    aim->rootPosScreenRate = {ANCHOR.x / 1080.0f, ANCHOR.y / 1920.0f};
    line = SceneObject::Create("Trajectory")->AddComponent<LineRenderer>();
    aim->trajectoryLine = line;
    aim->Init();
    aim->Init(testing::HandBuiltGun());
  }
  AimSystem* aim = nullptr;
  LineRenderer* line = nullptr;
};

struct RotationCase {
  const char* name;
  Vector2 pointerFromAnchor;
  Vector3 rotation;
  friend void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }
};

class AimRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(AimRotation, PointsFromThePointerToTheAnchorMirroredRightOfIt) {
  AimWorld w;
  const Vector3 r = w.aim->GetAimRotation(ANCHOR + GetParam().pointerFromAnchor);
  EXPECT_FLOAT_EQ(r.x, GetParam().rotation.x);
  EXPECT_FLOAT_EQ(r.y, GetParam().rotation.y);
  EXPECT_NEAR(r.z, GetParam().rotation.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Pointers, AimRotation,
                         ::testing::Values(RotationCase{"LevelLeft", {-100.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                                           RotationCase{"LevelRight", {100.0f, 0.0f}, {0.0f, -180.0f, 0.0f}},
                                           RotationCase{"BelowLeft", {-100.0f, -100.0f}, {0.0f, 0.0f, 45.0f}},
                                           RotationCase{"AboveLeft", {-100.0f, 100.0f}, {0.0f, 0.0f, -45.0f}},
                                           RotationCase{"BelowRight", {100.0f, -100.0f}, {0.0f, -180.0f, 45.0f}},
                                           RotationCase{"AboveRight", {100.0f, 100.0f}, {0.0f, -180.0f, 315.0f}},
                                           RotationCase{"StraightBelow", {0.0f, -100.0f}, {0.0f, 0.0f, 90.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AimSystemInit, PutsTheAnchorAndItsMarkerAtTheScreenFractions) {
  AimWorld w;
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* marker = SceneObject::Create("AimRoot", &canvas->transform())->AddComponent<RectTransform>();
  marker->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  w.aim->rootUI = marker;
  w.aim->rootPosScreenRate = {0.25f, 0.75f};
  w.aim->Init();
  EXPECT_FLOAT_EQ(w.aim->rootPos.x, 270.0f);
  EXPECT_FLOAT_EQ(w.aim->rootPos.y, 1440.0f);
  EXPECT_FLOAT_EQ(marker->anchoredPosition().x, 270.0f);
  EXPECT_FLOAT_EQ(marker->anchoredPosition().y, 1440.0f);
}

// Mass 2, gravity scale 0.5 and drag 0.4 under gravity (0, -9.81), with steps of 0.02 s and 8 velocity
// iterations: t = 0.05, g = (0, -0.012263), k = 0.98, the first move adding g / 400 only.
TEST(AimSystemPrediction, FollowsTheProjectilesBodyAndThePhysicsSettings) {
  AimWorld w;
  w.world.SetGravity({0.0f, -9.81f});
  w.aim->ChangeGun(testing::HandBuiltGun(2.0f, 0.5f, 0.4f));
  const std::vector<Vector3> points = w.aim->GetLinePos({1.0f, 2.0f}, {10.0f, 4.0f}, 4);
  const std::vector<Vector2> expected = {
      {1.245f, 2.0979700f}, {1.4851f, 2.1819633f}, {1.720398f, 2.2522595f}, {1.9509900f, 2.3091325f}};
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-5f);
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-5f);
    EXPECT_EQ(points[i].z, 0.0f);
  }
}

struct CutCase {
  const char* name;
  /// Index of the predicted point a small wall stands on; -1 for the muzzle, -2 for none.
  int wallAtPoint;
  /// Predicted points drawn after the muzzle.
  int drawn;
  friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
};

class AimLineCut : public ::testing::TestWithParam<CutCase> {};

// Without gravity and drag an impulse of (10, 0) on mass 1 moves 0.5 units per point along X. The line starts
// at the muzzle, where the shot does, so it shows the predicted points before the wall after the muzzle.
TEST_P(AimLineCut, DrawsFromTheMuzzleOnlyThePointsBeforeTheFirstOneTouchingACollider) {
  AimWorld w;
  if (GetParam().wallAtPoint >= -1) {
    const float x = 0.5f * static_cast<float>(GetParam().wallAtPoint + 1);
    testing::MakeStaticBox({x, 0.0f}, {0.05f, 0.05f}, "wall");
  }
  w.aim->ShowTrajectoryLine({0.0f, 0.0f}, {10.0f, 0.0f});
  const int drawn = GetParam().drawn;
  EXPECT_EQ(w.aim->cachedInt, drawn);
  EXPECT_EQ(w.line->positionCount(), drawn > 0 ? drawn + 1 : 0);
  EXPECT_EQ(w.aim->cachedVector3Arr.size(), static_cast<std::size_t>(w.aim->trajectotyLineLength));
  if (drawn > 0) {
    EXPECT_NEAR(w.line->GetPosition(0).x, 0.0f, 1e-5f) << "from the muzzle";
    EXPECT_NEAR(w.line->GetPosition(1).x, 0.5f, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Walls, AimLineCut,
                         ::testing::Values(CutCase{"AtTheMuzzle", -1, 0}, CutCase{"OnTheFirstPoint", 0, 0},
                                           CutCase{"OnTheSecondPoint", 1, 1}, CutCase{"OnTheTenthPoint", 9, 9},
                                           CutCase{"NoWall", -2, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// A shot passes through the character that fires it, so his own body does not cut the line, while anything
// else standing there would.
TEST(AimSystemLine, TheShootersOwnBodyDoesNotCutIt) {
  for (const bool wall : {false, true}) {
    SCOPED_TRACE(wall ? "a wall where the character stands" : "only the character");
    testing::PlayerWorld w;
    const Vector3 feet = w.player->transform().position();
    const Vector2 chest{feet.x, feet.y + 0.6f};
    if (wall) testing::MakeStaticBox(chest, {0.05f, 0.05f}, "wall");
    // Down from four points above the character, so the fifth lies in his chest.
    w.aim->ShowTrajectoryLine(chest + Vector2{0.0f, 2.5f}, {0.0f, -10.0f});
    EXPECT_EQ(w.aim->cachedInt, wall ? 4 : w.aim->trajectotyLineLength);
  }
}

TEST(AimSystemLine, TheEndOfTheLevelAndAReloadHideIt) {
  for (const EventID event : {EventID::EndLevel, EventID::PlayerReloadBullet}) {
    SCOPED_TRACE(static_cast<int>(event));
    AimWorld w;
    w.aim->ShowTrajectoryLine(Vector2::zero(), {10.0f, 0.0f});
    ASSERT_GT(w.line->positionCount(), 0);
    EventDispatcherExtension::PostEvent(&w, event, EventParam(1));
    EXPECT_EQ(w.line->positionCount(), 0);
  }
}

TEST(AimSystemGunModels, BothModelsTakeTheGunsMeshAndMaterialAndAGunWithoutAModelKeepsThem) {
  AimWorld w;
  auto* idle = SceneObject::Create("Idle")->AddComponent<MeshRenderer>();
  auto* anim = SceneObject::Create("Anim")->AddComponent<MeshRenderer>();
  w.aim->gunModelIdleRenderer = w.aim->gunModelIdleFilter = idle;
  w.aim->gunModelAnimRenderer = w.aim->gunModelAnimFilter = anim;
  GunInfo gun = testing::HandBuiltGun();
  gun.mesh = Mesh::Quad({1.0f, 0.3f});
  gun.material = std::make_shared<Material>();
  w.aim->ChangeGun(gun);
  for (MeshRenderer* model : {idle, anim}) {
    EXPECT_EQ(model->mesh, gun.mesh);
    EXPECT_EQ(model->material, gun.material);
  }
  w.aim->ChangeGun(testing::HandBuiltGun());
  EXPECT_EQ(idle->mesh, gun.mesh);
  EXPECT_EQ(anim->material, gun.material);
}

}  // namespace
}  // namespace game
