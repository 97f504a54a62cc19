/*
 * Drives PopupBase through shows, hides, close clicks, delayed fades and queued shows, and checks
 * its state at chosen moments of the fades. PopupScene puts a built popup under a scripted
 * pointer, PopupAnnouncements collects the ShowPopup events, and NotingPopup keeps a journal of
 * the overridden calls. Time passes only when a test runs frames, so what is checked straight
 * after a call is what that call did at once. The last tests cover the delayed reveal made by
 * CommonFunctions::DelayShowNoThanks.
 */
#include "ui/popup_base.h"

#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "tests/support/core_test_support.h"
#include "tests/support/ui_test_support.h"
#include "tests/ui/popup_test_support.h"
#include "ui/common_functions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::BuildTestPopup;
using testing::FramesFor;
using testing::PopupAnnouncements;

// A popup that notes what its overrides are asked to do and opens the base's queued and delayed shows.
class NotingPopup : public PopupBase {
 public:
  GAME_COMPONENT_INLINE(NotingPopup)
  void CloseButtonOnClick() override {
    // Noted before the base runs, so the journal keeps the order of the calls even if the base
    // makes further noted calls.
    journal.push_back("close");
    PopupBase::CloseButtonOnClick();
  }
  void EnableChildObjects(bool enable) override {
    journal.push_back(enable ? "elements on" : "elements off");
    PopupBase::EnableChildObjects(enable);
  }
  using PopupBase::QueueShowPopup;
  using PopupBase::ShowWithDelayedFade;
  std::vector<std::string> journal;
};

// The announcements member is built before the constructor's body creates the popup, so an event
// posted during the popup's first frame would be recorded too.
struct PopupScene : testing::TweenFixture {
  PopupScene() {
    engine.SetInputSource(&pointer);
    popup = BuildTestPopup<NotingPopup>();
    Frames(1);
  }
  // The engine belongs to the base and outlives the pointer member, so it must let go of the
  // pointer here.
  ~PopupScene() { engine.SetInputSource(nullptr); }
  PopupScene(const PopupScene&) = delete;
  PopupScene& operator=(const PopupScene&) = delete;

  CanvasGroup& group() const { return *popup->canvasGroup; }
  bool elementsOn() const { return popup->allElementContainer->activeSelf(); }

  testing::ScriptedPointer pointer;
  NotingPopup* popup = nullptr;
  PopupAnnouncements announcements;
};

TEST(PopupBase, AShowOfAShownPopupAndAHideOfAHiddenOneAnnounceNothing) {
  PopupScene s;
  bool called = false;
  s.popup->HidePopup([&called] { called = true; });
  // Long enough for a fade to end, so a callback that was merely late would be caught as well.
  s.Frames(FramesFor(0.5));
  EXPECT_TRUE(s.announcements.posts.empty());
  EXPECT_FALSE(called) << "the callback of a hide that did not happen never runs";

  s.popup->ShowPopup();
  // No frame runs between the two calls, so the popup must count as shown from the call itself,
  // not from the end of its fade.
  s.popup->ShowPopup();
  EXPECT_EQ(s.announcements.posts, std::vector<bool>{true});
  s.popup->HidePopup();
  s.popup->HidePopup();
  EXPECT_EQ(s.announcements.posts, (std::vector<bool>{true, false}));
  EXPECT_EQ(s.announcements.open(), 0);
}

TEST(PopupBase, AShowFadesInAndCatchesThePointerAtOnce) {
  PopupScene s;
  s.popup->ShowPopup();
  EXPECT_TRUE(s.popup->isShowing());
  EXPECT_TRUE(s.elementsOn());
  EXPECT_TRUE(s.group().blocksRaycasts) << "the pointer is caught before the fade has begun";
  // Halfway through the fade: alpha must have left 0 without having reached 1, which rules out a
  // jump to either end.
  s.Frames(FramesFor(0.15));
  EXPECT_GT(s.group().alpha, 0.1f);
  EXPECT_LT(s.group().alpha, 0.99f);
  s.Frames(FramesFor(0.2));
  EXPECT_FLOAT_EQ(s.group().alpha, 1.0f);
}

TEST(PopupBase, AHideLetsThePointerThroughAtOnceAndSwitchesTheElementsOffAfterItsCallback) {
  PopupScene s;
  s.popup->ShowPopup();
  s.Frames(FramesFor(0.4));
  // Drops the entries made by the show, so the journal holds only what the hide does.
  s.popup->journal.clear();
  s.popup->HidePopup([&s] { s.popup->journal.push_back("callback"); });
  EXPECT_FALSE(s.popup->isShowing()) << "counted as hidden when asked, not when the fade ends";
  EXPECT_FALSE(s.group().blocksRaycasts);
  EXPECT_EQ(s.announcements.open(), 0);
  // The fade is still running 0.2 s after the hide and is over by 0.35 s, after the next 0.15 s.
  s.Frames(FramesFor(0.2));
  EXPECT_TRUE(s.elementsOn()) << "the elements stay visible for the fade";
  EXPECT_TRUE(s.popup->journal.empty());
  s.Frames(FramesFor(0.15));
  EXPECT_FALSE(s.elementsOn());
  EXPECT_FLOAT_EQ(s.group().alpha, 0.0f);
  // The order matters: the callback runs while the elements are still active.
  EXPECT_EQ(s.popup->journal, (std::vector<std::string>{"callback", "elements off"}));
}

TEST(PopupBase, TheCloseButtonRunsTheMostDerivedOverrideAndHides) {
  PopupScene s;
  s.popup->ShowPopup();
  s.Frames(FramesFor(0.4));
  // The centre of the close button that BuildTestPopup lays out, so the click takes the real path
  // from pointer to button.
  s.pointer.Press({540, 960});
  s.pointer.Release({540, 960});
  s.Frames(3);
  ASSERT_FALSE(s.popup->journal.empty());
  // Three frames are far shorter than the hide fade, so "elements off" has not been noted yet and
  // "close" is still the last entry.
  EXPECT_EQ(s.popup->journal.back(), "close");
  EXPECT_FALSE(s.popup->isShowing());
  EXPECT_EQ(s.announcements.open(), 0);
}

TEST(PopupBase, AShowDuringTheHideFadeEndsShownWithItsElements) {
  PopupScene s;
  s.popup->ShowPopup();
  s.Frames(FramesFor(0.4));
  s.popup->HidePopup();
  s.Frames(FramesFor(0.1));
  s.popup->ShowPopup();
  // Past the moment the first fade would have ended and switched the elements off.
  s.Frames(FramesFor(0.5));
  EXPECT_TRUE(s.popup->isShowing());
  EXPECT_TRUE(s.elementsOn());
  EXPECT_TRUE(s.group().blocksRaycasts);
  EXPECT_FLOAT_EQ(s.group().alpha, 1.0f);
  // Show, hide and show again were announced: 1 - 1 + 1 = 1.
  EXPECT_EQ(s.announcements.open(), 1);
}

TEST(PopupBase, APopupWithoutItsPartsStillCountsItsShowsAndHides) {
  testing::TweenFixture f;
  PopupAnnouncements announcements;
  // No canvas group, element container or close button is assigned, so the popup must cope with
  // each of them being null.
  auto* popup = SceneObject::Create("Bare")->AddComponent<PopupBase>();
  f.Frames(1);
  bool called = false;
  popup->ShowPopup();
  popup->HidePopup([&called] { called = true; });
  EXPECT_TRUE(called) << "with nothing to fade, the hide is over at once";
  EXPECT_EQ(announcements.posts, (std::vector<bool>{true, false}));
}

TEST(PopupBaseDelayedFade, CountsAtOnceAndCatchesThePointerOnlyAfterItsDelay) {
  PopupScene s;
  s.popup->ShowWithDelayedFade(1.0f);
  EXPECT_TRUE(s.popup->isShowing());
  EXPECT_TRUE(s.elementsOn());
  EXPECT_EQ(s.announcements.open(), 1);
  // Still inside the 1 s delay; the next 0.45 s bring the total to 1.35 s, past the delay and the
  // fade that follows it.
  s.Frames(FramesFor(0.9));
  EXPECT_FALSE(s.group().blocksRaycasts);
  EXPECT_FLOAT_EQ(s.group().alpha, 0.0f);
  s.Frames(FramesFor(0.45));
  EXPECT_TRUE(s.group().blocksRaycasts);
  EXPECT_FLOAT_EQ(s.group().alpha, 1.0f);
}

TEST(PopupBaseDelayedFade, AHideBeforeTheDelayKeepsThePopupInvisible) {
  PopupScene s;
  s.popup->ShowWithDelayedFade(1.0f);
  s.Frames(FramesFor(0.5));
  s.popup->HidePopup();
  // Runs to 2 s after the show, well past the moment its delayed fade would have started, to prove
  // that the hide cancelled it.
  s.Frames(FramesFor(1.5));
  EXPECT_FLOAT_EQ(s.group().alpha, 0.0f);
  EXPECT_FALSE(s.group().blocksRaycasts);
  EXPECT_FALSE(s.elementsOn());
  EXPECT_EQ(s.announcements.open(), 0);
}

TEST(PopupBaseQueuedShow, DecidesOnlyOnceTheScreenIsFree) {
  PopupScene s;
  int asked = 0;
  s.popup->QueueShowPopup(0.5f, [&asked] {
    ++asked;
    return false;
  });
  EXPECT_EQ(asked, 0) << "the decision waits for the next frame at least";
  s.Frames(2);
  // Asked once in two frames: a refusal is final for that request and is not asked again on the
  // next frame.
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(s.popup->isShowing()) << "a popup that decides not to show stays hidden";
  // An empty condition counts as consent, so the popup shows.
  s.popup->QueueShowPopup(0.5f, {});
  s.Frames(2);
  EXPECT_TRUE(s.popup->isShowing());
}

struct RevealCase {
  const char* name;
  /// Seconds after the reveal started.
  double at;
  bool pressable;
  friend void PrintTo(const RevealCase& c, std::ostream* out) { *out << c.name; }
};

class NoThanksReveal : public ::testing::TestWithParam<RevealCase> {};

// The choice's group cannot be pressed during the first 3 s, then fades in over 0.3 s.
TEST_P(NoThanksReveal, TheChoiceIsHiddenForThreeSecondsThenFadesIn) {
  testing::TweenFixture f;
  auto* group = SceneObject::Create("Choice")->AddComponent<CanvasGroup>();
  CommonFunctions::DelayShowNoThanks(*group);
  f.Frames(FramesFor(GetParam().at));
  EXPECT_EQ(group->blocksRaycasts, GetParam().pressable);
  // At 3.1 s the fade of 0.3 s is only a third done, so alpha is checked just for the cases where
  // the group is still hidden.
  if (!GetParam().pressable) {
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Times, NoThanksReveal,
                         ::testing::Values(RevealCase{"AtOnce", 0.0, false}, RevealCase{"After2_9s", 2.9, false},
                                           RevealCase{"After3_1s", 3.1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NoThanksReveal, ARevealStartedAgainWaitsItsFullTime) {
  testing::TweenFixture f;
  auto* group = SceneObject::Create("Choice")->AddComponent<CanvasGroup>();
  CommonFunctions::DelayShowNoThanks(*group);
  f.Frames(FramesFor(2.0));
  CommonFunctions::DelayShowNoThanks(*group);
  // Now 4 s after the first start but only 2 s after the second; a surviving first timer would
  // have opened the group at 3 s.
  f.Frames(FramesFor(2.0));
  EXPECT_FALSE(group->blocksRaycasts) << "the first reveal's time does not count for the second";
  // 3.4 s after the second start, past the 3 s wait and the 0.3 s fade.
  f.Frames(FramesFor(1.4));
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

}  // namespace
}  // namespace game
