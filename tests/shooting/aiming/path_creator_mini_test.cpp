/*
 * Checks that a path remembers its object's first position, offsets its points from the current
 * one and can be sent back, and that a path without points does none of the remembering.
 */
#include "shooting/aiming/path_creator_mini.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

TEST(PathCreatorMini, GoesBackToWhereItFirstStartedAndOffsetsItsPointsFromWhereItIs) {
  testing::EngineFixture f;
  SceneObject* object = SceneObject::Create("Path");
  object->transform().SetPosition({1.0f, 2.0f, 0.0f});
  auto* path = object->AddComponent<PathCreatorMini>();
  path->List_Points = {{0.0f, 1.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
  // This frame makes the component record (1, 2, 0), so the later move to (5, 5, 0) must not
  // replace it.
  f.Frames(1);
  ASSERT_TRUE(path->originalTransformPositionStatus());
  object->transform().SetPosition({5.0f, 5.0f, 0.0f});
  // The offsets are added to the present position: 5 + 1 = 6 for the first point's y, 5 + 2 = 7
  // for the second's x.
  const std::vector<Vector3> points = path->getPoints();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_FLOAT_EQ(points[0].y, 6.0f);
  EXPECT_FLOAT_EQ(points[1].x, 7.0f);

  path->Initialization();
  EXPECT_FLOAT_EQ(object->transform().position().x, 1.0f);
  EXPECT_FLOAT_EQ(path->originalTransformPosition().y, 2.0f) << "the first position is kept";
}

TEST(PathCreatorMini, WithoutPointsItRemembersNothingAndStaysPut) {
  testing::EngineFixture f;
  SceneObject* object = SceneObject::Create("Path");
  auto* path = object->AddComponent<PathCreatorMini>();
  f.Frames(1);
  object->transform().SetPosition({3.0f, 0.0f, 0.0f});
  path->Initialization();
  EXPECT_FALSE(path->originalTransformPositionStatus());
  EXPECT_FLOAT_EQ(object->transform().position().x, 3.0f);
}

}  // namespace
}  // namespace game
