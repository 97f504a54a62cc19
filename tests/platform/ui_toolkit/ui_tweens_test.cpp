/*
 * Runs UI tweens through a live engine, frame by frame, and checks the animated values midway and
 * at the end. The fixture lends its own TweenSystem to the engine, so activeCount() tells whether
 * finished, killed or orphaned tweens were let go. Elements hang under one canvas that is made on
 * first use.
 */
#include "platform/ui_toolkit/ui_tweens.h"

#include "platform/render/sprite_renderer.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

class UiTweenFixture : public ::testing::Test {
 protected:
  UiTweenFixture() { fixture.engine.SetTweens(&tweens); }
  // Members are destroyed in reverse order, so tweens dies before fixture; the engine has to drop
  // its pointer first.
  ~UiTweenFixture() override { fixture.engine.SetTweens(nullptr); }

  RectTransform* Element(const char* name) {
    if (!canvas) {
      canvas = SceneObject::Create("Canvas");
      canvas->AddComponent<RectTransform>();
      canvas->AddComponent<Canvas>();
    }
    return SceneObject::Create(name, &canvas->transform())->AddComponent<RectTransform>();
  }

  testing::EngineFixture fixture;
  TweenSystem tweens;
  SceneObject* canvas = nullptr;
};

TEST_F(UiTweenFixture, FadesColoursAndMovesReachTheirEndValues) {
  auto* group = Element("Panel")->gameObject().AddComponent<CanvasGroup>();
  auto* image = Element("Icon")->gameObject().AddComponent<Image>();
  auto* sprite = SceneObject::Create("Sun")->AddComponent<SpriteRenderer>();
  RectTransform* moving = Element("Moving");
  moving->SetAnchoredPosition({10, 20});
  UiTweens::DOFade(*group, 0.0f, 0.5f).SetEase(Ease::Linear);
  UiTweens::DOColor(*image, Color(1, 0, 0, 1), 0.5f).SetEase(Ease::Linear);
  UiTweens::DOFade(*sprite, 0.4f, 0.5f).SetEase(Ease::Linear);
  UiTweens::DOAnchorPos(*moving, {110, -80}, 0.5f).SetEase(Ease::Linear);
  fixture.Frames(15);
  // 15 of the 30 frames in half a second are the halfway point of a linear tween: x runs from 10
  // to 110 and stands near 60.
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  EXPECT_NEAR(image->color.g, 0.5f, 0.05f);
  EXPECT_NEAR(moving->anchoredPosition().x, 60.0f, 5.0f);
  fixture.Frames(20);
  // 35 frames are about 0.58 s, past the 0.5 s duration, so the end values are compared exactly.
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(image->color, Color(1, 0, 0, 1));
  EXPECT_EQ(sprite->color.a, 0.4f);
  EXPECT_EQ(sprite->color.r, 1.0f);
  EXPECT_EQ(moving->anchoredPosition(), Vector2(110, -80));
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(UiTweenFixture, TweenEndsWithItsComponentAndAnswersToItsTarget) {
  auto* group = Element("Panel")->gameObject().AddComponent<CanvasGroup>();
  bool completed = false;
  UiTweens::DOFade(*group, 0.0f, 1.0f).OnComplete([&] { completed = true; });
  RectTransform* bar = Element("Bar");
  UiTweens::DOSizeDelta(*bar, {500, 40}, 1.0f);
  EXPECT_TRUE(tweens.IsTweening(bar));
  EXPECT_EQ(tweens.Kill(bar), 1);
  fixture.Frames(5);
  // Destroyed after 5 frames of a one-second fade: the 80 frames that follow would have finished
  // it, yet OnComplete must stay silent.
  Destroy(&group->gameObject());
  fixture.Frames(80);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.activeCount(), 0);
}

}  // namespace
}  // namespace game
