/*
 * Exercises the gun shop and its end-of-level row against a GunManager holding a nine-gun
 * catalogue and a fresh store. The fixture links manager and shop to each other, and Start then
 * sets the coins, initialises the manager and unlocks the guns a case asks for. Tests press
 * buttons or refill the row, then compare the store, the buttons, the red dot and the
 * announcements recorded by Heard. Purchases from the shop and from the row share the same checks
 * but differ in how a refusal is told.
 */
#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "shooting/guns/gun_manager.h"
#include "tests/support/core_test_support.h"
#include "tests/ui/popup_test_support.h"
#include "ui/guns/end_level_gun_row.h"
#include "ui/guns/gun_button.h"
#include "ui/guns/gun_button_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::TempStore;

constexpr int GUNS = 9;

// Nine guns, gun i costing 500 × i, as the catalogue's order of prices runs.
std::shared_ptr<GunDataSO> Catalogue() {
  auto data = std::make_shared<GunDataSO>();
  for (int i = 0; i < GUNS; ++i) {
    GunInfo gun;
    // IDs equal catalogue positions, which lets the tests work out a price as 500 times the ID.
    gun.gunID = i;
    gun.gunName = "Gun " + std::to_string(i);
    gun.type = static_cast<GunType>(i);
    gun.price = 500 * i;
    data->gunInfos.push_back(gun);
  }
  return data;
}

// Hears what the screens are told: toasts and gun changes.
struct Heard {
  Heard() {
    EventDispatcher::Instance().RegisterListener(EventID::ShowToast, Toasts());
    EventDispatcher::Instance().RegisterListener(EventID::ChangeGun, Changes());
  }
  ~Heard() {
    // Removal passes a newly bound callback, so it has to name the same object and method as the
    // registration did.
    EventDispatcher::Instance().RemoveListener(EventID::ShowToast, Toasts());
    EventDispatcher::Instance().RemoveListener(EventID::ChangeGun, Changes());
  }
  // The registered callbacks hold this object's address, so a copy would not be registered and
  // would still try to unregister itself.
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;
  EventCallback Toasts() { return EventCallback::Bind(this, &Heard::Toast); }
  EventCallback Changes() { return EventCallback::Bind(this, &Heard::Change); }
  void Toast(const EventParam& param) {
    // The pointer form of any_cast gives null when the payload has another type, so such an event
    // is ignored instead of throwing.
    if (const auto* text = std::any_cast<std::string>(&param)) toasts.push_back(*text);
  }
  void Change(const EventParam& param) {
    if (const auto* gun = std::any_cast<GunInfo>(&param)) changes.push_back(gun->gunID);
  }
  std::vector<std::string> toasts;
  std::vector<int> changes;
};

// The shop as the scene builds it, over a gun manager with the nine guns, its end-of-level row under a panel of
// its own, on a fresh store: started as the game starts it.
class GunShopTest : public ::testing::Test, protected testing::TweenFixture {
 protected:
  GunShopTest() {
    guns = SceneObject::Create("GunManager")->AddComponent<GunManager>();
    guns->gundata = Catalogue();
    dot = SceneObject::Create("Dot")->AddComponent<Image>();
    guns->reddot = dot;
    shop = BuildGunShop();
    shop->_gunManager = guns;
    shop->interstitials = [this](const std::string& position, std::function<void()> done) {
      interstitials.push_back(position);
      // The interstitial ends at once, so whatever waits for it runs within the same call. Calling
      // an empty std::function would throw, hence the test.
      if (done) done();
    };
    guns->_gunButtonManager = shop;
    SceneObject* panel = SceneObject::Create("EndPanel");
    panel->AddComponent<RectTransform>();
    BuildEndLevelGunRow(panel->transform(), *shop);
  }

  void Start(int coins, std::vector<int> owned = {}) {
    // The coins are stored before Init so that the manager and the buttons start from them. Guns
    // are unlocked only once the manager is initialised, and the check for a buyable gun comes
    // last because it depends on both.
    UserData::SetCoinsNumber(coins);
    guns->Init();
    for (int id : owned) guns->UnlockGun(id);
    guns->CheckHasGunCanBuy();
    Frames(1);
  }
  // Finds a button by gun ID, which works as long as the shop lists its buttons in catalogue
  // order; an ID out of range throws.
  GunButton& ShopButton(int id) const { return *shop->gunButtonList.at(static_cast<std::size_t>(id)); }
  static bool Selected(const GunButton& button) { return button.backgroundSelected->enabled(); }
  // White means untinted; any other colour counts as a tint, whatever its shade.
  static bool Tinted(const GunButton& button) { return button.gunIconImage->color != Color::white(); }
  std::vector<int> RowGuns() const {
    std::vector<int> ids;
    for (const Ref<GunButton>& button : shop->gunButtonListEndLevel) ids.push_back(button->gunInfo().gunID);
    return ids;
  }

  TempStore store;
  Heard heard;
  GunManager* guns = nullptr;
  Image* dot = nullptr;
  GunButtonManager* shop = nullptr;
  std::vector<std::string> interstitials;
};

TEST_F(GunShopTest, EveryGunHasItsButtonShowingItsPriceUntilOwnedAndTheTintFollowsTheCoins) {
  Start(600);
  ASSERT_EQ(shop->gunButtonList.size(), static_cast<std::size_t>(GUNS));
  EXPECT_TRUE(Selected(ShopButton(0))) << "the starting gun is the one in hand";
  EXPECT_FALSE(ShopButton(0).isLock());
  EXPECT_TRUE(ShopButton(0).nameText->enabled());
  EXPECT_FLOAT_EQ(ShopButton(0).priceCanvasGroup->alpha, 0.0f);
  for (int id = 1; id < GUNS; ++id) {
    SCOPED_TRACE(id);
    const GunButton& button = ShopButton(id);
    EXPECT_EQ(button.gunInfo().gunID, id);
    EXPECT_TRUE(button.isLock());
    EXPECT_FALSE(Selected(button));
    EXPECT_FALSE(button.nameText->enabled());
    EXPECT_FLOAT_EQ(button.priceCanvasGroup->alpha, 1.0f);
    EXPECT_EQ(button.priceText->text, std::to_string(500 * id));
    // With 600 coins gun 1 at 500 stays clear, while gun 2 at 1000 and the dearer ones are tinted.
    EXPECT_EQ(Tinted(button), 500 * id > 600) << "only a locked gun the coins cannot pay for is tinted";
  }
  EXPECT_TRUE(dot->enabled()) << "the second gun can be bought";

  // A coin gain while the shop is open: the tint follows without the shop opening again.
  shop->ShowPopup();
  Frames(1);
  // The store is changed before the event because the buttons compare prices with the stored
  // coins. At 1000 coins gun 2 is exactly affordable and loses its tint; gun 3 at 1500 keeps it.
  UserData::SetCoinsNumber(1000);
  EventDispatcherExtension::PostEvent(nullptr, EventID::IncreaseCoins, 1000);
  EXPECT_FALSE(Tinted(ShopButton(2)));
  EXPECT_TRUE(Tinted(ShopButton(3)));
}

TEST_F(GunShopTest, TheShopOpensWithTheStoreAsItIsNowAndClosingItAsksForItsInterstitial) {
  Start(0);
  // Bought elsewhere (an offer) while the shop was closed.
  guns->UnlockGun(4);
  shop->ShowPopup();
  EXPECT_TRUE(shop->isShowing());
  EXPECT_FALSE(ShopButton(4).isLock());
  // Gun 4 costs 2000 and there are no coins, so the missing tint comes from owning it.
  EXPECT_FALSE(Tinted(ShopButton(4)));
  EXPECT_EQ(shop->coinsTextUI->text, "0");
  shop->CloseButtonOnClick();
  EXPECT_FALSE(shop->isShowing());
  EXPECT_EQ(interstitials, (std::vector<std::string>{"X_Shop"}));
}

// One press on a gun button, and what the store and the screens show after it.
struct PressCase {
  const char* name;
  int coins;
  int gun;
  // False presses the button in the end-of-level row.
  bool inShop;
  bool bought;
  // Null when no toast may appear.
  const char* toast;
};
// A case shows as its name, not as its bytes.
void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class GunPress : public GunShopTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(GunPress, APressBuysWhatTheCoinsPayForAndChangesNothingElse) {
  const PressCase& c = GetParam();
  Start(c.coins);
  // The row is filled in the shop cases too, and before the snapshot, so that nothing done by
  // filling it can be taken for an effect of the press.
  shop->UpdateGunShopEndLevel();
  const std::vector<std::string> before = store.Entries();
  GunButton* button = nullptr;
  if (c.inShop) {
    button = &ShopButton(c.gun);
  } else {
    // Row positions do not match gun IDs, because the row starts with the locked guns: on a fresh
    // store gun 2 is its second entry. The button is therefore looked up by ID.
    for (const Ref<GunButton>& each : shop->gunButtonListEndLevel) {
      if (each->gunInfo().gunID == c.gun) button = each.Get();
    }
  }
  ASSERT_NE(button, nullptr);
  // Drops gun changes heard during setup, leaving only those caused by the press.
  heard.changes.clear();
  button->GunButtonOnClick();

  const int price = 500 * c.gun;
  if (!c.bought) {
    EXPECT_EQ(store.Entries(), before) << "a refused purchase stores nothing";
    EXPECT_TRUE(button->isLock());
    EXPECT_TRUE(heard.changes.empty());
  } else {
    EXPECT_EQ(UserData::CoinsNumber(), c.coins - price);
    EXPECT_TRUE(guns->GunHasUnlock(c.gun));
    // The order begins with the starting gun 0, followed by the one just bought.
    EXPECT_EQ(UserData::GunsUnlockedOrder(), (std::vector<std::int32_t>{0, c.gun}));
    EXPECT_EQ(UserData::CurrentGunID(), c.gun) << "a purchase equips the gun at once";
    EXPECT_FALSE(button->isLock());
    EXPECT_TRUE(Selected(*button));
    // A purchase made in the row must also show on the shop's own button for that gun, and the
    // starting gun must lose its highlight there.
    EXPECT_TRUE(Selected(ShopButton(c.gun)));
    EXPECT_FALSE(Selected(ShopButton(0)));
    // 500 is the price of gun 1, which stays locked in both buying cases. Buying gun 3 with 1500
    // leaves 0 and the dot goes off; buying gun 2 with 1700 leaves 700 and it stays on. A case
    // that buys gun 1 itself would need another condition.
    EXPECT_EQ(dot->enabled(), c.coins - price >= 500) << "the dot follows the coins left";
  }
  EXPECT_EQ(heard.toasts, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
}

// The pairs sit on either side of the price: 1500 buys gun 3 and 1499 does not. A refusal shows a
// toast in the shop but stays silent in the row.
INSTANTIATE_TEST_SUITE_P(
    GunShop, GunPress,
    ::testing::Values(PressCase{"ExactlyThePriceInTheShop", 1500, 3, true, true, nullptr},
                      PressCase{"OneCoinShortInTheShop", 1499, 3, true, false, "Where's your money, BRO?"},
                      PressCase{"OneCoinShortInTheEndLevelRow", 999, 2, false, false, nullptr},
                      PressCase{"MoreThanThePriceInTheEndLevelRow", 1700, 2, false, true, nullptr},
                      PressCase{"NoCoinsAtAllInTheShop", 0, 1, true, false, "Where's your money, BRO?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GunShopTest, PressingAnOwnedGunEquipsItAgainEvenWhenItIsInHand) {
  Start(0, {5});
  const std::vector<std::int32_t> lockState = UserData::GunsLockState();
  // Gun 5 is pressed twice so that the second press finds it in hand and must still announce it;
  // gun 0 then switches back to the starting gun.
  for (int id : {5, 5, 0}) {
    SCOPED_TRACE(id);
    heard.changes.clear();
    ShopButton(id).GunButtonOnClick();
    EXPECT_EQ(heard.changes, (std::vector<int>{id}));
    EXPECT_EQ(UserData::CurrentGunID(), id);
    EXPECT_TRUE(Selected(ShopButton(id)));
  }
  EXPECT_EQ(UserData::GunsLockState(), lockState);
  EXPECT_EQ(UserData::CoinsNumber(), 0);
}

// The end-of-level row for a set of owned guns: the locked ones first in ID order, then owned ones, each gun
// once, the gun in hand highlighted wherever it lands.
struct RowCase {
  const char* name;
  std::vector<int> owned;
  int current;
  // The complete list of locked guns in ID order, which may be longer than the row.
  std::vector<int> lockedFirst;
};
// A case shows as its name, not as its bytes.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

class EndLevelRow : public GunShopTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(EndLevelRow, LockedGunsComeFirstThenOwnedOnesInRandomOrder) {
  const RowCase& c = GetParam();
  Start(0, c.owned);
  // The gun in hand is chosen before the row is filled, so each filling has to find it and
  // highlight it.
  guns->ChangeGun(c.current, false, false);
  std::set<std::vector<int>> orders;
  // The row is refilled 20 times and its orders are collected in a set, so repeated orders count
  // once and a shuffle shows as more than one entry.
  for (int opening = 0; opening < 20; ++opening) {
    shop->UpdateGunShopEndLevel();
    const std::vector<int> row = RowGuns();
    ASSERT_EQ(row.size(), static_cast<std::size_t>(END_LEVEL_GUN_BUTTONS));
    orders.insert(row);
    EXPECT_EQ(std::set<int>(row.begin(), row.end()).size(), row.size()) << "each gun once";
    // Only as many locked guns as fit in the row can be compared. With guns 2 and 5 locked, the
    // first two entries must be 2 and 5, and the rest may come in any order.
    const std::size_t locked = std::min(c.lockedFirst.size(), row.size());
    EXPECT_EQ(std::vector<int>(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(locked)),
              std::vector<int>(c.lockedFirst.begin(), c.lockedFirst.begin() + static_cast<std::ptrdiff_t>(locked)));
    for (std::size_t i = 0; i < row.size(); ++i) {
      const GunButton& button = *shop->gunButtonListEndLevel[i];
      // Locked guns fill the front, so a position below their number must hold a locked one and a
      // later position an owned one.
      EXPECT_EQ(button.isLock(), i < c.lockedFirst.size());
      EXPECT_FALSE(button.isButtonOfShop());
      EXPECT_EQ(Selected(button), row[i] == c.current);
    }
  }
  // When the locked guns fill the whole row the order is fixed, so a shuffle can be expected only
  // if owned guns get a place.
  if (c.lockedFirst.size() < END_LEVEL_GUN_BUTTONS) {
    EXPECT_GT(orders.size(), 1u) << "the owned guns are shuffled";
  }
}

INSTANTIATE_TEST_SUITE_P(GunShop, EndLevelRow,
                         ::testing::Values(RowCase{"AFreshStore", {}, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
                                           RowCase{"GunsTwoAndFiveLocked", {1, 3, 4, 6, 7, 8}, 7, {2, 5}},
                                           RowCase{"EveryGunOwned", {1, 2, 3, 4, 5, 6, 7, 8}, 4, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
