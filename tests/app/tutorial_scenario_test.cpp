#include "app/game_app.h"
#include "platform/render/image_file.h"
#include "platform/render/texture.h"
#include "tests/support/temp_dir.h"
#include "ui/tutorial.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

namespace game {
namespace {

namespace fs = std::filesystem;

// The hand's knuckles on a screenshot of the game: skin where the sky or the hills would be. Reference pixels,
// origin bottom-left.
bool HandOnScreen(const Texture2D& shot, Vector2 tip) {
  const int x = static_cast<int>(tip.x + 0.1f * 190.0f);
  const int y = static_cast<int>(tip.y + 0.5f * 190.0f);
  const std::uint8_t* p = shot.Pixel(x, shot.height() - 1 - y);
  return p[0] > 200 && p[1] > 150 && p[0] > p[2] + 40;
}

// A new user opens the game: on the first level's home face the hand points where to drag, still, and it goes
// with the tap-to-play hint as soon as the first tap starts the level.
TEST(TutorialScenario, ANewUserSeesTheHandOnTheFirstHomeFaceAndLosesItWithTheFirstTap) {
  testing::TempDir dir("tutorial");
  const fs::path script = dir.path / "play.txt";
  const fs::path early = dir.path / "early.png";
  const fs::path later = dir.path / "later.png";
  const fs::path playing = dir.path / "playing.png";
  std::ofstream(script) << "wait 0.4\nscreenshot " << early.string() << "\nwait 1.2\nscreenshot " << later.string()
                        << "\ntap 540 900\nwait 1\nscreenshot " << playing.string() << "\nquit\n";
  HarnessOptions options;
  options.headless = true;
  options.fixedDt = true;
  options.seed = 3;
  options.frames = 600;
  options.userDir = (dir.path / "user").string();
  options.scriptPath = script.string();
  options.scene = "PersistentScene";
  GameOptions game;
  game.harness = options;
  ASSERT_EQ(RunGameSession(game).exitCode, 0);

  // Where the scene puts it: at the aim end point of the anchor at (0.5, 0.62) of the 1080 x 1920 screen.
  const std::optional<Vector2> tip = FindAimEndPoint({540.0f, 0.62f * 1920.0f});
  ASSERT_TRUE(tip.has_value());
  for (const auto& [shot, shown] : {std::pair{early, true}, std::pair{later, true}, std::pair{playing, false}}) {
    SCOPED_TRACE(shot.filename().string());
    const auto image = LoadImageFile(shot.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(HandOnScreen(*image, *tip), shown);
  }
}

}  // namespace
}  // namespace game
