/*
 * Tests the offer to try a gun when a level loads: when it appears, what its two buttons hold, and
 * what taking or declining it does. LoadLevel stores a level number, posts the event and runs the
 * few frames the panel needs to decide. Requests for videos are kept in pending, so a test chooses
 * the moment and the kind of answer. Closing takes time as well, which is why tests run about 30
 * frames between one offer and the next level.
 */
#include "ui/guns/try_out_panel.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/text.h"
#include "shooting/guns/gun_manager.h"
#include "tests/support/core_test_support.h"
#include "tests/ui/popup_test_support.h"
#include "ui/guns/try_out_button.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::TempStore;

constexpr int GUNS = 9;
// Frames of 1/60 s: past the 10 ms check, and past the 0.7 s before the fade-in and the fade itself.
constexpr int CHECK_FRAMES = 2;
// 70 frames are about 1.17 s: past the fade-in, yet short of the 3 s before the no-thanks choice,
// so the same wait can show that declining is still blocked.
constexpr int SHOWN_FRAMES = 70;
// Past the 3 s before the no-thanks choice and its 0.3 s fade.
constexpr int NO_THANKS_FRAMES = 200;

std::shared_ptr<GunDataSO> Catalogue() {
  auto data = std::make_shared<GunDataSO>();
  for (int i = 0; i < GUNS; ++i) {
    GunInfo gun;
    gun.gunID = i;
    gun.gunName = "Gun " + std::to_string(i);
    gun.type = static_cast<GunType>(i);
    gun.price = 500 * i;
    data->gunInfos.push_back(gun);
  }
  return data;
}

// Hears the lent guns and the toasts.
struct Heard {
  Heard() {
    EventDispatcher::Instance().RegisterListener(EventID::TryGun, Lent());
    EventDispatcher::Instance().RegisterListener(EventID::ShowToast, Toasts());
  }
  ~Heard() {
    EventDispatcher::Instance().RemoveListener(EventID::TryGun, Lent());
    EventDispatcher::Instance().RemoveListener(EventID::ShowToast, Toasts());
  }
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;
  // Builds an equal callback on each call, so that the destructor can remove what the constructor
  // registered.
  EventCallback Lent() { return EventCallback::Bind(this, &Heard::Lend); }
  EventCallback Toasts() { return EventCallback::Bind(this, &Heard::Toast); }
  void Lend(const EventParam& param) {
    // Only an int payload is taken as a gun ID; the pointer cast gives null for other types and
    // the event is skipped.
    if (const int* id = std::any_cast<int>(&param)) lent.push_back(*id);
  }
  void Toast(const EventParam& param) {
    if (const auto* text = std::any_cast<std::string>(&param)) toasts.push_back(*text);
  }
  std::vector<int> lent;
  std::vector<std::string> toasts;
};

// The offer as the scene builds it, over a gun manager with the nine guns, on a store whose guns and level
// number each test sets; videos are answered by the test.
class TryOutTest : public ::testing::Test, protected testing::TweenFixture {
 protected:
  TryOutTest() {
    guns = SceneObject::Create("GunManager")->AddComponent<GunManager>();
    guns->gundata = Catalogue();
    guns->Init();
    panel = BuildTryOutPanel();
    panel->gunManager = guns;
    // The number of declines after which no more offers come; the test of declines counts on
    // exactly two.
    panel->appearAmountInSession = 2;
    panel->rewardedVideos = [this](const std::string& position, RewardedVideoCallbacks callbacks) {
      videos.push_back(position);
      // The callbacks are stored without being run, so the offer waits until the test calls failed
      // or closed. A new request replaces the previous callbacks.
      pending = std::move(callbacks);
    };
    panel->interstitials = [this](const std::string& position, std::function<void()> done) {
      interstitials.push_back(position);
      if (done) done();
    };
    panel->Init();
  }

  void Own(const std::vector<int>& ids) {
    for (int id : ids) guns->UnlockGun(id);
  }
  void OwnAllBut(const std::set<int>& locked) {
    // Gun 0 is left out because it is the starting gun and owned from the beginning.
    for (int id = 1; id < GUNS; ++id) {
      if (!locked.contains(id)) guns->UnlockGun(id);
    }
  }
  // A level load with NUMBER as the stored level number.
  void LoadLevel(int number) {
    // The number has to be stored before the event, since the panel decides by the stored level.
    UserData::SetLevelNumber(number);
    EventDispatcherExtension::PostEvent(nullptr, EventID::LoadLevel);
    Frames(CHECK_FRAMES);
  }
  TryOutButton& Offer(std::size_t i) const { return *panel->tryOutButtonList.at(i); }
  bool OfferShown(std::size_t i) const { return Offer(i).gameObject().activeSelf(); }

  TempStore store;
  Heard heard;
  GunManager* guns = nullptr;
  TryOutPanel* panel = nullptr;
  std::vector<std::string> videos;
  std::vector<std::string> interstitials;
  RewardedVideoCallbacks pending;
};

TEST_F(TryOutTest, TheOfferComesOnOddLevelsFromThreeOnly) {
  for (int number = 1; number <= 9; ++number) {
    SCOPED_TRACE(number);
    LoadLevel(number);
    // Levels 3, 5, 7 and 9 show the offer; level 1 is odd but too early.
    EXPECT_EQ(panel->isShowing(), number >= 3 && number % 2 == 1);
    // Taken, so that no decline is spent and the next level is asked afresh.
    if (panel->isShowing()) panel->CallbackEventButtonOnClick();
    Frames(30);
  }
}

// What the two buttons offer for a set of locked guns.
struct OfferCase {
  const char* name;
  std::set<int> locked;
  // False when fewer than two guns are locked, which leaves a single button.
  bool twoOffers;
  // The name expected on that single button; null when there are two offers.
  const char* onlyOffer;
};
// A case shows as its name, not as its bytes.
void PrintTo(const OfferCase& c, std::ostream* out) { *out << c.name; }

class Offers : public TryOutTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(Offers, TheButtonsOfferDifferentLockedGunsOrUnlimitedAmmunition) {
  const OfferCase& c = GetParam();
  OwnAllBut(c.locked);
  // The inner set drops the order of the buttons, so guns 4 and 7 count as the same pair whichever
  // button holds which. More than one entry therefore means that different guns were picked.
  std::set<std::set<int>> pairs;
  // Twelve offers far exceed the two allowed declines, which works because each one is taken.
  for (int load = 0; load < 12; ++load) {
    LoadLevel(5);
    ASSERT_TRUE(panel->isShowing());
    EXPECT_TRUE(OfferShown(0));
    EXPECT_EQ(OfferShown(1), c.twoOffers);
    if (c.twoOffers) {
      EXPECT_NE(Offer(0).gunID, Offer(1).gunID) << "never the same gun twice";
      EXPECT_TRUE(c.locked.contains(Offer(0).gunID));
      EXPECT_TRUE(c.locked.contains(Offer(1).gunID));
      pairs.insert({Offer(0).gunID, Offer(1).gunID});
    } else {
      EXPECT_EQ(Offer(0).itemSuggestedName, c.onlyOffer);
    }
    // With every gun owned the button offers ammunition, so it is neither a gun trial nor marked
    // with the free text.
    EXPECT_EQ(Offer(0).isTryGun, !c.locked.empty());
    EXPECT_EQ(Offer(0).freeText->gameObject().activeSelf(), !c.locked.empty());
    EXPECT_TRUE(Offer(0).videoIcon->gameObject().activeSelf()) << "level 5 asks for a video";
    panel->CallbackEventButtonOnClick();
    Frames(30);
  }
  // Two locked guns can form only one pair, so variety can be expected only from three upward.
  if (c.locked.size() > 2) {
    EXPECT_GT(pairs.size(), 1u) << "the offers are picked at random";
  }
}

INSTANTIATE_TEST_SUITE_P(TryOut, Offers,
                         ::testing::Values(OfferCase{"GunsFourAndSevenLocked", {4, 7}, true, nullptr},
                                           OfferCase{
                                               "EveryGunButTheFirstLocked", {1, 2, 3, 4, 5, 6, 7, 8}, true, nullptr},
                                           OfferCase{"OnlyGunSixLocked", {6}, false, "Gun 6"},
                                           OfferCase{"EveryGunOwned", {}, false, "unlimited_ammo_try_out"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TryOutTest, TheFirstOfferOnLevelThreeIsFreeAndLaterOnesNeedAWholeVideo) {
  OwnAllBut({4, 7});
  LoadLevel(3);
  ASSERT_TRUE(panel->isShowing());
  EXPECT_FALSE(Offer(0).videoIcon->gameObject().activeSelf());
  // Copied before the press, because the next level load may put another gun on the same button.
  const int first = Offer(0).gunID;
  Offer(0).ButtonOnClick();
  EXPECT_TRUE(videos.empty());
  EXPECT_EQ(heard.lent, (std::vector<int>{first}));
  EXPECT_FALSE(panel->isShowing());
  EXPECT_EQ(UserData::CurrentGunID(), 0) << "a lent gun is not stored";
  Frames(30);

  LoadLevel(5);
  ASSERT_TRUE(panel->isShowing());
  const int offered = Offer(1).gunID;
  struct Answer {
    const char* name;
    // When set, the video fails outright and rewarded is not read.
    bool fails;
    bool rewarded;
  };
  for (const Answer& answer : {Answer{"no video", true, false}, Answer{"closed early", false, false}}) {
    SCOPED_TRACE(answer.name);
    heard.toasts.clear();
    Offer(1).ButtonOnClick();
    // Stops the test if no video was asked for, since back() on an empty vector is undefined.
    ASSERT_FALSE(videos.empty());
    EXPECT_EQ(videos.back(), "TryOutGun");
    if (answer.fails)
      pending.failed();
    else
      pending.closed(answer.rewarded);
    EXPECT_EQ(heard.toasts, (std::vector<std::string>{"Video not available"}));
    EXPECT_TRUE(panel->isShowing()) << "the offer stays for another try";
    // The one entry is the free gun from level 3; neither answer may add another.
    EXPECT_EQ(heard.lent.size(), 1u);
  }
  // The same button is pressed a third time and must send a new request, whose full viewing
  // finally lends the gun offered at the start.
  Offer(1).ButtonOnClick();
  pending.closed(true);
  EXPECT_EQ(heard.lent, (std::vector<int>{first, offered}));
  EXPECT_FALSE(panel->isShowing());
}

TEST_F(TryOutTest, NoThanksAppearsAfterThreeSecondsAndTwoDeclinesEndTheOffersForTheRun) {
  LoadLevel(3);
  ASSERT_TRUE(panel->isShowing());
  Frames(SHOWN_FRAMES);
  EXPECT_TRUE(panel->canvasGroup->blocksRaycasts) << "the offer itself can be taken at once";
  EXPECT_FALSE(panel->nothanksCanvasGroup->blocksRaycasts) << "no decline during the first 3 s";
  // Together with the earlier 70 frames this makes 270, or 4.5 s, past the 3 s delay and the 0.3 s
  // fade.
  Frames(NO_THANKS_FRAMES);
  EXPECT_TRUE(panel->nothanksCanvasGroup->blocksRaycasts);

  panel->NoThanksButtonOnClick();
  // No frame runs between the two presses, so the second reaches a panel that is already closing.
  // It must neither count as a decline nor ask for another interstitial.
  panel->NoThanksButtonOnClick();
  EXPECT_FALSE(panel->isShowing());
  EXPECT_EQ(panel->cachedAppearAmount, 1) << "a second tap on a closing offer is not a second decline";
  EXPECT_EQ(interstitials, (std::vector<std::string>{"NoThank_TryOut"}));
  Frames(30);
  LoadLevel(5);
  ASSERT_TRUE(panel->isShowing());
  panel->CallbackEventButtonOnClick();
  Frames(30);
  LoadLevel(7);
  ASSERT_TRUE(panel->isShowing()) << "taking an offer spends no decline";
  // The second counted decline, after those on level 3 and now level 7, reaches the limit of 2.
  // Level 9 would otherwise qualify for an offer.
  panel->NoThanksButtonOnClick();
  Frames(30);
  LoadLevel(9);
  EXPECT_FALSE(panel->isShowing()) << "two declines end the offers for the run";
  LoadLevel(3);
  EXPECT_FALSE(panel->isShowing()) << "also on a replayed level";
}

}  // namespace
}  // namespace game
