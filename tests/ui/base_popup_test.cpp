/*
 * Plays a BasePopup's opening and closing tweens frame by frame and checks the state left behind.
 * The scene builds a window with a dim image and a panel as its children. A test opens or closes
 * it, then advances frames until the tween in question should be over.
 */
#include "ui/base_popup.h"

#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "tests/support/core_test_support.h"
#include "tests/ui/popup_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::FramesFor;

struct BasePopupScene : testing::TweenFixture {
  BasePopupScene() {
    popup = SceneObject::Create("Window")->AddComponent<BasePopup>();
    popup->dimpPanel = SceneObject::Create("Dim", &popup->transform())->AddComponent<Image>();
    popup->mainPanel = SceneObject::Create("Panel", &popup->transform())->AddComponent<RectTransform>();
    // Starting inactive lets the activeSelf check after OpenPopup prove that opening switched the
    // window on.
    popup->gameObject().SetActive(false);
  }
  BasePopup* popup = nullptr;
  testing::PopupAnnouncements announcements;
};

TEST(BasePopup, OpensByFadingAndGrowingAndClosesTheReverseWayThenRunsItsActionOnce) {
  BasePopupScene s;
  s.popup->SetTargetAlpha(0.7f);
  int closed = 0;
  s.popup->OpenPopup([&closed] { ++closed; });
  EXPECT_TRUE(s.popup->gameObject().activeSelf());
  s.Frames(FramesFor(0.55));
  EXPECT_NEAR(s.popup->dimpPanel->color.a, 0.7f, 1e-4f);
  EXPECT_NEAR(s.popup->mainPanel->localScale().x, 1.0f, 1e-4f);

  s.popup->ClosePopup();
  // The two waits bracket the end of the close: nothing may have run after 0.3 s, and the action
  // must have run by 0.6 s.
  s.Frames(FramesFor(0.3));
  EXPECT_EQ(closed, 0) << "the action waits for the end of the shrink";
  s.Frames(FramesFor(0.3));
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(s.popup->gameObject().activeSelf());
  // This opening passes no action, so one kept from the first opening would raise closed to 2.
  s.popup->OpenPopup();
  s.popup->ClosePopup();
  s.Frames(FramesFor(0.6));
  EXPECT_EQ(closed, 1) << "the action is forgotten once it has run";
  EXPECT_TRUE(s.announcements.posts.empty()) << "not one of the counted popups";
}

TEST(BasePopup, WithoutAWindowCloseNeitherHidesNorRunsTheAction) {
  BasePopupScene s;
  DestroyImmediate(&s.popup->mainPanel->gameObject());
  int closed = 0;
  s.popup->OpenPopup([&closed] { ++closed; });
  s.popup->ClosePopup();
  s.Frames(FramesFor(1.0));
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(s.popup->gameObject().activeSelf());
}

TEST(BasePopup, TheTargetAlphaStaysWithinZeroAndOne) {
  BasePopupScene s;
  for (const auto& [asked, kept] : {std::pair{1.5f, 1.0f}, std::pair{-0.2f, 0.0f}, std::pair{0.4f, 0.4f}}) {
    s.popup->SetTargetAlpha(asked);
    EXPECT_FLOAT_EQ(s.popup->targetAlPha(), kept) << asked;
  }
}

}  // namespace
}  // namespace game
