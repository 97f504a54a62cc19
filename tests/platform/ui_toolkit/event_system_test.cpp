/*
 * Scripts a pointer against canvases of overlapping elements and checks which control takes a
 * press, and what it does until the release. The fixture builds two stacked buttons whose click
 * listeners bump counters. A test queues pointer events, runs engine frames so that they are
 * handled, then reads the counters, the control state or the event system's static queries.
 * Nothing reaches a button until frames run, so expectations on clicks must follow them.
 */
#include "platform/ui_toolkit/event_system.h"

#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/slider.h"
#include "platform/ui_toolkit/text.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/ui_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

/// A canvas with a large button at the back and a smaller one in front of it;
/// each counts its clicks.
class UiPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture.engine.SetInputSource(&pointer);
    canvas = MakeCanvas("Canvas", 0);
    // Order matters: both buttons share a centre and a parent, and the later sibling lies in
    // front. Swapping these two lines would hide the smaller button behind the larger one.
    back = MakeButton("Back", canvas, {0, 0}, {800, 800}, &backClicks);
    front = MakeButton("Front", canvas, {0, 0}, {300, 300}, &frontClicks);
  }

  Transform* MakeCanvas(const char* name, int order) {
    SceneObject* object = SceneObject::Create(name);
    object->AddComponent<RectTransform>();
    object->AddComponent<Canvas>()->sortingOrder = order;
    return &object->transform();
  }

  Button* MakeButton(const char* name, Transform* parent, Vector2 position, Vector2 size, int* clicks) {
    SceneObject* object = SceneObject::Create(name, parent);
    auto* rt = object->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    auto* image = object->AddComponent<Image>();
    auto* button = object->AddComponent<Button>();
    button->targetGraphic = image;
    // The counter is captured by address, so it must outlive any click on this button.
    button->onClick.AddListener([clicks] { ++*clicks; });
    return button;
  }

  // Queues the whole press and release before any frame runs, so a caller sees a finished click on
  // return. Tests that look at the held state script the pointer themselves.
  void Tap(Vector2 screen) {
    pointer.Press(screen);
    pointer.Release(screen);
    fixture.Frames(2);
  }

  testing::EngineFixture fixture;
  testing::ScriptedPointer pointer;
  Transform* canvas = nullptr;
  Button* back = nullptr;
  Button* front = nullptr;
  int backClicks = 0;
  int frontClicks = 0;
  const Vector2 centre{540, 960};
  // Front spans x 390..690 and back 140..940, so x = 840 hits back alone.
  const Vector2 backOnly{540 + 300, 960};
};

TEST_F(UiPointer, TheTopmostBlockingElementReceivesThePress) {
  Tap(centre);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 0);
  Tap(backOnly);
  EXPECT_EQ(backClicks, 1);
  // A label on top takes no pointer, so the button under it still gets the press.
  SceneObject* label = SceneObject::Create("Label", &front->transform());
  label->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
  label->AddComponent<Text>("Play");
  Tap(centre);
  EXPECT_EQ(frontClicks, 2);
  // A plain image drawn over everything blocks the press: no button is clicked.
  SceneObject* cover = SceneObject::Create("Cover", canvas);
  // The size matches the 1080 by 1920 screen, and being created last under the canvas puts the
  // cover in front of both buttons.
  cover->AddComponent<RectTransform>()->SetSizeDelta({1080, 1920});
  cover->AddComponent<Image>();
  EXPECT_TRUE(EventSystem::IsPointOverUI(centre));
  Tap(centre);
  EXPECT_EQ(frontClicks, 2);
  EXPECT_EQ(backClicks, 1);
}

TEST_F(UiPointer, CanvasGroupWithBlockingOffIsTransparentToThePointer) {
  auto* group = front->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap(centre);
  EXPECT_EQ(frontClicks, 0);
  EXPECT_EQ(backClicks, 1);
  // With the back button gone too, the pointer is over nothing that blocks.
  back->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_FALSE(EventSystem::IsPointOverUI(centre));
  // Back stays transparent here, so a true result can come from front alone.
  group->blocksRaycasts = true;
  EXPECT_TRUE(EventSystem::IsPointOverUI(centre));
}

TEST_F(UiPointer, NonInteractableButtonGetsNoClickAndStillBlocks) {
  int presses = 0;
  front->onPointerDown.AddListener([&] { ++presses; });
  front->interactable = false;
  Tap(centre);
  EXPECT_EQ(frontClicks, 0);
  // A gated button also withholds pointer-down, not just the click. The count is cumulative: it
  // reaches 1 at the end, from the one tap made once both gates are open.
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(backClicks, 0);
  front->interactable = true;
  // A group above that is not interactable gates the button the same way.
  auto* group = SceneObject::Create("Group", canvas)->AddComponent<CanvasGroup>();
  group->interactable = false;
  // Passing true keeps the button's place on screen, so the centre still hits it under its new
  // parent.
  front->transform().SetParent(&group->transform(), true);
  Tap(centre);
  EXPECT_EQ(frontClicks, 0);
  group->interactable = true;
  Tap(centre);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(presses, 1);
}

TEST_F(UiPointer, ReleaseOutsideTheButtonIsNoClickButEndsThePress) {
  int downs = 0;
  int ups = 0;
  front->onPointerDown.AddListener([&] { ++downs; });
  front->onPointerUp.AddListener([&] { ++ups; });
  pointer.Press(centre);
  fixture.Frames(1);
  EXPECT_TRUE(front->isPressed());
  EXPECT_EQ(EventSystem::pressedControl(), front);
  // This point lies outside both buttons, so the release is over neither; front must still get its
  // pointer-up, having taken the press.
  pointer.Move({50, 50});
  pointer.Release({50, 50});
  fixture.Frames(2);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(front->isPressed());
  EXPECT_EQ(frontClicks, 0);
  // A handler removed no longer hears clicks.
  const int id = front->onClick.AddListener([&] { frontClicks += 100; });
  // Had the listener survived, the next tap would add 101 instead of 1.
  front->onClick.RemoveListener(id);
  Tap(centre);
  EXPECT_EQ(frontClicks, 1);
  // This also drops the counting listener that MakeButton added, so the tap below leaves the count
  // at 1.
  front->onClick.RemoveAllListeners();
  Tap(centre);
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(UiPointer, PressScaleEasesInWhileHeldAndBackAfter) {
  front->pressScale = 0.9f;
  front->transform().SetLocalScale({2, 2, 1});
  pointer.Press(centre);
  fixture.Frames(10);
  // The press scale multiplies the button's own scale: 2 * 0.9 = 1.8. Ten frames are enough for
  // the easing to settle within the tolerance.
  EXPECT_NEAR(front->transform().localScale().x, 1.8f, 1e-4f);
  pointer.Release(centre);
  fixture.Frames(10);
  EXPECT_NEAR(front->transform().localScale().x, 2.0f, 1e-4f);
  EXPECT_EQ(frontClicks, 1);
}

TEST_F(UiPointer, HigherCanvasTakesThePressAndSliderFollowsTheDrag) {
  Transform* overlay = MakeCanvas("Overlay", 5);
  SceneObject* sliderObject = SceneObject::Create("Slider", overlay);
  auto* rt = sliderObject->AddComponent<RectTransform>();
  rt->SetSizeDelta({400, 60});
  sliderObject->AddComponent<Image>();
  auto* slider = sliderObject->AddComponent<Slider>();
  // Starts outside the values the slider reports here, so a listener that never ran would fail the
  // check below.
  float reported = -1.0f;
  slider->onValueChanged.AddListener([&](float v) { reported = v; });
  // The slider spans x 340..740; a press at its middle sets one half and takes the press from the buttons.
  pointer.Press(centre);
  fixture.Frames(1);
  EXPECT_NEAR(slider->value(), 0.5f, 1e-4f);
  // The y is far off the slider, yet the drag still counts: (640 - 340) / 400 = 0.75. The release
  // at x = 800 lies past the right end and must not change the value.
  pointer.Move({640, 2000});
  pointer.Release({800, 960});
  fixture.Frames(2);
  EXPECT_NEAR(reported, 0.75f, 1e-4f);
  EXPECT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(frontClicks, 0);
}

}  // namespace
}  // namespace game
