/*
 * Checks the gameplay screen by posting the game's events, moving a scripted pointer and advancing
 * frames, then reading positions, active flags, sprites and texts. The first tests use a bare
 * GamePlayUI component, the others HudScene, which builds the full screen on its own store and
 * pointer. Because panels, icons and toasts change over time, the waits are chosen to fall either
 * inside an animation or just past its end. Stored values such as the level number are set before
 * the event that makes the screen read them.
 */
#include "ui/game_play_ui.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "platform/scene/scene_object.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "presentation/fx_manager.h"
#include "shooting/player/player_resources_controller.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/ui_test_support.h"
#include "tests/ui/popup_test_support.h"
#include "ui/popup_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

struct PointerCase {
  const char* name;
  Vector2 pointer;
  // The expected answer, true when the pointer is clear of both controls.
  bool notOnControls;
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
    // With the anchors and the pivot all at the lower left, the anchored position is the control's
    // lower-left corner in pixels. The second control therefore covers x from 500 to 600 and y
    // from 100 to 200.
    rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta({100.0f, 100.0f});
    rect->SetAnchoredPosition({left, 100.0f});
    ui->UIElementToCheckNotShoot.emplace_back(rect);
  }
  pointer.Move(GetParam().pointer);
  f.Frames(1);
  EXPECT_EQ(ui->IsMouseNotOnUIElements(), GetParam().notOnControls);
  EXPECT_TRUE(GamePlayUI::IsMouseNotOnUIElements(nullptr)) << "a missing list holds no pointer";
  // Destroying the objects leaves both entries in the list, so the query has to pass over
  // references whose target is gone. For a pointer at (150, 150) the answer turns from false to
  // true here.
  DestroyImmediate(&ui->UIElementToCheckNotShoot.back()->gameObject());
  DestroyImmediate(&ui->UIElementToCheckNotShoot.front()->gameObject());
  EXPECT_TRUE(ui->IsMouseNotOnUIElements()) << "destroyed controls hold no pointer";
  // The pointer is declared after the fixture and so is destroyed before it; the engine has to let
  // go of it first.
  f.engine.SetInputSource(nullptr);
}

// The upper edge lies at 100 + 100 = 200, so y = 200 still counts as on the control and 200.5 is
// the first miss tried.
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
  // Neither Init nor a frame has run here, so the component must already be listening for
  // LoadLevel once it has been added.
  EventDispatcherExtension::PostEvent(&f, EventID::LoadLevel);
  EXPECT_TRUE(ui->selectGunButtonEnabled());
}

// The gameplay screen as the game builds it, with three shots, on a fresh store.
struct HudScene : testing::TweenFixture {
  HudScene() {
    engine.SetInputSource(&pointer);
    ui = BuildGamePlayUI({200, 240, 680, 1440}, 3);
    // Set before Init and relied on by the toast test, whose waits are measured against these 2 s.
    ui->_toastDuration = 2.0f;
    ui->Init();
    Frames(1);
  }
  // The pointer is a member and is destroyed before the engine in the base fixture, so the engine
  // is detached while both still exist.
  ~HudScene() { engine.SetInputSource(nullptr); }
  HudScene(const HudScene&) = delete;
  HudScene& operator=(const HudScene&) = delete;

  void Tap(Vector2 at) {
    // Press and release are both handed over before any frame runs; the frames that follow let the
    // screen react to the tap.
    pointer.Press(at);
    pointer.Release(at);
    Frames(3);
  }
  // An icon counts as spent by the sprite it shows, so this stays false until a test or the screen
  // puts the disabled sprite on it.
  bool IconSpent(std::size_t i) const { return ui->_bulletImages[i]->sprite == ui->disableBulletSprite; }
  std::vector<RectTransform*> SidePanels() const {
    // The order matters: the first two panels leave to the left and the last three to the right,
    // and the slide test pairs them by index with its list of end positions.
    return {ui->settingsRect.Get(), ui->unlimitedAmmoRect.Get(), ui->coinsPanelRect.Get(), ui->selectGunRect.Get(),
            ui->freeCoinsRect.Get()};
  }
  // Null means that the toast is hidden, which keeps it apart from a visible toast with empty
  // text. The pointer refers to the live text and shows later changes.
  const std::string* Toast() const { return ui->toastGO->activeSelf() ? &ui->toastText->text : nullptr; }

  testing::TempStore store;
  testing::ScriptedPointer pointer;
  GamePlayUI* ui = nullptr;
};

// Where a control's centre is on the screen.
Vector2 CentreOf(const RectTransform& rect) {
  // Corners 0 and 2 are diagonally opposite, so their average is the centre: (100, 100) and (200,
  // 200) give (150, 150).
  const auto corners = rect.GetWorldCorners();
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

TEST(GamePlayUIFaces, TheHomeFaceSlidesThePanelsInAndThePlayFaceSlidesThemOffToTheirSides) {
  HudScene s;
  std::vector<Vector2> home;
  // Recorded before the slide so that the return can be compared with where each panel started.
  for (RectTransform* panel : s.SidePanels()) home.push_back(panel->anchoredPosition());
  s.ui->EnterGamePlayScreen();
  // The flag changes with the call itself, while the panels need the following frames to leave.
  EXPECT_FALSE(s.ui->isShowing());
  s.Frames(testing::FramesFor(0.35));
  // One end position per entry of SidePanels, in the same order.
  const std::vector<float> offX{-1300, -1300, 1300, 1300, 1300};
  for (std::size_t i = 0; i < offX.size(); ++i) {
    SCOPED_TRACE(s.SidePanels()[i]->gameObject().name());
    EXPECT_FLOAT_EQ(s.SidePanels()[i]->anchoredPosition().x, offX[i]);
    EXPECT_FALSE(s.SidePanels()[i]->gameObject().activeSelf());
  }
  EXPECT_FALSE(s.ui->tutTextCanvasGroup->gameObject().activeSelf()) << "the tap-to-play hint is gone";

  s.ui->BackToMainScreen();
  EXPECT_TRUE(s.ui->isShowing());
  s.Frames(testing::FramesFor(0.35));
  for (std::size_t i = 0; i < home.size(); ++i) {
    SCOPED_TRACE(s.SidePanels()[i]->gameObject().name());
    // The length of the difference covers x and y together, with a small tolerance for the
    // rounding of the tween.
    EXPECT_NEAR((s.SidePanels()[i]->anchoredPosition() - home[i]).Magnitude(), 0.0f, 1e-3f);
    EXPECT_TRUE(s.SidePanels()[i]->gameObject().activeSelf());
  }
  EXPECT_TRUE(s.ui->tutTextCanvasGroup->gameObject().activeSelf());
  EXPECT_FALSE(s.ui->reloadButtonIngameRect->gameObject().activeSelf()) << "the reload button waits off screen";
}

TEST(GamePlayUIFaces, ComingHomeWhileThePanelsStillSlideOffLeavesThemOn) {
  HudScene s;
  s.ui->EnterGamePlayScreen();
  // After 0.1 s the panels are still on their way out, as the slide needs up to 0.35 s. The 0.5 s
  // wait after the return goes past the moment when the first slide would have switched them off,
  // so a leftover completion would show.
  s.Frames(testing::FramesFor(0.1));
  s.ui->BackToMainScreen();
  s.Frames(testing::FramesFor(0.5));
  for (RectTransform* panel : s.SidePanels()) EXPECT_TRUE(panel->gameObject().activeSelf());
}

TEST(GamePlayUIReloadButton, TheFirstShotBringsItInAndTheLastEnemysDeathTakesItOut) {
  HudScene s;
  // The resting place comes from the screen's own stored position, because the button itself is
  // parked off screen at this point.
  const Vector2 home = s.ui->reloadButtonStartAnchorPos;
  EXPECT_FLOAT_EQ(s.ui->reloadButtonIngameRect->anchoredPosition().x, 2000.0f) << "parked right of the screen";
  EXPECT_FLOAT_EQ(s.ui->reloadButtonIngameRect->anchoredPosition().y, s.ui->unlimitedAmmoStartAnchorPos.y);
  EventDispatcherExtension::PostEvent(&s, EventID::PlayerShot);
  s.Frames(testing::FramesFor(0.35));
  EXPECT_TRUE(s.ui->reloadButtonIngameRect->gameObject().activeSelf());
  EXPECT_NEAR((s.ui->reloadButtonIngameRect->anchoredPosition() - home).Magnitude(), 0.0f, 1e-3f);
  // The extra wait lets whatever the first shot started run out, so a tween found after the second
  // shot could only come from that shot.
  s.Frames(testing::FramesFor(1.5));
  EventDispatcherExtension::PostEvent(&s, EventID::PlayerShot);
  EXPECT_FALSE(TweenSystem::Current()->IsTweening(s.ui->reloadButtonIngameRect.Get()))
      << "a later shot finds it home and leaves it be";
  EventDispatcherExtension::PostEvent(&s, EventID::AllEnemiesDie);
  s.Frames(testing::FramesFor(0.35));
  EXPECT_FALSE(s.ui->reloadButtonIngameRect->gameObject().activeSelf());
}

TEST(GamePlayUIReloadButton, CarriesItsVideoBadgeFromTheSecondLevelOn) {
  HudScene s;
  for (const auto& [level, badge] : {std::pair{1, false}, std::pair{2, true}, std::pair{7, true}}) {
    // The number is stored first because the screen reads it while handling LoadLevel. Level 1 is
    // the only one of the three without the badge.
    UserData::SetLevelNumber(level);
    EventDispatcherExtension::PostEvent(&s, EventID::LoadLevel);
    EXPECT_EQ(s.ui->videoIconReloadButton->gameObject().activeSelf(), badge) << "level " << level;
    EXPECT_EQ(s.ui->_levelText->text, "LEVEL " + std::to_string(level));
  }
}

TEST(GamePlayUIAmmunition, AReloadWithOneShotLeftRedrawsTheOtherTwoAQuarterSecondApart) {
  HudScene s;
  // Icons 1 and 2 are marked spent by hand and icon 0 is left alone, which matches the one
  // remaining shot sent with the event.
  s.ui->_bulletImages[1]->sprite = s.ui->disableBulletSprite;
  s.ui->_bulletImages[2]->sprite = s.ui->disableBulletSprite;
  // The payload 1 is the number of shots left, and so also the index of the first icon to redraw.
  // That icon changes during the post itself; the next one follows between 0.2 s and 0.3 s later.
  EventDispatcherExtension::PostEvent(&s, EventID::PlayerReloadBullet, 1);
  EXPECT_FALSE(s.IconSpent(1));
  EXPECT_TRUE(s.IconSpent(2));
  EXPECT_NEAR(s.ui->_bulletImages[1]->transform().localScale().x, 2.0f, 1e-4f) << "it pops in large";
  s.Frames(testing::FramesFor(0.2));
  EXPECT_TRUE(s.IconSpent(2));
  s.Frames(testing::FramesFor(0.1));
  EXPECT_FALSE(s.IconSpent(2));
  s.Frames(testing::FramesFor(0.3));
  EXPECT_NEAR(s.ui->_bulletImages[2]->transform().localScale().x, 1.0f, 1e-4f);
}

TEST(GamePlayUIAmmunition, TheUnlimitedDisplayReplacesTheIconsUntilTheLevelIsReset) {
  HudScene s;
  s.ui->SetUnlimitedAmmoState();
  // The two displays swap by alpha, so exactly one of them has alpha 1 before and after the reset.
  // The button that asks for unlimited ammunition is switched off as well.
  EXPECT_FLOAT_EQ(s.ui->limitedAmmoCanvasGroup->alpha, 0.0f);
  EXPECT_FLOAT_EQ(s.ui->unlimitedAmmoCanvasGroup->alpha, 1.0f);
  EXPECT_FALSE(s.ui->unlimitedAmmoButton->gameObject().activeSelf());
  EventDispatcherExtension::PostEvent(&s, EventID::ResetDataLevel);
  EXPECT_FLOAT_EQ(s.ui->limitedAmmoCanvasGroup->alpha, 1.0f);
  EXPECT_FLOAT_EQ(s.ui->unlimitedAmmoCanvasGroup->alpha, 0.0f);
}

TEST(GamePlayUIToasts, ASecondToastReplacesTheTextAndStaysItsFullTime) {
  HudScene s;
  EventDispatcherExtension::PostEvent(&s, EventID::ShowToast, std::string("first"));
  // The second toast arrives 1.5 s into the first one's 2 s. A timer left from the first would
  // hide it 0.5 s later, well before the check at 1.9 s; its own time runs out between 1.9 s and
  // 2.1 s.
  s.Frames(testing::FramesFor(1.5));
  EventDispatcherExtension::PostEvent(&s, EventID::ShowToast, std::string("second"));
  ASSERT_NE(s.Toast(), nullptr);
  EXPECT_EQ(*s.Toast(), "second");
  s.Frames(testing::FramesFor(1.9));
  EXPECT_NE(s.Toast(), nullptr) << "the first toast's time does not cut the second short";
  s.Frames(testing::FramesFor(0.2));
  EXPECT_EQ(s.Toast(), nullptr);
}

struct VideoCase {
  const char* name;
  /// How the video ends; none means the screen has no way to videos.
  std::function<void(RewardedVideoCallbacks&)> outcome;
  // Whether the player gets the reward, the same for the ammunition and the coins.
  bool granted;
  friend void PrintTo(const VideoCase& c, std::ostream* out) { *out << c.name; }
};

class GamePlayUIVideoButtons : public ::testing::TestWithParam<VideoCase> {};

TEST_P(GamePlayUIVideoButtons, GrantOnlyAVideoWatchedToItsRewardAndElseSayNoneWasAvailable) {
  HudScene s;
  // The coins are paid with a resources controller in the scene; it is removed again at the end of
  // the test.
  auto* resources = SceneObject::Create("Resources")->AddComponent<PlayerResourcesController>();
  resources->_fXManager = SceneObject::Create("FX")->AddComponent<FXManager>();
  std::vector<std::string> asked;
  // An empty std::function converts to false, so in that case rewardedVideos stays unset and the
  // request list must remain empty.
  if (GetParam().outcome) {
    s.ui->rewardedVideos = [&asked](const std::string& position, RewardedVideoCallbacks callbacks) {
      asked.push_back(position);
      // The video is answered inside the request itself, so its result is already in when the
      // tap's frames have run.
      GetParam().outcome(callbacks);
    };
  }
  // The buttons are tapped only after the panels have had time to reach their home positions,
  // since CentreOf measures where they are now.
  s.ui->BackToMainScreen();
  s.Frames(testing::FramesFor(0.4));
  s.Tap(CentreOf(*s.ui->unlimitedAmmoRect));
  EXPECT_EQ(s.ui->unlimitedAmmoCanvasGroup->alpha, GetParam().granted ? 1.0f : 0.0f);
  EXPECT_EQ(s.Toast() != nullptr, !GetParam().granted);
  // With no toast the text is taken as empty, so one comparison covers both the granted and the
  // refused cases.
  EXPECT_EQ(s.Toast() ? *s.Toast() : std::string(), GetParam().granted ? "" : "Video not available");

  s.Tap(CentreOf(*s.ui->freeCoinsRect));
  // The text counts up over time, so the wait must outlast the count before the panel can show the
  // full 500.
  s.Frames(testing::FramesFor(1.1));
  EXPECT_EQ(UserData::CoinsNumber(), GetParam().granted ? 500 : 0);
  EXPECT_EQ(s.ui->coinsTextUI->text, GetParam().granted ? "500" : "0") << "the coin panel follows the count-up";
  EXPECT_EQ(asked.size(), GetParam().outcome ? 2u : 0u);
  // The size check above does not stop the test when it fails, so the entries are read only if
  // both exist.
  if (asked.size() == 2) {
    EXPECT_EQ(asked[0], "UnlimitedAmmo");
    EXPECT_EQ(asked[1], "FreeDollar");
  }
  DestroyImmediate(&resources->gameObject());
}

// A video that fails, one closed early and no video at all must look the same to the player; only
// closed(true) grants anything.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, GamePlayUIVideoButtons,
    ::testing::Values(VideoCase{"NoWayToVideos", {}, false},
                      VideoCase{"NoneCouldBeShown", [](RewardedVideoCallbacks& c) { c.failed(); }, false},
                      VideoCase{"ClosedEarly", [](RewardedVideoCallbacks& c) { c.closed(false); }, false},
                      VideoCase{"WatchedToTheEnd", [](RewardedVideoCallbacks& c) { c.closed(true); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GamePlayUIPopupButtons, SettingsAndTheGunShopOpenWhatTheSceneGaveThem) {
  HudScene s;
  testing::PopupAnnouncements announcements;
  PopupBase* settings = testing::BuildTestPopup("Settings");
  PopupBase* shop = testing::BuildTestPopup("Shop");
  s.Frames(1);
  s.ui->settingPopup = settings;
  s.ui->BackToMainScreen();
  s.Frames(testing::FramesFor(0.4));
  // No shop has been assigned yet, so this tap reaches a button with nothing to open.
  s.Tap(CentreOf(*s.ui->selectGunRect));
  EXPECT_TRUE(announcements.posts.empty()) << "a gun-shop button without a shop opens nothing";
  s.Tap(CentreOf(*s.ui->settingsRect));
  EXPECT_TRUE(settings->isShowing());
  // Settings is closed and given 0.4 s to go away before the shop button behind it is tapped.
  settings->HidePopup();
  s.ui->_gunButtonManager = shop;
  s.Frames(testing::FramesFor(0.4));
  s.Tap(CentreOf(*s.ui->selectGunRect));
  EXPECT_TRUE(shop->isShowing());
}

TEST(GamePlayUIControls, EveryButtonOfTheScreenIsOneOfTheControlsThatDoNotShoot) {
  HudScene s;
  s.ui->BackToMainScreen();
  s.Frames(testing::FramesFor(0.4));
  for (RectTransform* control : s.SidePanels()) {
    SCOPED_TRACE(control->gameObject().name());
    // The pointer only moves here, without a press: both queries depend on its position alone.
    s.pointer.Move(CentreOf(*control));
    s.Frames(1);
    EXPECT_FALSE(s.ui->IsMouseNotOnUIElements());
    EXPECT_FALSE(s.ui->MouseOnEnterLevelRange()) << "a press on a control does not start the level either";
  }
  // A point clear of all five panels, where both answers turn to true. Without it, queries that
  // always returned false would pass the loop above.
  s.pointer.Move({540, 900});
  s.Frames(1);
  EXPECT_TRUE(s.ui->IsMouseNotOnUIElements());
  EXPECT_TRUE(s.ui->MouseOnEnterLevelRange());
}

}  // namespace
}  // namespace game
