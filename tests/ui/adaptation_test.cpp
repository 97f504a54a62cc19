/*
 * Checks the components that fit and animate the interface: grid cells that follow the screen's
 * shape, buttons, spinners and pulses that move by tweens, a controller that slides and scales
 * groups of elements, and a tool that styles labels. Most tests build scene objects in code, let
 * the fixture run the frames for a span of time, and then read the transforms. Nothing moves
 * between those runs, so each check belongs to a known moment of the animation.
 */
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/grid_layout_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "tests/support/core_test_support.h"
#include "tests/support/ui_test_support.h"
#include "tests/ui/popup_test_support.h"
#include "ui/adaptation/button_animation.h"
#include "ui/adaptation/responsive_grid_layout_group.h"
#include "ui/adaptation/rotate_self_ui.h"
#include "ui/adaptation/scale_ui_controller.h"
#include "ui/adaptation/scaling_sometimes.h"
#include "ui/adaptation/validate_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace game {
namespace {

using testing::FramesFor;

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// PrintTo makes gtest show it instead of the struct's bytes.
struct GridCase {
  const char* name;
  Vector2 screen;
  float cell;
  friend void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }
};

class ResponsiveGrid : public ::testing::TestWithParam<GridCase> {};

// The cell is scaled by the screen's width over its height, divided by 9/16. For 1080 by 2400 that
// is 0.45 / 0.5625 = 0.8, so 300 becomes 240. A height of 0 leaves the cell at 300.
TEST_P(ResponsiveGrid, CellsFollowTheAspectRatioAgainstNineBySixteen) {
  const Vector2 cell = ResponsiveGridLayoutGroup::CellSizeFor({300.0f, 300.0f}, GetParam().screen);
  EXPECT_NEAR(cell.x, GetParam().cell, 0.01f);
  EXPECT_NEAR(cell.y, GetParam().cell, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ResponsiveGrid,
                         ::testing::Values(GridCase{"Reference", {1080, 1920}, 300.0f},
                                           GridCase{"NineByTwenty", {1080, 2400}, 240.0f},
                                           GridCase{"NineByTwentyOne", {1080, 2520}, 228.57f},
                                           GridCase{"ThreeByFour", {1536, 2048}, 400.0f},
                                           GridCase{"NoHeight", {1080, 0}, 300.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResponsiveGrid, StartsFromTheAuthoredCellsOnTheReferenceScreen) {
  testing::EngineFixture f;
  SceneObject* object = SceneObject::Create("Grid");
  object->AddComponent<RectTransform>();
  auto* grid = object->AddComponent<GridLayoutGroup>();
  grid->cellSize = {120, 80};
  auto* responsive = object->AddComponent<ResponsiveGridLayoutGroup>();
  responsive->gridLayoutGroup = grid;
  // By the end of the first frame the responsive group has taken the grid's authored size as its
  // origin.
  f.Frames(1);
  EXPECT_FLOAT_EQ(responsive->originCellSize.x, 120.0f);
  EXPECT_FLOAT_EQ(grid->cellSize.x, 120.0f);
  EXPECT_FLOAT_EQ(grid->cellSize.y, 80.0f);
}

TEST(ButtonAnimation, ShrinksWhileHeldAndIsBackAtOneFifthOfASecondAfterALongPress) {
  testing::TweenFixture f;
  testing::ScriptedPointer pointer;
  f.engine.SetInputSource(&pointer);
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  SceneObject* object = SceneObject::Create("Button", &canvas->transform());
  object->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
  object->AddComponent<Image>();
  object->AddComponent<Button>();
  object->AddComponent<ButtonAnimation>();
  f.Frames(1);
  pointer.Press({540, 960});
  f.Frames(FramesFor(2.0));
  EXPECT_NEAR(object->transform().localScale().x, 0.85f, 1e-4f);
  pointer.Release({540, 960});
  // The extra frame is for the release to be handled and the way back to start; the 0.2 seconds
  // count from there.
  f.Frames(1 + FramesFor(0.2));
  EXPECT_NEAR(object->transform().localScale().x, 1.0f, 1e-4f);
  // The pointer is declared after the fixture and so destroyed before it; the engine must let go
  // of it first.
  f.engine.SetInputSource(nullptr);
}

TEST(RotateSelfUI, TurnsClockwiseOneTurnPerRoundAndKeepsTurning) {
  testing::TweenFixture f;
  auto* spinner = SceneObject::Create("Spinner")->AddComponent<RotateSelfUI>();
  spinner->durationOneRound = 2.0f;
  // A frame's turn (3 degrees) of slack: the tween starts moving in the frame after the one that made it.
  f.Frames(1 + FramesFor(0.5));
  const float quarter = spinner->transform().localEulerAngles().z;
  // Clockwise means a falling z: 0.5 of 2 seconds turns it from 0 to -90. Adding 360 before fmod
  // gives 270 whether the angle is reported as -90 or as 270.
  EXPECT_NEAR(std::fmod(quarter + 360.0f, 360.0f), 270.0f, 3.5f) << "a quarter turn clockwise";
  f.Frames(FramesFor(2.0));
  EXPECT_NEAR(std::fmod(spinner->transform().localEulerAngles().z + 360.0f, 360.0f), 270.0f, 3.5f)
      << "a whole turn later it is there again";
}

// The won panel's glow turns while it is shown: shown again at the next win it starts from its rest angle, so how
// far it has turned says how long the panel has been up, not how long ago the first win was.
TEST(RotateSelfUI, HiddenAndShownAgainTurnsFromItsRestAngle) {
  testing::TweenFixture f;
  SceneObject* glow = SceneObject::Create("Glow");
  glow->transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
  glow->AddComponent<RotateSelfUI>()->durationOneRound = 2.0f;
  f.Frames(FramesFor(0.5));
  const float firstShowing = glow->transform().localEulerAngles().z;
  f.Frames(FramesFor(0.7));
  glow->SetActive(false);
  EXPECT_NEAR(glow->transform().localEulerAngles().z, 30.0f, 1e-4f) << "hidden, it rests at its first angle";
  // The glow was shown for 1.2 seconds and is now hidden for 1.3. Half a second after it returns,
  // a spin that had run on would be at 1.5 turns and a paused one at 0.85; a restarted one is at
  // the first showing's quarter turn.
  f.Frames(FramesFor(1.3));
  glow->SetActive(true);
  f.Frames(FramesFor(0.5));
  EXPECT_FLOAT_EQ(glow->transform().localEulerAngles().z, firstShowing);
}

TEST(ScalingSometimes, SwellsTwiceAndRestsInACycleOfTwoPointOneSeconds) {
  testing::TweenFixture f;
  auto* pulse = SceneObject::Create("Pulse")->AddComponent<ScalingSometimes>();
  f.Frames(FramesFor(0.4));
  EXPECT_NEAR(pulse->transform().localScale().x, 1.3f, 0.01f) << "the first swell's peak";
  f.Frames(FramesFor(0.4 + 0.25));
  EXPECT_NEAR(pulse->transform().localScale().x, 1.2f, 0.01f) << "the second swell's peak";
  f.Frames(FramesFor(0.25 + 0.4));
  EXPECT_NEAR(pulse->transform().localScale().x, 1.0f, 1e-3f) << "resting";
  f.Frames(FramesFor(0.4 + 0.4));
  EXPECT_NEAR(pulse->transform().localScale().x, 1.3f, 0.01f) << "the next cycle's first peak";
}

TEST(ScalingSometimes, DisabledMidSwellAndEnabledAgainRestartsFromItsRememberedScale) {
  testing::TweenFixture f;
  SceneObject* object = SceneObject::Create("Pulse");
  object->transform().SetLocalScale({2, 2, 2});
  object->AddComponent<ScalingSometimes>();
  f.Frames(FramesFor(0.2));
  object->SetActive(false);
  f.Frames(FramesFor(0.5));
  // Unlike RotateSelfUI, which returns to its rest angle when hidden, the pulse keeps the scale it
  // had reached.
  const float frozen = object->transform().localScale().x;
  EXPECT_GT(frozen, 2.0f) << "stopped where the swell was";
  object->SetActive(true);
  // No frame runs in between, so enabling itself must put the scale back. Otherwise the next swell
  // would start from the frozen scale and peak above 2 x 1.3 = 2.6.
  EXPECT_FLOAT_EQ(object->transform().localScale().x, 2.0f);
  f.Frames(FramesFor(0.4));
  EXPECT_NEAR(object->transform().localScale().x, 2.6f, 0.02f) << "the first swell again, from scale 2";
}

// The two top elements start at different heights, so a test can tell whether each returns to its
// own or both to the first one's. InitUI comes last because it works on the lists filled above it.
struct ControllerScene : testing::TweenFixture {
  ControllerScene() {
    controller = SceneObject::Create("Controller")->AddComponent<ScaleUIController>();
    for (const float y : {1700.0f, 1600.0f}) {
      Transform& element = SceneObject::Create("Top")->transform();
      element.SetPosition({540, y, 0});
      controller->topContainer.emplace_back(&element);
    }
    Transform& scaled = SceneObject::Create("Scaled")->transform();
    controller->scaleContainer.emplace_back(&scaled);
    controller->InitUI();
  }
  ScaleUIController* controller = nullptr;
};

TEST(ScaleUIController, MovesUpTwiceBySixHundredAndBackToTheFirstElementsHeight) {
  ControllerScene s;
  EXPECT_FLOAT_EQ(s.controller->scaleContainer.front()->localScale().x, 0.0f);
  int done = 0;
  s.controller->MoveUpUI(0.3f, [&done] { ++done; });
  s.Frames(FramesFor(0.35));
  s.controller->MoveUpUI(0.3f);
  s.Frames(FramesFor(0.35));
  EXPECT_NEAR(s.controller->topContainer[0]->position().y, 2300.0f, 0.01f);
  EXPECT_NEAR(s.controller->topContainer[1]->position().y, 2200.0f, 0.01f);
  // The action runs once for the call, not once for each of the two elements, and the second move
  // was given none.
  EXPECT_EQ(done, 1);
  s.controller->UnMoveUpUI(0.3f);
  s.Frames(FramesFor(0.35));
  for (const Ref<Transform>& element : s.controller->topContainer)
    EXPECT_NEAR(element->position().y, 1700.0f, 0.01f) << "every element goes to the first one's height";
}

TEST(ScaleUIController, OneElementsMoveCallsItsActionWhenItsTweenCompletes) {
  ControllerScene s;
  Transform& element = *s.controller->topContainer.front();
  bool done = false;
  // The distance is relative: from x 540 a move of -200 ends at 340.
  s.controller->MoveXUI(element, -200.0f, 0.5f, [&done] { done = true; });
  s.Frames(FramesFor(0.4));
  EXPECT_FALSE(done);
  s.Frames(FramesFor(0.15));
  EXPECT_TRUE(done);
  EXPECT_NEAR(element.position().x, 340.0f, 0.01f);
  // Scales to 0.5 over 0.2 seconds after a delay of 0.3: at 0.25 seconds nothing has changed, and
  // at 0.55 the whole 0.5 seconds are over.
  s.controller->ScaleUIElement(element, 0.5f, 0.2f, 0.3f);
  s.Frames(FramesFor(0.25));
  EXPECT_FLOAT_EQ(element.localScale().x, 1.0f) << "still waiting for its delay";
  s.Frames(FramesFor(0.3));
  EXPECT_NEAR(element.localScale().x, 0.5f, 1e-4f);
}

TEST(ValidateText, StylesEveryLabelButTheIgnoredOnesAndCountsThem) {
  testing::EngineFixture f;
  auto* styled = SceneObject::Create("A")->AddComponent<Text>("a");
  auto* hidden = SceneObject::Create("B")->AddComponent<Text>("b");
  hidden->gameObject().SetActive(false);
  auto* ignored = SceneObject::Create("C")->AddComponent<Text>("c");
  ignored->color = Color::FromBytes(255, 212, 70);
  auto* validate = SceneObject::Create("Tool")->AddComponent<ValidateText>();
  validate->textsIgnoreStyle.emplace_back(ignored);
  validate->outlineColor = Color::FromBytes(38, 44, 64);
  validate->outlineSize = {2.0f, 4.0f};
  // A leftover count, to show that a run counts afresh: adding to it would give 9. The 2 are the
  // styled label and the one on an inactive object.
  validate->validateCount = 7;
  validate->ValidateAllUIText();
  EXPECT_EQ(validate->validateCount, 2);
  for (const Text* text : {styled, hidden}) {
    EXPECT_EQ(text->outlineWidth, 4);
    EXPECT_TRUE(text->bold);
    EXPECT_FLOAT_EQ(text->color.g, 1.0f);
  }
  EXPECT_EQ(ignored->outlineWidth, 0);
}

}  // namespace
}  // namespace game
