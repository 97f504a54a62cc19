#include "app/game_app.h"
#include "core/user_data.h"
#include "platform/base/service_locator.h"
#include "platform/render/image_file.h"
#include "platform/system/settings_store.h"
#include "tests/support/core_test_support.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace game {
namespace {

namespace fs = std::filesystem;

// A new user's first level, played with the finger: a tap on the play area
// starts the level (while it settles, so that it does not fire), a drag from
// the middle of the screen down and to the left pulls the slingshot back and
// aims the bazooka a little down, at the bombs in front of the enemy, the
// release fires, the bombs go off and the enemy dies.
// 3.5 s after the death the level is won and the end-of-level panel opens.
const char* const PLAY_LEVEL_ONE =
    "wait 0.5\n"
    "tap 540 900\n"
    "wait 1\n"
    "press 540 900\n"
    "move 420 1000\n"
    "wait 0.2\n"
    "move 311 1262\n"
    "wait 0.3\n"
    "release\n"
    "wait 5\n";

// The panel as it looks on the final screenshot: the red ribbon across its top edge and the cream
// board beside the coins, both where the sky or the hills are while it is hidden. Screen pixels,
// origin bottom-left.
bool PanelOnScreen(const Texture2D& shot) {
  const auto at = [&shot](int x, int y) { return shot.Pixel(x, shot.height() - 1 - y); };
  const std::uint8_t* ribbon = at(240, 1440);
  const std::uint8_t* board = at(200, 1000);
  const bool red = ribbon[0] > 150 && ribbon[1] < 130 && ribbon[2] < 130;
  const bool cream = board[0] > 220 && board[1] > 200 && board[0] > board[2] + 25;
  return red && cream;
}

struct FirstLevelCase {
  const char* name;
  /// What the user does once the panel is open (it opens about 1 s into this part); the continue
  /// button lies at (540, 730), in the lower part of the panel in the middle of the screen.
  const char* afterWin;
  /// The level in progress as stored when the run ends.
  std::int32_t currentLevelID;
  bool panelShown;
  friend void PrintTo(const FirstLevelCase& c, std::ostream* out) { *out << c.name; }
};

class FirstLevel : public ::testing::TestWithParam<FirstLevelCase> {};

TEST_P(FirstLevel, IsWonWithThePanelShownAndTheProgressStored) {
  const FirstLevelCase& c = GetParam();
  testing::TempDir dir("first-level");
  const fs::path script = dir.path / "play.txt";
  const fs::path shot = dir.path / "end.png";
  std::ofstream(script) << PLAY_LEVEL_ONE << c.afterWin << "screenshot " << shot.string() << "\nquit\n";
  HarnessOptions options;
  options.headless = true;
  options.fixedDt = true;
  options.seed = 3;
  options.frames = 1500;
  options.userDir = (dir.path / "user").string();
  options.scriptPath = script.string();
  options.scene = "PersistentScene";

  testing::LogCapture log;
  const GameRunResult run = RunGameSession(options);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_LT(run.frames, 1500) << "the script's quit ends the run";
  EXPECT_TRUE(log.errors.empty()) << log.errors.front();
  // The rewards of data/scene.json: one enemy (10), the raised level number 2 (2 x 5), won with one shot (20).
  const auto panelLines = std::count(log.infos.begin(), log.infos.end(), "end-of-level panel: LEVEL 1 won, +40 coins");
  EXPECT_EQ(panelLines, 1) << "the end-of-level panel opened once, after the win of level 1";

  SettingsStore store;
  ASSERT_TRUE(store.Open((dir.path / "user" / "settings.sqlite").string()));
  ScopedService<SettingsStore> provided(&store);
  EXPECT_EQ(UserData::LevelNumber(), 2);
  EXPECT_EQ(UserData::CurrentLevelID(), c.currentLevelID);
  EXPECT_EQ(UserData::CoinsNumber(), 40) << "the coins shown on the panel are the coins stored";

  const auto image = LoadImageFile(shot.string());
  ASSERT_TRUE(image);
  EXPECT_EQ(PanelOnScreen(*image), c.panelShown);
}

INSTANTIATE_TEST_SUITE_P(NewUser, FirstLevel,
                         ::testing::Values(
                             // Won and left on the panel: the next start resumes at the stored number.
                             FirstLevelCase{"StaysOnThePanel", "wait 1\n", -1, true},
                             // Continue is not there yet for a user still tapping at the game.
                             FirstLevelCase{"TapsContinueTooEarly", "tap 540 730\nwait 0.5\n", -1, true},
                             // Once it has appeared, continue builds the second record.
                             FirstLevelCase{"Continues", "wait 3\ntap 540 730\nwait 1\n", 1, false}),
                         [](const ::testing::TestParamInfo<FirstLevelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace game
