/*
 * Pins down two decisions of NewLimitedOfferPanel: which gun it offers, and whether enough time
 * has passed to offer one. The first suite fills a GunManager from a list of prices, unlocks some
 * guns, sets the coins in a temporary store and asks the panel for a gun ID. The second provides a
 * clock fixed at a chosen second of the day, so the delay is tested without waiting for it.
 */
#include "ui/new_limited_offer_panel.h"

#include "core/user_data.h"
#include "platform/base/service_locator.h"
#include "platform/scene/scene_object.h"
#include "platform/system/unbiased_clock.h"
#include "shooting/guns/gun_manager.h"
#include "tests/support/core_test_support.h"
#include "tests/ui/popup_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

// A catalogue whose gun I costs PRICES[I] coins; the player owns OWNED and holds COINS.
struct OfferCase {
  std::string name;
  std::vector<int> prices;
  // Gun 0 is in no case's list although it is free, so the cases that expect -1 rely on it not
  // counting as locked.
  std::vector<int> owned;
  int coins;
  // A gun's ID is its index in PRICES; -1 means that no gun qualifies.
  int offered;
};

void PrintTo(const OfferCase& c, std::ostream* out) { *out << c.name; }

class GunToOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(GunToOffer, IsTheHighestLockedGunTheCoinsHalfPayFor) {
  const OfferCase& c = GetParam();
  testing::TempStore store;
  testing::TweenFixture engine;
  auto catalogue = std::make_shared<GunDataSO>();
  for (std::size_t i = 0; i < c.prices.size(); ++i) {
    GunInfo gun;
    gun.gunID = static_cast<int>(i);
    gun.price = c.prices[i];
    catalogue->gunInfos.push_back(gun);
  }
  auto* guns = SceneObject::Create("GunManager")->AddComponent<GunManager>();
  guns->gundata = catalogue;
  guns->Init();
  for (const int id : c.owned) guns->UnlockGun(id);
  UserData::SetCoinsNumber(c.coins);
  auto* offer = SceneObject::Create("Offer")->AddComponent<NewLimitedOfferPanel>();
  offer->gunManager = guns;
  EXPECT_EQ(offer->GetGunInfoIDToShow(), c.offered);
}

// Half of 2001 rounds down to 1000, which 1000 coins reach; half of 2002 is 1001, one coin too
// many.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, GunToOffer,
    ::testing::Values(
        // Half prices 750, 1200 and 1500: 1000 coins reach the first, 1200 the second.
        OfferCase{"OnlyTheCheapestWithinHalfPrice", {0, 0, 0, 1500, 0, 2400, 0, 3000}, {1, 2, 4, 6}, 1000, 3},
        OfferCase{"HighestWithinHalfPrice", {0, 0, 0, 1500, 0, 2400, 0, 3000}, {1, 2, 4, 6}, 1200, 5},
        OfferCase{"HalfPriceRoundsDown", {0, 2001}, {}, 1000, 1}, OfferCase{"OneCoinShort", {0, 2002}, {}, 1000, -1},
        OfferCase{"OwnedGunsAreNotOffered", {0, 500, 800}, {1, 2}, 99999, -1},
        OfferCase{"NoCoins", {0, 500, 800}, {}, 0, -1}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

// The time of day, seconds after local midnight of a day in March.
std::chrono::system_clock::time_point AtSecondOfDay(double seconds) {
  std::tm local{};
  local.tm_year = 2027 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 10;
  // A negative flag makes mktime work out for itself whether daylight saving time applies.
  local.tm_isdst = -1;
  // The seconds are elapsed time added to midnight, so they equal the wall clock's time of day
  // only if the clocks do not change that day.
  return std::chrono::system_clock::from_time_t(std::mktime(&local)) +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

struct TimingCase {
  std::string name;
  double now;
  // Second of the day of the last offer; 0 serves as "none yet", so the first offer also waits the
  // delay, counted from midnight.
  double previousShowSec;
  bool offers;
};

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class OfferTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(OfferTiming, WaitsTheDelayOnTheClocksTimeOfDay) {
  const TimingCase& c = GetParam();
  testing::TempStore store;
  testing::TweenFixture engine;
  UnbiasedClock clock([&c] { return AtSecondOfDay(c.now); }, [] { return std::chrono::nanoseconds(0); });
  // Declared after the clock, so the registration ends before the clock is destroyed.
  ScopedService<UnbiasedClock> provided(&clock);
  auto* offer = SceneObject::Create("Offer")->AddComponent<NewLimitedOfferPanel>();
  offer->delayInterval = 180.0f;
  offer->previousShowSec = c.previousShowSec;
  EXPECT_NEAR(NewLimitedOfferPanel::LocalSecondsOfDay(), c.now, 1e-3);
  EXPECT_EQ(offer->CanShowPopup(), c.offers);
}

// With a delay of 180 s, 50100 - 50000 = 100 is too soon and 50181 - 50000 = 181 is enough.
INSTANTIATE_TEST_SUITE_P(
    Times, OfferTiming,
    ::testing::Values(TimingCase{"FirstOfferTooSoonAfterMidnight", 179.0, 0.0, false},
                      TimingCase{"FirstOfferPastTheDelay", 181.0, 0.0, true},
                      TimingCase{"WithinTheDelayOfTheLast", 50100.0, 50000.0, false},
                      TimingCase{"PastTheDelayOfTheLast", 50181.0, 50000.0, true},
                      // The run went on past midnight: the difference is negative, and nothing more is offered.
                      TimingCase{"PastMidnight", 600.0, 86000.0, false}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game
