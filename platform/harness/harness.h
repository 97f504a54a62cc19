#pragma once

#include "platform/scene/engine_hooks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game {

/// Desktop development and test options of the game executable. They are
/// not game configuration: the game reads none of them.
struct HarnessOptions {
  /// No window: the same drawing into an off-screen surface.
  bool headless = false;
  /// Where the settings store, the log and the local service files live.
  std::string userDir;
  /// Seed of the random source; unset means a seed from the clock.
  std::optional<std::uint64_t> seed;
  /// Stop after this many frames; unset means run until quit.
  std::optional<std::int64_t> frames;
  /// Advance game and real time by exactly 1/60 s a frame instead of the wall clock.
  bool fixedDt = false;
  /// Draw every frame even when headless. Headless runs otherwise draw only
  /// the frames a script's screenshot shows: nobody sees the others.
  bool drawEveryFrame = false;
  /// A play script to run.
  std::string scriptPath;
  /// The scene to open first; empty means the game's own first scene.
  std::string scene;
  /// Window size in window pixels, to see the letterboxed screen on other shapes of phone; 0 keeps the
  /// display's own size. Ignored when headless.
  int windowWidth = 0;
  int windowHeight = 0;
  bool showHelp = false;
};

/// Parses the command line. Answers false with a message for anything it
/// does not know or a value it cannot read.
bool ParseHarnessOptions(int argc, const char* const* argv, HarnessOptions& out, std::string& error);
std::string HarnessUsage();
/// $XDG_DATA_HOME/<appFolder>, else ~/.local/share/<appFolder>, else ./<appFolder>.
std::string DefaultUserDir(const std::string& appFolder);

/// One line of a play script. Coordinates are reference-screen pixels
/// (1080 x 1920, origin bottom-left, Y up), at most one screen beyond its
/// edges; times are seconds, 0 to SCRIPT_MAX_SECONDS.
struct ScriptCommand {
  enum class Kind { Wait, Press, Move, Release, Tap, Drag, Screenshot, Quit };
  Kind kind = Kind::Wait;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  float seconds = 0;
  std::string path;
  int line = 0;
};

/// The longest wait or drag a script may ask for: an hour.
inline constexpr float SCRIPT_MAX_SECONDS = 3600.0f;

/// Parses a play script: one command a line, "#" starts a comment, blank
/// lines are skipped. Answers false with "line N: ..." on the first bad line,
/// non-finite numbers and the limits above included.
bool ParsePlayScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

/// Plays a script as the frame loop's input: each pointer command takes one
/// frame (a tap presses in one frame and releases in the next; a drag presses,
/// moves every frame for its seconds, then releases), waits count the frame
/// clock's real time, screenshot and quit take no frame.
class ScriptInputSource final : public InputSource {
 public:
  using ScreenshotFn = std::function<void(const std::string& path)>;

  ScriptInputSource(std::vector<ScriptCommand> commands, FrameClock& clock, ScreenshotFn screenshot);
  void Poll(PlatformEvents& events) override;
  /// Every command has run.
  bool finished() const { return next_ >= commands_.size() && phase_ == Phase::Idle; }
  /// Whether one of the next two polls may take a screenshot, judging by the
  /// time between the last two: the frame drawn now is then the one it shows.
  bool ScreenshotSoon() const;

 private:
  enum class Phase { Idle, Waiting, TapRelease, Dragging, DragRelease };

  std::vector<ScriptCommand> commands_;
  FrameClock& clock_;
  ScreenshotFn screenshot_;
  std::size_t next_ = 0;
  Phase phase_ = Phase::Idle;
  double phaseStart_ = 0.0;
  double lastPoll_ = 0.0;
  double pollInterval_ = 0.0;
  ScriptCommand current_;
  /// Where the pointer is; a release happens where the pointer last was.
  Vector2 position_;
};

}  // namespace game
