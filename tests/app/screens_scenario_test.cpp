#include "app/game_scenes.h"
#include "app/persistent_scene.h"
#include "characters/enemy_manager.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/random.h"
#include "platform/harness/harness.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"
#include "platform/scene/find.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/button.h"
#include "platform/ui_toolkit/canvas_group.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "platform/ui_toolkit/text.h"
#include "shooting/player/player.h"
#include "tests/support/core_test_support.h"
#include "tests/support/scripted_game.h"
#include "tests/ui/popup_test_support.h"
#include "ui/end_level_panel.h"
#include "ui/game_play_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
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

// Once the level is running: a drag down and to the left that aims the bazooka steeply up, over the enemy
// and off the level, and fires.
const char* const SHOOT_A_MISS =
    "press 379 1038\n"
    "move 379 998\n"
    "wait 0.3\n"
    "release\n"
    "wait 1.5\n";

// Where the continue button of the end-of-level panel is.
const char* const TAP_CONTINUE = "tap 540 730\n";

/// The game's main scene on a fresh store, played by scripts as a new user plays it.
class NewUserGame {
 public:
  NewUserGame() {
    game_.Start(3, PERSISTENT_SCENE);
    Frames(2);
  }
  NewUserGame(const NewUserGame&) = delete;
  NewUserGame& operator=(const NewUserGame&) = delete;

  /// Plays SCRIPT to its end, then one frame more.
  void Play(const std::string& script) { game_.Play(script); }
  void Frames(int n) { game_.Frames(n); }

  GamePlayUI& hud() const { return *GamePlayUI::instance(); }
  GameManager& gameManager() const { return *GameManager::instance(); }
  Player& player() const { return *gameManager()._player; }
  EndLevelPanel& panel() const { return *gameManager()._endLevelPanel; }
  std::vector<bool> SpentIcons() const {
    std::vector<bool> spent;
    for (const Ref<Image>& icon : hud()._bulletImages) spent.push_back(icon->sprite == hud().disableBulletSprite);
    return spent;
  }
  std::string Toast() const { return hud().toastGO->activeSelf() ? hud().toastText->text : std::string(); }
  bool HomePanelsShown() const {
    for (const Ref<RectTransform>& panel : {hud().settingsRect, hud().unlimitedAmmoRect, hud().coinsPanelRect,
                                            hud().selectGunRect, hud().freeCoinsRect}) {
      if (!panel->gameObject().activeInHierarchy()) return false;
    }
    return true;
  }

 private:
  testing::TempStore store_;
  ManualFrameClock clock_;
  testing::ScriptedGame game_{clock_};
};

Vector2 CentreOf(const RectTransform& control) {
  const auto corners = control.GetWorldCorners();
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

std::string Joined(std::initializer_list<const char*> parts) {
  std::string script;
  for (const char* part : parts) script += part;
  return script;
}

// A tap on a control: the centre of its rectangle, in script form.
std::string TapOn(const RectTransform& control) {
  const Vector2 at = CentreOf(control);
  std::ostringstream line;
  line << "tap " << at.x << ' ' << at.y << '\n';
  return line.str();
}

TEST(NewUserScreens, TheHomeFaceShowsTheCoinTotalAndTheLevelAndBothGrowWithAWin) {
  NewUserGame game;
  game.Play("wait 1\n");
  EXPECT_TRUE(game.hud().isShowing());
  EXPECT_TRUE(game.HomePanelsShown());
  EXPECT_EQ(game.hud().coinsTextUI->text, "0");
  EXPECT_EQ(game.hud()._levelText->text, "LEVEL 1");
  EXPECT_EQ(game.SpentIcons(), (std::vector<bool>{false, false, false}));

  game.Play(WIN_LEVEL_ONE);
  ASSERT_TRUE(game.panel().isShowing()) << "the first level is won";
  EXPECT_EQ(game.panel().coinsTextUI->text, "40") << "the panel's total follows the count-up";
  game.Play(Joined({"wait 3\n", TAP_CONTINUE, "wait 1\n"}));
  EXPECT_FALSE(game.panel().isShowing());
  EXPECT_TRUE(game.hud().isShowing()) << "the next level opens on the home face";
  EXPECT_TRUE(game.HomePanelsShown());
  EXPECT_EQ(game.hud().coinsTextUI->text, "40");
  EXPECT_EQ(game.hud()._levelText->text, "LEVEL 2");
}

TEST(NewUserScreens, TapsOnTheHomeFacesButtonsNeitherStartTheLevelNorFire) {
  NewUserGame game;
  std::ostringstream taps;
  // The settings first, closed again: the popup it opens covers the others.
  const auto& closeSettings = dynamic_cast<const RectTransform&>(game.hud().settingPopup->xButton->transform());
  game.Play("wait 1.5\n" + TapOn(*game.hud().settingsRect) + "wait 0.5\n");
  EXPECT_TRUE(game.hud().settingPopup->isShowing());
  taps << TapOn(closeSettings) << "wait 0.5\n"
       << TapOn(*game.hud().unlimitedAmmoRect)
       << TapOn(*game.hud().freeCoinsRect)
       // Last: the shop opens over the home face.
       << TapOn(*game.hud().selectGunRect) << "wait 0.5\n";
  game.Play(taps.str());
  EXPECT_FALSE(game.hud().settingPopup->isShowing());
  EXPECT_FALSE(game.gameManager().isPlaying());
  EXPECT_TRUE(game.hud().isShowing());
  EXPECT_EQ(game.player().bulletShootedInLevel, 0);
  EXPECT_EQ(game.player().currentBulletAmount, 3);
  EXPECT_EQ(game.Toast(), "Video not available") << "no video can be shown yet, and the user is told so";
  EXPECT_TRUE(game.hud()._gunButtonManager->isShowing());
  game.Play("wait 2\n");
  EXPECT_EQ(game.Toast(), "") << "the toast goes after its time";
}

TEST(NewUserScreens, ThePlayFaceKeepsTheTitleAndGreysAnIconPerShotAndItsReloadButtonDoesNotFire) {
  NewUserGame game;
  game.Play("wait 0.5\ntap 540 900\nwait 1.2\n");
  ASSERT_TRUE(game.gameManager().isPlaying());
  game.Play("wait 0.4\n");
  EXPECT_FALSE(game.hud().isShowing());
  EXPECT_FALSE(game.HomePanelsShown()) << "the side panels have slid off";
  EXPECT_TRUE(game.hud()._levelText->gameObject().activeInHierarchy());
  EXPECT_EQ(game.hud()._levelText->text, "LEVEL 1");

  game.Play(SHOOT_A_MISS);
  ASSERT_EQ(game.player().bulletShootedInLevel, 1);
  ASSERT_GT(FindObjectOfType<EnemyManager>()->enemyAmount, 0) << "the shot missed";
  EXPECT_EQ(game.SpentIcons(), (std::vector<bool>{false, false, true}));
  RectTransform& reload = *game.hud().reloadButtonIngameRect;
  EXPECT_TRUE(reload.gameObject().activeInHierarchy()) << "the first shot brought the reload button in";

  // A tap and a short drag that stay on the reload button.
  const Vector2 at = CentreOf(reload);
  std::ostringstream presses;
  presses << TapOn(reload) << "press " << at.x << ' ' << at.y << "\nmove " << at.x - 30 << ' ' << at.y - 30
          << "\nwait 0.3\nrelease\nwait 0.5\n";
  game.Play(presses.str());
  EXPECT_EQ(game.player().bulletShootedInLevel, 1) << "a press on a control never fires";
  EXPECT_EQ(game.player().currentBulletAmount, 3) << "on the first level the reload button refills for free";
  EXPECT_EQ(game.SpentIcons(), (std::vector<bool>{false, false, false}));

  game.Play(SHOOT_A_MISS);
  EXPECT_EQ(game.player().bulletShootedInLevel, 2);
  EXPECT_EQ(game.SpentIcons(), (std::vector<bool>{false, false, true}));
}

// A popup that opens on its own, as the try-out offer and the rating popup do, with the fade delay they use.
class SelfOpeningPopup : public PopupBase {
 public:
  GAME_COMPONENT_INLINE(SelfOpeningPopup)
  void Queue() {
    QueueShowPopup(0.5f, [] { return true; });
  }
};

TEST(NewUserScreens, ASelfOpeningPopupWaitsForTheEndPanelWhoseContinueComesOnlyAfterThreeSeconds) {
  NewUserGame game;
  game.Play(WIN_LEVEL_ONE);
  ASSERT_TRUE(game.panel().isShowing());
  auto* offer = testing::BuildTestPopup<SelfOpeningPopup>("Offer");
  game.Frames(1);
  offer->Queue();

  // The continue choice is not there yet for a user still tapping at the game.
  game.Play(Joined({TAP_CONTINUE, "wait 1\n"}));
  EXPECT_TRUE(game.panel().isShowing());
  EXPECT_FALSE(offer->isShowing()) << "never over another popup";

  game.Play(Joined({"wait 2\n", TAP_CONTINUE}));
  EXPECT_FALSE(game.panel().isShowing());
  EXPECT_TRUE(offer->isShowing()) << "shown once the panel has gone";
  EXPECT_EQ(game.gameManager().currentAmountPopupShowing(), 1);
  EXPECT_FALSE(offer->canvasGroup->blocksRaycasts) << "its fade waits half a second";
  game.Play("wait 0.9\n");
  EXPECT_TRUE(offer->canvasGroup->blocksRaycasts);
  EXPECT_FLOAT_EQ(offer->canvasGroup->alpha, 1.0f);

  game.Play("tap 540 900\nwait 0.5\n");
  EXPECT_FALSE(game.gameManager().isPlaying()) << "a tap on the offer does not start the level below it";
  offer->HidePopup();
  game.Play("wait 0.5\ntap 540 900\nwait 0.2\n");
  EXPECT_TRUE(game.gameManager().isPlaying());
}

}  // namespace
}  // namespace game
