/*
 * Plays the sign's entrance through a real tween system and samples it at the start, midway and
 * past the end. Scale and colour have to arrive at the values set by hand on the sign.
 */
#include "shooting/aiming/one_shot_sign.h"

#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tween/tween.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(OneShotSign, DropsInFromFiveTimesItsSizeAndFadesToItsColourInOneSecond) {
  testing::EngineFixture f;
  TweenSystem tweens;
  f.engine.SetTweens(&tweens);
  SceneObject* object = SceneObject::Create("Sign");
  auto* renderer = object->AddComponent<SpriteRenderer>();
  auto* sign = object->AddComponent<OneShotSign>();
  sign->_renderer = renderer;
  sign->originScale = {0.8f, 0.8f, 1.0f};
  sign->originColor = Color(1.0f, 0.5f, 0.5f, 1.0f);
  sign->fadeColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
  sign->PlayFX();
  EXPECT_FLOAT_EQ(object->transform().localScale().x, 5.0f);
  EXPECT_FLOAT_EQ(renderer->color.a, 0.0f);
  // Half a second in, the scale must lie strictly between 5 and 0.8. The next 0.6 s bring the
  // total to about 1.1 s, past the end of the one-second tween.
  f.Frames(testing::FramesFor(0.5));
  EXPECT_LT(object->transform().localScale().x, 5.0f);
  EXPECT_GT(object->transform().localScale().x, 0.8f);
  f.Frames(testing::FramesFor(0.6));
  EXPECT_FLOAT_EQ(object->transform().localScale().x, 0.8f);
  EXPECT_FLOAT_EQ(object->transform().localScale().z, 1.0f);
  EXPECT_FLOAT_EQ(renderer->color.g, 0.5f);
  EXPECT_FLOAT_EQ(renderer->color.a, 1.0f);
  // The tween system is a local declared after the fixture, so it is destroyed first and the
  // engine must drop its pointer before that.
  f.engine.SetTweens(nullptr);
}

}  // namespace
}  // namespace game
