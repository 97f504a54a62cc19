/*
 * Checks two behaviours of the game play screen: whether the pointer counts as being on one of the
 * listed controls, and when the gun button can be used. The pointer cases build a canvas with real
 * rects, feed one scripted move through the engine's input and then ask the screen. The button
 * test needs no canvas and works through a direct call and a posted event.
 */
#include "ui/game_play_ui.h"

#include "core/event_dispatcher.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/ui_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

struct PointerCase {
  const char* name;
  Vector2 pointer;
  bool notOnControls;
  // gtest prints a case through this; without it the struct would show as raw bytes, which the
  // check on parameterised test names rejects.
  friend void PrintTo(const PointerCase& c, std::ostream* out) { *out << c.name; }
};

class GamePlayUIControls : public ::testing::TestWithParam<PointerCase> {};

// Two controls of 100 x 100 pixels with lower-left corners at (100, 100) and (500, 100).
TEST_P(GamePlayUIControls, ThePointerIsOnAControlInsideItsCornersEdgesIncluded) {
  testing::EngineFixture f;
  testing::ScriptedPointer pointer;
  f.engine.SetInputSource(&pointer);
  SceneObject* canvas = SceneObject::Create("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* ui = SceneObject::Create("GamePlayUI")->AddComponent<GamePlayUI>();
  for (const float left : {100.0f, 500.0f}) {
    auto* rect = SceneObject::Create("Control", &canvas->transform())->AddComponent<RectTransform>();
    // With anchors and pivot at zero, the anchored position is the control's lower-left corner.
    // The second control so covers x from 500 to 600 and y from 100 to 200.
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta({100.0f, 100.0f});
    rect->SetAnchoredPosition({left, 100.0f});
    ui->UIElementToCheckNotShoot.emplace_back(rect);
  }
  // The move is only queued here; the engine takes it from the source during the next frame, so
  // the check has to come after one.
  pointer.Move(GetParam().pointer);
  f.Frames(1);
  EXPECT_EQ(ui->IsMouseNotOnUIElements(), GetParam().notOnControls);
  EXPECT_TRUE(GamePlayUI::IsMouseNotOnUIElements(nullptr)) << "a missing list holds no pointer";
  // The list itself is not edited: its entries stay behind while their objects go, and the next
  // check has to cope with such entries.
  DestroyImmediate(&ui->UIElementToCheckNotShoot.back()->gameObject());
  DestroyImmediate(&ui->UIElementToCheckNotShoot.front()->gameObject());
  EXPECT_TRUE(ui->IsMouseNotOnUIElements()) << "destroyed controls hold no pointer";
  // The pointer source is declared after the fixture and so destroyed before it; detaching it
  // keeps the engine from holding a dead source.
  f.engine.SetInputSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pointers, GamePlayUIControls,
                         ::testing::Values(PointerCase{"InsideTheFirst", {150.0f, 150.0f}, false},
                                           PointerCase{"InsideTheSecond", {550.0f, 120.0f}, false},
                                           PointerCase{"OnTheLowerLeftCorner", {100.0f, 100.0f}, false},
                                           PointerCase{"OnTheUpperEdge", {150.0f, 200.0f}, false},
                                           PointerCase{"JustAbove", {150.0f, 200.5f}, true},
                                           PointerCase{"BetweenThem", {300.0f, 150.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GamePlayUISelectGunButton, AShotTurnsItOffAndTheNextLevelLoadOn) {
  testing::EngineFixture f;
  testing::TempStore store;
  auto* ui = SceneObject::Create("GamePlayUI")->AddComponent<GamePlayUI>();
  ui->EnableSelectGunButton(false);
  EXPECT_FALSE(ui->selectGunButtonEnabled());
  // No frame runs between the event and the check, so the button has to be back on by the time
  // PostEvent returns.
  EventDispatcherExtension::PostEvent(&f, EventID::LoadLevel);
  EXPECT_TRUE(ui->selectGunButtonEnabled());
}

}  // namespace
}  // namespace game
