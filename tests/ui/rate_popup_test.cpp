/*
 * Exercises RatePopup: when it asks for a rating, when it stops asking, and what pressing stars
 * and confirming does. RatingScene wires the popup to a temporary store, a recorder in place of
 * the browser and an interstitial hook that answers at once. Level loads are simulated by storing
 * a level number and posting LoadLevel, after which enough frames run for the popup to appear. The
 * parameterized suite skips the level rules and presses stars directly.
 */
#include "ui/rate_popup.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/base/service_locator.h"
#include "platform/system/url_recorder.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "tests/support/core_test_support.h"
#include "tests/support/param_name.h"
#include "tests/ui/popup_test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::FramesFor;

// The rating popup as the scene builds it, on a fresh store, with the level loads of one run posted by hand.
struct RatingScene : testing::TweenFixture {
  RatingScene() {
    popup = BuildRatePopup();
    popup->appearAmountInSession = 3;
    // Notes the position and reports the interstitial as closed straight away, so nothing is left
    // waiting after a close.
    popup->interstitials = [this](const std::string& position, std::function<void()> closed) {
      interstitials.push_back(position);
      closed();
    };
    popup->Init();
    Frames(1);
  }

  // The level number LEVEL is loaded; answers whether the popup then asks.
  bool Load(int level) {
    // The event is posted without a level number, so the number has to be in the store beforehand.
    UserData::SetLevelNumber(level);
    EventDispatcherExtension::PostEvent(this, EventID::LoadLevel);
    Frames(FramesFor(1.2));
    return popup->isShowing();
  }
  // One character per star, from the first: '*' when it wears the yellow sprite, '.' otherwise.
  std::string Stars() const {
    std::string lit;
    for (const Ref<Button>& star : popup->starRateButton)
      lit += static_cast<const Image*>(star->targetGraphic.Get())->sprite == popup->_yellowStarImage ? '*' : '.';
    return lit;
  }

  testing::TempStore store;
  UrlRecorder browser;
  ScopedService<UrlOpener> providedBrowser{&browser};
  RatePopup* popup = nullptr;
  std::vector<std::string> interstitials;
};

TEST(RatePopup, AsksOncePerLevelNumberAndGivesUpAfterItsClosingsInARun) {
  RatingScene s;
  ASSERT_TRUE(s.Load(10));
  s.popup->CloseButtonOnClick();
  EXPECT_EQ(s.interstitials, std::vector<std::string>{"X_Rate"});
  EXPECT_FALSE(s.Load(10)) << "playing the level again does not ask again";
  EXPECT_FALSE(s.Load(11));
  ASSERT_TRUE(s.Load(15));
  s.popup->CloseButtonOnClick();
  ASSERT_TRUE(s.Load(20));
  s.popup->CloseButtonOnClick();
  // Level 25 is a new multiple of five like 10, 15 and 20, so only the limit of three closings can
  // keep the popup away.
  EXPECT_FALSE(s.Load(25)) << "three closings end the asking for this run";
  EXPECT_EQ(UserData::StarRateAmount(), 0);
}

TEST(RatePopup, ARatingEndsTheAskingForGood) {
  RatingScene s;
  ASSERT_TRUE(s.Load(5));
  // Star indices start at 0, so this lights three stars.
  s.popup->StarButtonOnClick(2);
  s.popup->RateButtonOnClick();
  s.Frames(FramesFor(1.3));
  EXPECT_FALSE(s.popup->isShowing());
  EXPECT_TRUE(s.interstitials.empty()) << "a rating asks for no interstitial";
  EXPECT_FALSE(s.Load(10));
  EXPECT_FALSE(s.Load(15));
}

// Stars pressed in order, and what the confirm then keeps.
struct StarCase {
  // Indices from 0 to 4; values outside that range are pressed on purpose.
  std::vector<int> presses;
  std::string lit;
  int stored;
  bool storePage;
};

std::string Presses(const std::vector<int>& presses) {
  std::string text = "Pressed";
  for (const int star : presses) text += "_" + std::to_string(star);
  return text;
}

void PrintTo(const StarCase& c, std::ostream* out) { *out << Presses(c.presses) << " lights " << c.lit; }

class RatePopupStars : public ::testing::TestWithParam<StarCase> {};

TEST_P(RatePopupStars, LightUpToThePressedStarAndStoreItOnConfirm) {
  const StarCase& c = GetParam();
  RatingScene s;
  // The qualified call runs the base's version directly, whatever the popup overrides, so no level
  // has to be loaded.
  s.popup->PopupBase::ShowPopup();
  for (const int star : c.presses) s.popup->StarButtonOnClick(star);
  EXPECT_EQ(s.Stars(), c.lit);
  s.popup->RateButtonOnClick();
  EXPECT_EQ(UserData::StarRateAmount(), c.stored);
  EXPECT_EQ(s.browser.urls(),
            c.storePage ? std::vector<std::string>{RatePopup::StorePageUrl()} : std::vector<std::string>{});
  // The thanks come at once, or 0.7 s after five stars, once the store page is open.
  EXPECT_EQ(s.popup->afterRateCanvasGroup->alpha, c.storePage ? 0.0f : 1.0f);
  s.Frames(FramesFor(0.75));
  EXPECT_EQ(s.popup->afterRateCanvasGroup->alpha, 1.0f);
  EXPECT_FALSE(s.popup->beforeRateCanvasGroup->blocksRaycasts) << "the stars cannot be pressed any more";
}

// A later press replaces an earlier one: 2 then 1 ends with two stars. Presses of 7 and -1 change
// nothing, so 3, 7, -1 keeps four. Confirming with no star lit stores 1, and only five stars open
// the store page, once.
INSTANTIATE_TEST_SUITE_P(Presses, RatePopupStars,
                         ::testing::Values(StarCase{{}, ".....", 1, false}, StarCase{{2, 1}, "**...", 2, false},
                                           StarCase{{0, 4}, "*****", 5, true}, StarCase{{4, 0}, "*....", 1, false},
                                           StarCase{{3, 7, -1}, "****.", 4, false}, StarCase{{4, 4}, "*****", 5, true}),
                         [](const ::testing::TestParamInfo<StarCase>& info) {
                           // The -1 press puts a minus sign in the text, which GoogleTest does not
                           // accept in a test name.
                           return testing::ParamName(Presses(info.param.presses));
                         });

}  // namespace
}  // namespace game
