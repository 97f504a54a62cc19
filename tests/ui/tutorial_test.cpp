#include "ui/tutorial.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "tests/support/core_test_support.h"
#include "tests/ui/popup_test_support.h"
#include "ui/tutorial_look.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace game {
namespace {

// A hint over an aiming anchor at ANCHOR, its hand where a scene would have put it.
struct TutorialFixture : testing::TweenFixture {
  testing::TempStore store;
  Tutorial* tutorial = nullptr;
  RectTransform* hand = nullptr;
  const Vector2 authoredHand{400.0f, 400.0f};

  explicit TutorialFixture(Vector2 anchor) {
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    auto* aimRoot = SceneObject::Create("AimRoot", &canvas->transform())->AddComponent<RectTransform>();
    aimRoot->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    aimRoot->SetAnchoredPosition(anchor);
    hand = SceneObject::Create("Hand", &canvas->transform())->AddComponent<RectTransform>();
    hand->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    hand->SetAnchoredPosition(authoredHand);
    tutorial = canvas->AddComponent<Tutorial>();
    tutorial->aimRoot = aimRoot;
    tutorial->handRect = hand;
  }
  void LoadLevel() { EventDispatcher::Instance().PostEvent(EventID::LoadLevel); }
};

TEST(Tutorial, ALevelLoadAtLevelZeroSlidesTheHandDownOntoTheAimEndPointInOneSecond) {
  TutorialFixture f({500.0f, 1000.0f});
  UserData::SetLevelNumber(0);
  f.LoadLevel();
  // The angle from (500, 1000) is about 17.2 degrees at (165, 1000) and first falls below 13.5 at y = 710.
  EXPECT_EQ(f.tutorial->cachedEndPos, (Vector2{165.0f, 710.0f}));
  EXPECT_NEAR(f.tutorial->cachedFloat, 13.49f, 0.01f);
  EXPECT_EQ(f.hand->anchoredPosition(), (Vector2{165.0f, 1010.0f}));
  f.Frames(30);
  const float halfway = f.hand->anchoredPosition().y;
  EXPECT_LT(halfway, 1010.0f);
  EXPECT_GT(halfway, 710.0f);
  f.Frames(32);
  EXPECT_EQ(f.hand->anchoredPosition(), (Vector2{165.0f, 710.0f}));
}

TEST(Tutorial, AtLevelOneAndAboveALevelLoadLeavesTheHandWhereTheScenePutIt) {
  for (const std::int32_t level : {1, 2, 40}) {
    SCOPED_TRACE(level);
    TutorialFixture f({500.0f, 1000.0f});
    UserData::SetLevelNumber(level);
    f.LoadLevel();
    f.Frames(70);
    EXPECT_EQ(f.hand->anchoredPosition(), f.authoredHand);
    EXPECT_EQ(f.tutorial->cachedEndPos, Vector2::zero()) << "nothing was searched";
  }
}

TEST(Tutorial, WithoutAQualifyingPointTheEndPointStaysAsItWas) {
  // An anchor at or below the bottom edge tests nothing; one far to the right never comes within 13.5 degrees
  // of a point 335 pixels to its left before the walk reaches the bottom.
  for (const Vector2 anchor : {Vector2{500.0f, 0.0f}, Vector2{500.0f, -20.0f}, Vector2{5000.0f, 40.0f}}) {
    SCOPED_TRACE(anchor.x + anchor.y);
    TutorialFixture f(anchor);
    f.tutorial->cachedEndPos = {12.0f, 34.0f};
    EXPECT_EQ(f.tutorial->GetAimEndPosOnScreen(), (Vector2{12.0f, 34.0f}));
    EXPECT_FALSE(FindAimEndPoint(anchor).has_value());
  }
}

}  // namespace
}  // namespace game
