#include "app/level_simulation.h"
#include "app/level_solutions.h"
#include "core/level_info_so.h"
#include "core/user_data.h"
#include "platform/base/data_folder.h"
#include "platform/base/service_locator.h"
#include "platform/system/settings_store.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace game {
namespace {

namespace fs = std::filesystem;

using testing::Program;
using testing::TempDir;

// After a plan's last shot: the win comes within the solver's ten seconds, the
// end panel opens with it, and its continue button can be pressed about three
// seconds later.
constexpr float WAIT_FOR_CONTINUE = 14.0f;
// The continue button of the end panel, in the lower part of the panel in the
// middle of the screen.
constexpr const char* TAP_CONTINUE = "tap 540 730\n";
// The interstitial that may follow continue covers the next level, paused, until the user closes it: its close
// button, in the upper right corner, can be pressed after 3 s. The level stood still meanwhile, so the plan
// goes on right after the close as it would have without the ad.
constexpr const char* CLOSE_INTERSTITIAL = "wait 3.2\ntap 970 1810\n";
// How the game's log tells of an interstitial asked for after continue, and of one that was shown.
constexpr const char* CONTINUE_INTERSTITIAL_ASKED = "Show Inter at Continue";
constexpr const char* INTERSTITIAL_SHOWN = "test ad network shows an interstitial";
// Continue builds the next level in the frame of its release; the plan's first
// wait then starts a frame later than on a fresh start, where it starts in the
// frame that builds the level.
constexpr float ONE_FRAME = 1.0f / 60.0f;

// The continues (1 for the first) after which the game's log shows an interstitial.
std::set<int> ContinuesWithAnInterstitial(const std::string& output) {
  std::set<int> shown;
  std::istringstream lines(output);
  std::string line;
  int continues = 0;
  bool waiting = false;
  while (std::getline(lines, line)) {
    if (line.find(CONTINUE_INTERSTITIAL_ASKED) != std::string::npos) {
      ++continues;
      waiting = true;
    } else if (line.find("Show ") != std::string::npos || line.find("end-of-level panel") != std::string::npos) {
      waiting = false;
    } else if (waiting && line.find(INTERSTITIAL_SHOWN) != std::string::npos) {
      shown.insert(continues);
      waiting = false;
    }
  }
  return shown;
}

// A new user opens the game, plays every level of the catalogue in one sitting
// with its stored plan for the starting gun, presses continue on each end
// panel and closes the interstitial that the ads' pacing shows after some of
// them: every level is won in order, and the store ends with the level number
// after the last one and the sum of the coins the panels showed. The offers
// that open between levels stay closed: the shop's scenarios play those.
//
// The script cannot see whether an ad came, and a wait for a close button
// where none came would shift the next plan's shots; but the run is
// deterministic, so the game is played again with a close after each continue
// that showed one, until no ad is left unclosed.
TEST(Campaign, ANewUserWinsEveryLevelInOneRunWithTheStoredPlans) {
  LevelInfoSO catalogue;
  LevelSolutions stored;
  std::string error;
  ASSERT_TRUE(LevelInfoSO::LoadFile(DataFolder::PathOf("levels.json"), catalogue, error)) << error;
  ASSERT_TRUE(LevelSolutions::Load(DataFolder::PathOf("solutions.json"), stored, error)) << error;
  std::map<int, const LevelSolution*> plans;
  for (const LevelSolution& s : stored.solutions) {
    if (s.gunID == 0) plans[s.level] = &s;
  }
  const int levels = static_cast<int>(catalogue.levelInfos.size());
  ASSERT_EQ(static_cast<int>(plans.size()), levels) << "every level has a plan for the starting gun";

  const PointerAim anchor = LevelSimulator(LevelSimulator::Isolation::Reset).aimAnchor();
  const auto campaign = [&](const std::set<int>& closeAfter) {
    std::string script;
    for (int level = 0; level < levels; ++level) {
      std::string plan = PlanScriptText(anchor, plans.at(level)->shots);
      if (level > 0) {
        script += TAP_CONTINUE;
        if (closeAfter.count(level) != 0) script += CLOSE_INTERSTITIAL;
        // The plan opens with its settling wait: one frame less after continue.
        const std::size_t end = plan.find('\n');
        plan = "wait " + std::to_string(std::stof(plan.substr(5, end - 5)) - ONE_FRAME) + plan.substr(end);
      }
      script +=
          "# level " + std::to_string(level + 1) + "\n" + plan + "wait " + std::to_string(WAIT_FOR_CONTINUE) + "\n";
    }
    return script + "quit\n";
  };

  TempDir dir("campaign");
  const fs::path path = dir.path / "campaign.txt";
  const fs::path user = dir.path / "user";
  std::set<int> closeAfter;
  std::string output;
  // One more run per interstitial at most; each run learns of the first one it left unclosed.
  for (int run = 0; run <= levels; ++run) {
    fs::remove_all(user);
    std::ofstream(path) << campaign(closeAfter);
    // The plans are timed from the frame that builds the level, as the solver plays them: the game is opened
    // on its main scene, past the splash, whose own tests show that it leads there.
    Program game(GAME_EXE_PATH,
                 {"--headless", "--fixed-dt", "--no-offers", "--seed", "1", "--scene", "PersistentScene", "--script",
                  path.string(), "--user-dir", user.string()},
                 dir.path / "out.txt");
    ASSERT_EQ(game.Wait(600), 0) << game.Output();
    output = game.Output();
    std::set<int> unclosed;
    for (int shown : ContinuesWithAnInterstitial(output)) {
      if (closeAfter.count(shown) == 0) unclosed.insert(shown);
    }
    if (unclosed.empty()) break;
    closeAfter.insert(*unclosed.begin());
  }
  RecordProperty("interstitials", std::to_string(closeAfter.size()));

  const std::regex panel("end-of-level panel: LEVEL (\\d+) (won|lost), \\+(\\d+) coins");
  int expected = 1;
  std::int64_t coins = 0;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), panel); it != std::sregex_iterator(); ++it) {
    const int number = std::stoi((*it)[1]);
    EXPECT_EQ(number, expected) << "the panels come in the catalogue's order";
    EXPECT_EQ((*it)[2], "won") << "level " << number;
    coins += std::stoll((*it)[3]);
    expected = number + 1;
  }
  EXPECT_EQ(expected, levels + 1) << "the last panel seen was for level " << expected - 1;

  SettingsStore store;
  ASSERT_TRUE(store.Open((user / "settings.sqlite").string()));
  ScopedService<SettingsStore> provided(&store);
  EXPECT_EQ(UserData::LevelNumber(), levels + 1) << "the number after the last level won";
  EXPECT_EQ(UserData::CoinsNumber(), coins) << "the store holds the coins the panels showed";
  RecordProperty("coins", std::to_string(coins));
}

}  // namespace
}  // namespace game
