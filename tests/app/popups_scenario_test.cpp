#include "app/game_scenes.h"
#include "app/persistent_scene.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "platform/ad_network/test_ad_network.h"
#include "platform/ad_network/test_ad_screen.h"
#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/system/haptics.h"
#include "platform/system/unbiased_clock.h"
#include "platform/system/url_recorder.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "shooting/player/player.h"
#include "tests/ads/ads_test_support.h"
#include "tests/support/core_test_support.h"
#include "tests/support/scripted_game.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"
#include "ui/new_limited_offer_panel.h"
#include "ui/rate_popup.h"
#include "ui/setting_popup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

// A new user's first level, as the first-level scenario plays it: the tap that starts the level, then one
// bazooka shot at the bombs in front of the enemy; about 4 s later the end-of-level panel is open.
const char* const WIN_LEVEL_ONE =
    "wait 0.5\n"
    "tap 540 900\n"
    "wait 1\n"
    "press 540 900\n"
    "move 420 1000\n"
    "wait 0.2\n"
    "move 311 1262\n"
    "wait 0.3\n"
    "release\n"
    "wait 4.5\n";

// An interstitial shows its close button in the top-right corner after 3 s.
const char* const CLOSE_THE_AD = "wait 3.2\ntap 970 1810\nwait 0.5\n";

// A video watched to its end, and one closed after a second; the close button sits in the top-right corner. A
// video closed early is called forfeited a second after it closed, in case its reward comes late.
const char* const WATCH_THE_VIDEO = "wait 5.3\ntap 970 1810\nwait 0.5\n";
const char* const CLOSE_THE_VIDEO_EARLY = "wait 1\ntap 970 1810\nwait 1.3\n";

// A test-ad network that always fills at once, with rewarded videos of 5 s.
TestAdNetworkSettings QuickAds() {
  TestAdNetworkSettings settings = testing::PromptNetwork("Test Network A");
  settings.rewardedSeconds = 5.0f;
  return settings;
}

// 14:00 on a day in March, on this machine's local clock.
std::chrono::system_clock::time_point AfternoonOfADay() {
  std::tm local{};
  local.tm_year = 2027 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 10;
  local.tm_hour = 14;
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

/// What outlives one sitting of the game: the store, the browser, the network, the vibrator and the wall clock.
struct Phone {
  Phone() {
    pulses = Haptics::AddListener([this](std::int64_t) { ++vibrations; });
  }
  ~Phone() { Haptics::RemoveListener(pulses); }
  Phone(const Phone&) = delete;
  Phone& operator=(const Phone&) = delete;

  testing::TempStore store;
  UrlRecorder browser;
  ScopedService<UrlOpener> providedBrowser{&browser};
  testing::FixedReachability online;
  ScopedService<ReachabilityProbe> providedOnline{&online};
  std::chrono::system_clock::time_point wallClock = AfternoonOfADay();
  int vibrations = 0;

 private:
  int pulses = 0;
};

/// One run of the game on PHONE, from opening the app to closing it, played by scripts as its user plays: the
/// main scene with the local test-ad network (always filling, at once) and a clock that starts at the phone's
/// wall clock and moves with the frames.
class Sitting {
 public:
  explicit Sitting(Phone& phone, TestAdNetworkSettings ads = QuickAds())
      : phone_(phone),
        network_(std::move(ads)),
        dates_(
            [start = phone.wallClock] { return start; },
            [this] {
              return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(clock_.Now()));
            }) {
    network_.SetLockstep(true);
    game_.Start(3, PERSISTENT_SCENE);
    Frames(2);
  }
  ~Sitting() {
    // As when the app is closed: an ad on screen goes without a word to the game.
    network_.Shutdown();
    phone_.wallClock +=
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(clock_.Now()));
  }
  Sitting(const Sitting&) = delete;
  Sitting& operator=(const Sitting&) = delete;

  /// Plays SCRIPT to its end, then one frame more.
  void Play(const std::string& script) { game_.Play(script); }
  void Frames(int n) { game_.Frames(n); }

  GamePlayUI& hud() const { return *GamePlayUI::instance(); }
  bool AdShown() const { return FindObjectOfType<TestAdScreen>()->covering(); }
  SettingPopup& settings() const { return *FindObjectOfType<SettingPopup>(); }
  RatePopup& rating() const { return *FindObjectOfType<RatePopup>(); }
  NewLimitedOfferPanel& offer() const { return *FindObjectOfType<NewLimitedOfferPanel>(true); }
  EndLevelPanel& panel() const { return *GameManager::instance()->_endLevelPanel; }
  std::string Toast() const { return hud().toastGO->activeSelf() ? hud().toastText->text : std::string(); }
  /// The user closes the interstitial a choice may have brought.
  void CloseAdIfShown() {
    if (AdShown()) Play(CLOSE_THE_AD);
  }
  /// Sounds that started less than a tenth of a second ago: the click of the tap just played.
  int FreshSounds() const {
    int count = 0;
    for (const auto& component : AudioManager::instance()->gameObject().components()) {
      if (const auto* source = dynamic_cast<const AudioSource*>(component.get());
          source && source->isPlaying() && source->time() < 0.1f)
        ++count;
    }
    return count;
  }

 private:
  Phone& phone_;
  ManualFrameClock clock_;
  TestAdNetwork network_;
  ScopedService<AdMediationSdk> providedSdk_{&network_};
  ScopedService<TestAdNetwork> providedNetwork_{&network_};
  UnbiasedClock dates_;
  ScopedService<UnbiasedClock> providedDates_{&dates_};
  testing::ScriptedGame game_{clock_};
};

Vector2 CentreOf(const Component& control) {
  const auto corners = dynamic_cast<const RectTransform&>(control.transform()).GetWorldCorners();
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

// A tap on a control, after a pause long enough for the click of the one before to have ended.
std::string TapOn(const Component& control) {
  const Vector2 at = CentreOf(control);
  std::ostringstream line;
  line << "wait 0.4\ntap " << at.x << ' ' << at.y << '\n';
  return line.str();
}

float KnobX(const Ref<Image>& knob) {
  return dynamic_cast<const RectTransform&>(knob->transform()).anchoredPosition().x;
}

TEST(PopupsScenario, TheSettingsSwitchesAreStoredAndHonouredInTheNextSitting) {
  Phone phone;
  {
    Sitting game(phone);
    // Past the install's first minute, in which no interstitial shows, so that the one closing the settings can.
    game.Play("wait 61\n" + TapOn(*game.hud().settingsButton) + "wait 0.5\n");
    ASSERT_TRUE(game.settings().isShowing());
    EXPECT_GT(KnobX(game.settings().soundToggleRound), 0.0f) << "a new user's sound is on";

    game.Play(TapOn(*game.settings().toggleButtonSound));
    EXPECT_EQ(game.FreshSounds(), 1) << "switching sound off clicks, with the sound as it was";
    game.Play(TapOn(*game.settings().toggleButtonVibrate));
    EXPECT_EQ(game.FreshSounds(), 0) << "the vibration switch's click is not heard any more";
    game.Play("wait 0.4\n");
    EXPECT_LT(KnobX(game.settings().soundToggleRound), 0.0f);
    EXPECT_LT(KnobX(game.settings().vibrationToggleRound), 0.0f);
    EXPECT_FALSE(UserData::SoundSetting());
    EXPECT_FALSE(UserData::VibrationSetting());

    game.Play(TapOn(*game.settings().xButton) + "wait 0.5\n");
    EXPECT_FALSE(game.settings().isShowing());
    EXPECT_TRUE(game.AdShown()) << "closing the settings asks for an interstitial, and the pacing lets it show";
    game.Play(CLOSE_THE_AD);
    const int before = phone.vibrations;
    game.Play(WIN_LEVEL_ONE);
    ASSERT_TRUE(GameManager::instance()->_endLevelPanel->isShowing()) << "the level is won";
    EXPECT_EQ(phone.vibrations, before) << "neither the aim nor the win vibrates";
    game.Play(TapOn(*GameManager::instance()->_endLevelPanel->settingButton) + "wait 0.5\n");
    EXPECT_TRUE(game.settings().isShowing()) << "the end panel's settings button opens the settings too";
  }
  {
    Sitting game(phone);
    game.Play("wait 1\n" + TapOn(*game.hud().settingsButton));
    EXPECT_EQ(game.FreshSounds(), 0) << "the next sitting is silent too";
    game.Play("wait 0.5\n");
    ASSERT_TRUE(game.settings().isShowing());
    EXPECT_LT(KnobX(game.settings().soundToggleRound), 0.0f) << "the switches show what was stored";
    EXPECT_LT(KnobX(game.settings().vibrationToggleRound), 0.0f);

    game.Play(TapOn(*game.settings().toggleButtonSound));
    EXPECT_EQ(game.FreshSounds(), 0) << "switching sound on makes no click";
    game.Play(TapOn(*game.settings().toggleButtonVibrate));
    EXPECT_EQ(game.FreshSounds(), 1) << "the next click is heard";
    game.Play(TapOn(*game.settings().xButton) + "wait 0.5\n");
    if (game.AdShown()) game.Play(CLOSE_THE_AD);
    const int before = phone.vibrations;
    // The level has long settled: the press that starts it also begins the aim.
    game.Play("wait 0.5\npress 540 900\nmove 420 1000\nwait 0.2\n");
    EXPECT_EQ(phone.vibrations, before + 1) << "the aim vibrates again";
  }
}

TEST(PopupsScenario, ThePagesAndTheStoreAreHandedToTheDeviceAndTheRatingIsKept) {
  Phone phone;
  Sitting game(phone);
  game.Play("wait 1\n" + TapOn(*game.hud().settingsButton) + "wait 0.5\n");
  game.Play(TapOn(*game.settings().openURLTermOfUsebtn));
  game.Play(TapOn(*game.settings().openURLPrivacybtn));
  EXPECT_EQ(phone.browser.urls(), (std::vector<std::string>{"https://kelvari.example/physics-shooter/terms",
                                                            "https://kelvari.example/physics-shooter/privacy"}));
  EXPECT_TRUE(game.settings().isShowing()) << "the popup stays while the pages are open";

  game.Play(TapOn(*game.settings().rateButton) + "wait 0.5\n");
  EXPECT_FALSE(game.settings().isShowing());
  ASSERT_TRUE(game.rating().isShowing()) << "the settings' rate button opens the rating popup";
  EXPECT_EQ(game.rating().beforeRateCanvasGroup->alpha, 1.0f);
  game.Play(TapOn(*game.rating().starRateButton[4]) + TapOn(*game.rating().rateButton));
  EXPECT_EQ(UserData::StarRateAmount(), 5);
  EXPECT_EQ(phone.browser.urls().back(), "market://details?id=com.kelvari.physicsshooter");
  EXPECT_EQ(game.rating().afterRateCanvasGroup->alpha, 0.0f) << "the thanks come 0.7 s after a five-star rating";
  game.Play("wait 0.75\n");
  EXPECT_EQ(game.rating().afterRateCanvasGroup->alpha, 1.0f);
  EXPECT_TRUE(game.rating().isShowing());
  game.Play("wait 0.5\n");
  EXPECT_FALSE(game.rating().isShowing()) << "the popup goes 1.2 s after the rating";
}

// A player who has reached a level opens the game on it, as the store keeps it (the game's --level does the
// same): the rating popup asks on every fifth level from the fifth until the player has rated.
struct RatingCase {
  int levelNumber;
  int starsStored;
  bool asks;
};

void PrintTo(const RatingCase& c, std::ostream* out) {
  *out << "level " << c.levelNumber << ", " << c.starsStored << " stars stored";
}

class RatingPopupOnLevelLoad : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingPopupOnLevelLoad, AsksOnEveryFifthLevelUntilRated) {
  const RatingCase& c = GetParam();
  Phone phone;
  UserData::SetLevelNumber(c.levelNumber);
  UserData::SetCurrentLevelID(c.levelNumber - 1);
  UserData::SetStarRateAmount(c.starsStored);
  Sitting game(phone);
  game.Play("wait 1.5\n");
  EXPECT_EQ(game.rating().isShowing(), c.asks);
  if (!c.asks) return;
  EXPECT_TRUE(game.rating().canvasGroup->blocksRaycasts) << "it has faded in";
  // Closed without a rating, which stays unrated.
  game.Play(TapOn(*game.rating().xButton) + "wait 0.5\n");
  EXPECT_FALSE(game.rating().isShowing());
  EXPECT_EQ(UserData::StarRateAmount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RatingPopupOnLevelLoad,
                         ::testing::Values(RatingCase{1, 0, false}, RatingCase{4, 0, false}, RatingCase{5, 0, true},
                                           RatingCase{6, 0, false}, RatingCase{10, 0, true}, RatingCase{11, 0, false},
                                           RatingCase{15, 0, true}, RatingCase{5, 3, false}, RatingCase{10, 1, false},
                                           RatingCase{15, 5, false}),
                         [](const ::testing::TestParamInfo<RatingCase>& info) {
                           return "Level" + std::to_string(info.param.levelNumber) + "Stars" +
                                  std::to_string(info.param.starsStored);
                         });

// A new user watches the free-coins video on the home face and wins the first level. The next level, in the
// first sitting of the day, offers the best gun those coins half pay for; a watched video gives it for good.
TEST(PopupsScenario, ANewUserTakesTheDaysGunOfferForAWatchedVideo) {
  Phone phone;
  Sitting game(phone);
  game.Play("wait 3\n" + TapOn(*game.hud().freeCoinsButton) + WATCH_THE_VIDEO);
  ASSERT_EQ(UserData::CoinsNumber(), 500);
  EXPECT_FALSE(game.offer().isShowing()) << "the first level came before the coins";
  game.Play(WIN_LEVEL_ONE);
  ASSERT_TRUE(game.panel().isShowing());
  game.Play("wait 3\n" + TapOn(*game.panel().continueButton) + "wait 0.2\n");
  game.CloseAdIfShown();
  game.Play("wait 1.2\n");
  ASSERT_TRUE(game.offer().isShowing()) << "level 2 offers a gun";
  const int coins = UserData::CoinsNumber();
  EXPECT_EQ(game.offer().currentGunInfoSuggest.gunID, 2) << coins << " coins half pay for the shotgun (1000)";
  EXPECT_EQ(game.offer().itemName->text, "ShotGun");

  game.Play(TapOn(*game.offer().getItButton) + WATCH_THE_VIDEO);
  EXPECT_FALSE(game.offer().isShowing());
  EXPECT_EQ(UserData::GunsLockState(), (std::vector<std::int32_t>{1, 0, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(UserData::GunsUnlockedOrder(), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(UserData::CurrentGunID(), 2);
  EXPECT_EQ(GameManager::instance()->_player->currentGun.gunID, 2) << "the gun is in the player's hands";
  EXPECT_EQ(UserData::CoinsNumber(), coins) << "the offer costs no coins";
}

// A player who has saved 1000 coins opens the game: the offer comes once, and after a decline not again before
// its delay, nor in a later sitting the same day; the next day's first sitting offers again.
TEST(PopupsScenario, TheGunOfferComesInTheDaysFirstSittingAndAgainTheNextDay) {
  Phone phone;
  UserData::SetCoinsNumber(1000);
  {
    Sitting game(phone);
    game.Play("wait 2\n");
    ASSERT_TRUE(game.offer().isShowing());
    EXPECT_EQ(game.offer().currentGunInfoSuggest.gunID, 3) << "the digger: 1500 halved is within 1000 coins";
    game.Play(TapOn(*game.offer().nothanksButton) + "wait 0.5\n");
    EXPECT_TRUE(game.offer().isShowing()) << "no thanks cannot be pressed in the first 3 s";
    game.Play("wait 2.5\n" + TapOn(*game.offer().nothanksButton) + "wait 0.2\n");
    EXPECT_FALSE(game.offer().isShowing());
    game.CloseAdIfShown();
    game.Play(WIN_LEVEL_ONE + std::string("wait 3\n") + TapOn(*game.panel().continueButton) + "wait 0.2\n");
    game.CloseAdIfShown();
    game.Play("wait 1.5\n");
    EXPECT_EQ(UserData::LevelNumber(), 2);
    EXPECT_FALSE(game.offer().isShowing()) << "the next level comes within the offer's delay";
  }
  {
    Sitting game(phone);
    game.Play("wait 2\n");
    EXPECT_FALSE(game.offer().isShowing()) << "a later sitting the same day offers nothing";
  }
  phone.wallClock += std::chrono::hours(24);
  {
    Sitting game(phone);
    game.Play("wait 2\n");
    EXPECT_TRUE(game.offer().isShowing()) << "the next day offers again";
  }
  EXPECT_EQ(UserData::GunsLockState(), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0})) << "nothing taken";
}

// Ways a video yields no reward; each leaves the offer open with the toast, and nothing stored.
struct NoRewardCase {
  const char* name;
  void (*network)(TestAdNetworkSettings&);
  const char* afterTheRequest;
};

void PrintTo(const NoRewardCase& c, std::ostream* out) { *out << c.name; }

class GunOfferWithoutReward : public ::testing::TestWithParam<NoRewardCase> {};

TEST_P(GunOfferWithoutReward, LeavesTheOfferOpenAndGrantsNothing) {
  const NoRewardCase& c = GetParam();
  Phone phone;
  UserData::SetCoinsNumber(1000);
  TestAdNetworkSettings ads = QuickAds();
  c.network(ads);
  Sitting game(phone, ads);
  game.Play("wait 2\n");
  ASSERT_TRUE(game.offer().isShowing());
  game.Play(TapOn(*game.offer().getItButton) + c.afterTheRequest);
  EXPECT_TRUE(game.offer().isShowing());
  EXPECT_EQ(game.Toast(), "Video not available");
  EXPECT_EQ(UserData::GunsLockState(), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(UserData::CurrentGunID(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Videos, GunOfferWithoutReward,
    ::testing::Values(NoRewardCase{"ClosedEarly", [](TestAdNetworkSettings&) {}, CLOSE_THE_VIDEO_EARLY},
                      NoRewardCase{"NoFill", [](TestAdNetworkSettings& s) { s.rewardedFillRate = 0.0f; }, "wait 0.5\n"},
                      NoRewardCase{"DisplayFails", [](TestAdNetworkSettings& s) { s.displayFailureRate = 1.0f; },
                                   "wait 0.5\n"}),
    [](const ::testing::TestParamInfo<NoRewardCase>& info) { return std::string(info.param.name); });

// The game is closed while the video plays: nothing is granted, and nothing stored before is lost.
TEST(PopupsScenario, ClosingTheGameDuringTheOffersVideoGrantsNothing) {
  Phone phone;
  UserData::SetCoinsNumber(1000);
  {
    Sitting game(phone);
    game.Play("wait 2\n" + TapOn(*game.offer().getItButton) + "wait 2\n");
    ASSERT_TRUE(game.AdShown());
  }
  EXPECT_EQ(UserData::GunsLockState(), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(UserData::CurrentGunID(), 0);
  EXPECT_EQ(UserData::CoinsNumber(), 1000);
}

}  // namespace
}  // namespace game
