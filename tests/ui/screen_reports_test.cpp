/*
 * Checks which analytics reports the rating popup, the gun shop, the end-of-level row, the try-out
 * panel and the limited offer make, and with what values. RecordingReports turns each report into
 * a line of text, and ReportScene builds one screen at a time around a shared gun manager and
 * hands it that recorder. Each case is a function that plays one action on a scene, and the lines
 * it leaves must equal the expected list exactly. Cases with an empty list prove that an action
 * which is not due, not affordable or not completed stays unreported.
 */
#include "ui/screen_reports.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/base/service_locator.h"
#include "platform/scene/scene_object.h"
#include "platform/system/url_recorder.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "shooting/guns/gun_manager.h"
#include "tests/support/core_test_support.h"
#include "tests/ui/popup_test_support.h"
#include "ui/guns/end_level_gun_row.h"
#include "ui/guns/gun_button.h"
#include "ui/guns/gun_button_manager.h"
#include "ui/guns/try_out_button.h"
#include "ui/guns/try_out_panel.h"
#include "ui/new_limited_offer_panel.h"
#include "ui/rate_popup.h"
#include "ui/rewarded_video_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {
namespace {

// Gun IDs run from 0 to 8.
constexpr int GUNS = 9;
// Frames of 1/60 s past a popup's queued show and its fade-in.
constexpr int SHOWN_FRAMES = 90;

// Writes each report down as one line, with the coins held when it was made: the coins of a purchase's report
// are the ones the gun was paid from.
class RecordingReports final : public ScreenReports {
 public:
  void LogRateUsShow() override { lines.emplace_back("rate_us_show"); }
  void LogRateUs5Stars() override { lines.emplace_back("rate_us_5star"); }
  void LogOpenShop(int level) override { lines.push_back("user_open_shop" + Level(level) + Coins()); }
  // The coins are read when the report arrives. Gun 3 costs 1500 of the 2000 coins, so a report
  // made after paying would read coins=500 and fail its case.
  void LogBuyInShop(int level, std::string_view itemName) override {
    lines.push_back("user_buy_in_shop" + Level(level) + Coins() + Item(itemName));
  }
  void LogBuyInEndLevelPanel(int level, std::string_view itemName) override {
    lines.push_back("user_buy_in_end_level_panel" + Level(level) + Coins() + Item(itemName));
  }
  void LogUseTryOut(int level, std::string_view itemName) override {
    lines.push_back("user_use_try_out" + Level(level) + Item(itemName));
  }
  void LogGetLimitedOffer(int level, std::string_view itemName) override {
    lines.push_back("user_get_limited_offer" + Level(level) + Item(itemName));
  }

  std::vector<std::string> lines;

 private:
  static std::string Level(int level) { return " level=" + std::to_string(level); }
  static std::string Coins() { return " coins=" + std::to_string(UserData::CoinsNumber()); }
  static std::string Item(std::string_view name) { return " item=" + std::string(name); }
};

std::shared_ptr<GunDataSO> Catalogue() {
  auto data = std::make_shared<GunDataSO>();
  for (int i = 0; i < GUNS; ++i) {
    GunInfo gun;
    gun.gunID = i;
    gun.gunName = "Gun " + std::to_string(i);
    gun.type = static_cast<GunType>(i);
    // Against 2000 coins, gun 4 costs exactly that and can be bought, while gun 5 at 2500 cannot.
    gun.price = 500 * i;
    data->gunInfos.push_back(gun);
  }
  return data;
}

// The screens as the scene builds them, each handed the recording reporter, over the nine guns on a fresh store
// where the player holds 2000 coins on level 7 (or the level a case loads). Videos are watched to their reward
// unless a case says otherwise.
struct ReportScene : testing::TweenFixture {
  ReportScene() {
    UserData::SetCoinsNumber(2000);
    UserData::SetLevelNumber(7);
    guns = SceneObject::Create("GunManager")->AddComponent<GunManager>();
    // Init is left to the function that builds each screen, because the shop has to be linked to
    // the gun manager first.
    guns->gundata = Catalogue();
  }

  void OwnAllBut(const std::vector<int>& locked) {
    // Starts at 1 because gun 0 needs no unlocking: the shop case that presses it expects no
    // purchase.
    for (int id = 1; id < GUNS; ++id) {
      if (std::find(locked.begin(), locked.end(), id) == locked.end()) guns->UnlockGun(id);
    }
  }
  void LoadLevel(int number) {
    // The number is stored before the event, which is posted without one.
    UserData::SetLevelNumber(number);
    EventDispatcherExtension::PostEvent(nullptr, EventID::LoadLevel);
    Frames(SHOWN_FRAMES);
  }
  RewardedVideoRequest Videos() {
    // Answers during the request itself, so no frames are needed for a video. The flag is read
    // through the scene at that moment, which lets a case change it after its panel has been
    // built.
    return [this](const std::string&, RewardedVideoCallbacks callbacks) { callbacks.closed(videoRewarded); };
  }

  RatePopup* Rating() {
    RatePopup* popup = BuildRatePopup();
    popup->appearAmountInSession = 3;
    popup->reports = &reports;
    popup->Init();
    Frames(1);
    return popup;
  }
  GunButtonManager* Shop() {
    GunButtonManager* shop = BuildGunShop();
    shop->_gunManager = guns;
    shop->reports = &reports;
    // The shop and the gun manager point at each other, and both links are in place before Init
    // runs.
    guns->_gunButtonManager = shop;
    SceneObject* panel = SceneObject::Create("EndPanel");
    panel->AddComponent<RectTransform>();
    BuildEndLevelGunRow(panel->transform(), *shop);
    guns->Init();
    Frames(1);
    shop->UpdateGunShopEndLevel();
    return shop;
  }
  // The try-out offer, with every gun owned but those in LOCKED.
  TryOutPanel* TryOut(const std::vector<int>& locked) {
    // Init comes before the unlocking, the same order that the limited offer's own tests use.
    guns->Init();
    OwnAllBut(locked);
    TryOutPanel* panel = BuildTryOutPanel();
    panel->gunManager = guns;
    panel->appearAmountInSession = 2;
    panel->rewardedVideos = Videos();
    panel->reports = &reports;
    panel->Init();
    return panel;
  }
  NewLimitedOfferPanel* LimitedOffer() {
    guns->Init();
    NewLimitedOfferPanel* offer = BuildNewLimitedOfferPanel();
    offer->gunManager = guns;
    offer->rewardedVideos = Videos();
    offer->reports = &reports;
    return offer;
  }

  testing::TempStore store;
  UrlRecorder browser;
  ScopedService<UrlOpener> providedBrowser{&browser};
  RecordingReports reports;
  GunManager* guns = nullptr;
  // What the next video answers: true when it was watched to its reward, false when it was closed
  // early.
  bool videoRewarded = true;
};

// A player's action on one screen, and the reports it makes.
struct ActionCase {
  const char* name;
  std::function<void(ReportScene&)> act;
  // The expected lines in order; an empty list means that the action must report nothing.
  std::vector<std::string> reports;
};
// A case shows as its name, not as its bytes.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }

// Finds the button by gun ID, so a case does not depend on where the row places a gun. A missing
// gun throws, which fails that case with a readable message.
GunButton& EndLevelButtonOf(GunButtonManager& shop, int gunID) {
  for (const Ref<GunButton>& button : shop.gunButtonListEndLevel) {
    if (button->gunInfo().gunID == gunID) return *button;
  }
  throw std::runtime_error("gun " + std::to_string(gunID) + " is not on the end-of-level row");
}

class ScreenActions : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ScreenActions, ReportWhatThePlayerDidWithItsLevelCoinsAndItem) {
  const ActionCase& c = GetParam();
  ReportScene scene;
  c.act(scene);
  // Compares the whole list, so a duplicate or an extra report fails just as a missing one does.
  EXPECT_EQ(scene.reports.lines, c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenActions,
    ::testing::Values(
        ActionCase{"RatingOfferedOnLevelTen",
                   [](ReportScene& s) {
                     s.Rating();
                     // A multiple of five, on which the rating is due; the next case loads 11, on
                     // which it is not.
                     s.LoadLevel(10);
                   },
                   {"rate_us_show"}},
        ActionCase{"RatingNotDueOnLevelEleven",
                   [](ReportScene& s) {
                     s.Rating();
                     s.LoadLevel(11);
                   },
                   {}},
        ActionCase{"FiveStarsRated",
                   [](ReportScene& s) {
                     RatePopup* popup = s.Rating();
                     // Calls the base's show directly, and the expected list accordingly holds the
                     // five-star report but no rate_us_show.
                     popup->PopupBase::ShowPopup();
                     popup->StarButtonOnClick(4);
                     popup->RateButtonOnClick();
                   },
                   {"rate_us_5star"}},
        ActionCase{"FourStarsRated",
                   [](ReportScene& s) {
                     RatePopup* popup = s.Rating();
                     popup->PopupBase::ShowPopup();
                     // Index 3 is the fourth star, one short of the rating that is reported.
                     popup->StarButtonOnClick(3);
                     popup->RateButtonOnClick();
                   },
                   {}},
        ActionCase{"ShopOpened", [](ReportScene& s) { s.Shop()->ShowPopup(); }, {"user_open_shop level=7 coins=2000"}},
        ActionCase{"GunBoughtInTheShop",
                   [](ReportScene& s) { s.Shop()->gunButtonList.at(3)->GunButtonOnClick(); },
                   {"user_buy_in_shop level=7 coins=2000 item=Gun 3"}},
        ActionCase{"ShopGunTheCoinsCannotPayFor",
                   [](ReportScene& s) { s.Shop()->gunButtonList.at(5)->GunButtonOnClick(); },
                   {}},
        ActionCase{
            "OwnedGunEquippedInTheShop", [](ReportScene& s) { s.Shop()->gunButtonList.at(0)->GunButtonOnClick(); }, {}},
        ActionCase{"GunBoughtOnTheEndOfLevelRow",
                   [](ReportScene& s) { EndLevelButtonOf(*s.Shop(), 4).GunButtonOnClick(); },
                   {"user_buy_in_end_level_panel level=7 coins=2000 item=Gun 4"}},
        ActionCase{"FreeTryOutGunOnLevelThree",
                   [](ReportScene& s) {
                     // Gun 6 is the only gun left locked, so the first button has just one gun to
                     // offer.
                     TryOutPanel* panel = s.TryOut({6});
                     s.LoadLevel(3);
                     panel->tryOutButtonList.at(0)->ButtonOnClick();
                   },
                   {"user_use_try_out level=3 item=Gun 6"}},
        ActionCase{"UnlimitedAmmunitionTriedAfterAVideo",
                   [](ReportScene& s) {
                     // With every gun owned there is none to try, and the first button offers
                     // unlimited ammunition instead.
                     TryOutPanel* panel = s.TryOut({});
                     s.LoadLevel(5);
                     panel->tryOutButtonList.at(0)->ButtonOnClick();
                   },
                   {"user_use_try_out level=5 item=unlimited_ammo_try_out"}},
        ActionCase{"TryOutVideoClosedEarly",
                   [](ReportScene& s) {
                     TryOutPanel* panel = s.TryOut({6});
                     s.LoadLevel(5);
                     // Level 5 asks for a video, so an early close leaves the try-out ungranted
                     // and unreported; the same gun on level 3 above is free.
                     s.videoRewarded = false;
                     panel->tryOutButtonList.at(0)->ButtonOnClick();
                   },
                   {}},
        ActionCase{"LimitedOfferTaken",
                   [](ReportScene& s) {
                     NewLimitedOfferPanel* offer = s.LimitedOffer();
                     // The gun is handed to the panel before the show, and its name is the one the
                     // report must carry.
                     offer->SetupInfoToShow(s.guns->GetGunInfoByID(8));
                     offer->ShowPopup();
                     offer->GetItButtonOnClick();
                   },
                   {"user_get_limited_offer level=7 item=Gun 8"}},
        ActionCase{"LimitedOfferVideoClosedEarly",
                   [](ReportScene& s) {
                     NewLimitedOfferPanel* offer = s.LimitedOffer();
                     offer->SetupInfoToShow(s.guns->GetGunInfoByID(8));
                     offer->ShowPopup();
                     // Changed after the panel is built and shown but before the press, which is
                     // when the video is requested.
                     s.videoRewarded = false;
                     offer->GetItButtonOnClick();
                   },
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
