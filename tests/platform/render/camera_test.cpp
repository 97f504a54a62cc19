/*
 * Checks Camera's conversions between world and screen against plain trigonometry and its choice
 * of main camera. The parameterized tests build one camera per pose, looking along +Z at the plane
 * z = 0, and send points through the conversions in both directions. The later tests create their
 * own engine and camera, because they change distance, activity or lifetime along the way.
 */
#include "platform/render/camera.h"

#include "platform/render/screen.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/param_name.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

// The position's z is negative, so the plane z = 0 lies in front of the camera at distance -z.
// Both angles are in degrees, and the tilt turns the camera about its viewing axis.
struct CameraPose {
  Vector3 position;
  float tiltDegrees;
  float fieldOfView;
  // The instantiation below derives the test names from this text, and GoogleTest needs them
  // distinct, so two poses must not print alike.
  friend void PrintTo(const CameraPose& c, std::ostream* os) {
    *os << "at " << c.position.x << "," << c.position.y << "," << c.position.z << " tilt " << c.tiltDegrees << " fov "
        << c.fieldOfView;
  }
};

class CameraConversions : public ::testing::TestWithParam<CameraPose> {
 protected:
  void SetUp() override {
    SceneObject* object = SceneObject::Create("Camera");
    object->transform().SetPosition(GetParam().position);
    object->transform().SetEulerAngles({0, 0, GetParam().tiltDegrees});
    camera = object->AddComponent<Camera>();
    camera->fieldOfView = GetParam().fieldOfView;
  }
  // A member, so the engine exists before SetUp creates objects in it.
  testing::EngineFixture fixture;
  Camera* camera = nullptr;
};

TEST_P(CameraConversions, WorldAndScreenRoundTripOnThePlane) {
  for (const Vector3 world :
       {Vector3{0, 0, 0}, Vector3{3.5f, -2.25f, 0}, Vector3{-7, 11, 0}, Vector3{0.01f, 0.02f, 0}}) {
    SCOPED_TRACE(std::to_string(world.x) + ", " + std::to_string(world.y));
    const Vector3 screen = camera->WorldToScreenPoint(world);
    // Screen z carries the distance in front of the camera: a camera at z = -10 sees points of the
    // plane at 10.
    EXPECT_NEAR(screen.z, -GetParam().position.z, 1e-4f);
    const Vector3 onPlane = camera->ScreenToWorldPointOnPlane({screen.x, screen.y});
    EXPECT_NEAR(onPlane.x, world.x, 1e-3f);
    EXPECT_NEAR(onPlane.y, world.y, 1e-3f);
    EXPECT_EQ(onPlane.z, 0.0f);
    // Unlike the plane conversion, this one takes its depth from screen.z, so it needs the whole
    // vector.
    const Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);
  }
  // The reverse trip starts from pixels, including two opposite screen corners, and its tolerance
  // is in pixels too.
  for (const Vector2 screen : {Vector2{0, 0}, Vector2{1080, 1920}, Vector2{200, 1500}}) {
    const Vector3 again = camera->WorldToScreenPoint(camera->ScreenToWorldPointOnPlane(screen));
    EXPECT_NEAR(again.x, screen.x, 1e-2f);
    EXPECT_NEAR(again.y, screen.y, 1e-2f);
  }
}

TEST_P(CameraConversions, VisibleHalfHeightIsDistanceTimesTanHalfFieldOfView) {
  const CameraPose& pose = GetParam();
  const float distance = -pose.position.z;
  // A camera 10 units away with a 60 degree field sees 10 * tan(30°) = 5.77 units above its
  // centre.
  const float halfHeight = distance * std::tan(pose.fieldOfView * 0.5f * DEG2RAD);
  EXPECT_NEAR(camera->VisibleHalfHeight(distance), halfHeight, 1e-4f);
  // The point half a view height above the camera, along the tilted up axis, is the top edge's centre.
  const float tilt = pose.tiltDegrees * DEG2RAD;
  // This is (0, 1) turned by the tilt; at 10 degrees it is about (-0.17, 0.98).
  const Vector3 up{-std::sin(tilt), std::cos(tilt), 0};
  const Vector3 top = camera->WorldToScreenPoint(Vector3{pose.position.x, pose.position.y, 0} + up * halfHeight);
  EXPECT_NEAR(top.x, Screen::width() * 0.5f, 1e-2f);
  EXPECT_NEAR(top.y, static_cast<float>(Screen::height()), 1e-2f);
  const Vector3 right = Vector3{std::cos(tilt), std::sin(tilt), 0};
  // The field of view is vertical, so half the width is the half height times width over height.
  const Vector3 edge =
      camera->WorldToScreenPoint(Vector3{pose.position.x, pose.position.y, 0} + right * halfHeight * Screen::aspect());
  EXPECT_NEAR(edge.x, static_cast<float>(Screen::width()), 1e-2f);
  EXPECT_NEAR(edge.y, Screen::height() * 0.5f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraConversions,
                         ::testing::Values(CameraPose{{0, 0, -10}, 0, 60}, CameraPose{{2, -1, -10}, 0, 60},
                                           CameraPose{{0, 3, -25}, 0, 45}, CameraPose{{-4, 2, -6}, 10, 60},
                                           CameraPose{{1, 1, -15}, -6, 70}),
                         [](const auto& info) { return testing::ParamName(::testing::PrintToString(info.param)); });

TEST(CameraZoom, MovingAlongZScalesTheViewByTheDistanceRatio) {
  testing::EngineFixture fixture;
  SceneObject* object = SceneObject::Create("Camera");
  auto* camera = object->AddComponent<Camera>();
  const Vector3 world{2, 1.5f, 0};
  // Perspective scales offsets about the screen centre, so it is subtracted before the two
  // distances are compared.
  const Vector2 centre{Screen::width() * 0.5f, Screen::height() * 0.5f};
  object->transform().SetPosition({0, 0, -12});
  const Vector2 far = Vector2(camera->WorldToScreenPoint(world)) - centre;
  // A larger Z is closer: at a third of the distance the offset from the centre triples.
  object->transform().SetPosition({0, 0, -4});
  const Vector2 near = Vector2(camera->WorldToScreenPoint(world)) - centre;
  EXPECT_NEAR(near.x, far.x * 3.0f, 1e-2f);
  EXPECT_NEAR(near.y, far.y * 3.0f, 1e-2f);
}

TEST(CameraMain, PrefersTheTaggedCameraAndFollowsItsState) {
  testing::EngineFixture fixture;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* untagged = SceneObject::Create("Other")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), untagged);
  SceneObject* mainObject = SceneObject::Create("Main");
  mainObject->SetTag("MainCamera");
  auto* tagged = mainObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), tagged);
  // An inactive camera does not count even when tagged, so the untagged one takes over.
  mainObject->SetActive(false);
  EXPECT_EQ(Camera::main(), untagged);
  // Active again before it is destroyed, so the last check shows the effect of destruction and not
  // of inactivity.
  mainObject->SetActive(true);
  DestroyImmediate(mainObject);
  EXPECT_EQ(Camera::main(), untagged);
}

}  // namespace
}  // namespace game
