/*
 * Turns command-line arguments into options and play-script text into commands, then feeds those
 * commands to the frame loop as pointer input. Both parsers stop at the first mistake and explain
 * it in an error string, so playback does no range checks of its own. Poll is a small state
 * machine: it first finishes what an earlier frame left open, then starts commands until one uses
 * up the frame. ScreenshotSoon reads the state Poll leaves behind, so its answer belongs to the
 * time after one poll and before the next.
 */
#include "platform/harness/harness.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace game {
namespace {

// Larger than any screen a window could be shown on: a bigger size is a typing slip.
constexpr std::int64_t MAX_WINDOW_PIXELS = 8192;

// The whole text must be the number: "12x", "" and values out of range fail, and so does a leading
// "+" or space. With "12x", OUT has already been set to 12, so use it only on true.
bool ParseInt64(const std::string& text, std::int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// An unsigned from_chars takes no minus sign, so "-1" is refused instead of wrapping to a huge
// value.
bool ParseUint64(const std::string& text, std::uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Accepts "inf", "nan" and overflowing values such as "1e99", so callers must test for finiteness.
// Empty text needs its own test, because the end check would otherwise pass with nothing read.
bool ParseFloat(const std::string& text, float& out) {
  // strtof, not from_chars: g++ 12's float from_chars is fine, but strtof
  // also takes "1e-3" style values the same way on every libc we ship on.
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Pointers may leave the screen (a drag pulled past the edge), but a number a
// screen beyond it is a typing mistake, not a gesture.
bool OnOrNearScreen(float x, float y) {
  constexpr float W = 1080.0f, H = 1920.0f;
  // Allows x from -1080 to 2160 and y from -1920 to 3840, both ends included.
  return x >= -W && x <= 2 * W && y >= -H && y <= 2 * H;
}

bool SaneSeconds(float seconds) { return seconds >= 0.0f && seconds <= SCRIPT_MAX_SECONDS; }

}  // namespace

std::string HarnessUsage() {
  return "usage: game [--headless] [--draw-every-frame] [--user-dir DIR] [--seed N] [--frames N] [--fixed-dt]\n"
         "            [--script FILE] [--scene NAME] [--window WxH]\n"
         "  --headless      no window; draw off-screen only the frames a screenshot shows\n"
         "  --draw-every-frame  draw every frame even when headless\n"
         "  --user-dir DIR  settings store, log and local service files (default: the XDG data folder)\n"
         "  --seed N        seed of the random source\n"
         "  --frames N      stop after N frames\n"
         "  --fixed-dt      advance game and real time by exactly 1/60 s per frame\n"
         "  --script FILE   play a script: wait S, press X Y, move X Y, release, tap X Y,\n"
         "                  drag X1 Y1 X2 Y2 S, screenshot FILE.png, quit\n"
         "  --scene NAME    open this scene first (PersistentScene, the default; Showcase; HumanRigPreview)\n"
         "  --window WxH    open the window at W x H pixels (e.g. 540x1260 for a 9:21 phone)\n";
}

bool ParseHarnessOptions(int argc, const char* const* argv, HarnessOptions& out, std::string& error) {
  // Drops whatever the caller had in OUT; after a failure it holds the options read before the bad
  // one.
  out = HarnessOptions{};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument, whatever it looks like, and moves the loop's index past it so that
    // it is not read as an option too.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--draw-every-frame") {
      out.drawEveryFrame = true;
    } else if (arg == "--fixed-dt") {
      out.fixedDt = true;
    } else if (arg == "--help" || arg == "-h") {
      out.showHelp = true;
    } else if (arg == "--user-dir") {
      if (!value(out.userDir)) return false;
      if (out.userDir.empty()) {
        error = "--user-dir needs a folder";
        return false;
      }
    } else if (arg == "--script") {
      if (!value(out.scriptPath)) return false;
    } else if (arg == "--scene") {
      if (!value(out.scene)) return false;
    } else if (arg == "--seed") {
      std::uint64_t seed = 0;
      if (!value(v)) return false;
      if (!ParseUint64(v, seed)) {
        error = "--seed needs a non-negative integer, got \"" + v + "\"";
        return false;
      }
      // Set only when the option is given, so "--seed 0" stays different from no seed at all.
      out.seed = seed;
    } else if (arg == "--frames") {
      std::int64_t frames = 0;
      if (!value(v)) return false;
      if (!ParseInt64(v, frames) || frames < 0) {
        error = "--frames needs a non-negative integer, got \"" + v + "\"";
        return false;
      }
      out.frames = frames;
    } else if (arg == "--window") {
      if (!value(v)) return false;
      // Splits at the first "x": "540x1260" gives 540 and 1260, while "540x12x3" leaves "12x3",
      // which ParseInt64 refuses.
      const auto x = v.find('x');
      std::int64_t width = 0;
      std::int64_t height = 0;
      if (x == std::string::npos || !ParseInt64(v.substr(0, x), width) || !ParseInt64(v.substr(x + 1), height) ||
          width < 1 || height < 1 || width > MAX_WINDOW_PIXELS || height > MAX_WINDOW_PIXELS) {
        error = "--window needs WIDTHxHEIGHT in pixels from 1 to " + std::to_string(MAX_WINDOW_PIXELS) + ", got \"" +
                v + "\"";
        return false;
      }
      // The narrowing cannot overflow, as both sizes are at most MAX_WINDOW_PIXELS here.
      out.windowWidth = static_cast<int>(width);
      out.windowHeight = static_cast<int>(height);
    } else {
      error = "unknown option \"" + arg + "\"";
      return false;
    }
  }
  return true;
}

std::string DefaultUserDir(const std::string& appFolder) {
  // A relative or empty XDG_DATA_HOME is passed over, and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/" + appFolder;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/" + appFolder;
  return "./" + appFolder;
}

// On false, OUT still holds the commands of the lines before the bad one.
bool ParsePlayScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    // Counted before blank lines are skipped, so messages give the line number an editor shows.
    ++number;
    // Cuts even inside a word, so a screenshot's file name cannot contain "#".
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;

    ScriptCommand c;
    c.line = number;
    const std::string& verb = w[0];
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    std::string badNumber;
    // COUNT leaves out the verb and must equal the number of targets; the size test keeps w[k] in
    // range.
    auto numbers = [&](std::size_t count, std::initializer_list<float*> into) {
      if (w.size() != count + 1) return false;
      std::size_t k = 1;
      for (float* f : into) {
        if (!ParseFloat(w[k], *f)) return false;
        if (!std::isfinite(*f)) {
          badNumber = w[k];
          return false;
        }
        ++k;
      }
      return true;
    };
    // The number that is not finite, named, or else the command's usage.
    auto failNumbers = [&](const std::string& usage) {
      // "wait 1e99" names the number as not finite, while "wait abc" gets the usage text.
      return fail(badNumber.empty() ? usage : "\"" + badNumber + "\" is not a finite number");
    };
    const std::string seconds = "SECONDS from 0 to " + std::to_string(static_cast<int>(SCRIPT_MAX_SECONDS));
    if (verb == "wait") {
      c.kind = ScriptCommand::Kind::Wait;
      if (!numbers(1, {&c.seconds})) return failNumbers("wait needs SECONDS");
      if (!SaneSeconds(c.seconds)) return fail("wait needs " + seconds);
    } else if (verb == "press" || verb == "move" || verb == "tap") {
      c.kind = verb == "press"  ? ScriptCommand::Kind::Press
               : verb == "move" ? ScriptCommand::Kind::Move
                                : ScriptCommand::Kind::Tap;
      if (!numbers(2, {&c.x1, &c.y1})) return failNumbers(verb + " needs X Y");
      if (!OnOrNearScreen(c.x1, c.y1)) return fail(verb + " is more than a screen off the 1080 x 1920 screen");
    } else if (verb == "release") {
      c.kind = ScriptCommand::Kind::Release;
      if (w.size() != 1) return fail("release takes no arguments");
    } else if (verb == "drag") {
      c.kind = ScriptCommand::Kind::Drag;
      if (!numbers(5, {&c.x1, &c.y1, &c.x2, &c.y2, &c.seconds})) return failNumbers("drag needs X1 Y1 X2 Y2 SECONDS");
      if (!OnOrNearScreen(c.x1, c.y1) || !OnOrNearScreen(c.x2, c.y2)) {
        return fail("drag is more than a screen off the 1080 x 1920 screen");
      }
      if (!SaneSeconds(c.seconds)) return fail("drag needs " + seconds);
    } else if (verb == "screenshot") {
      c.kind = ScriptCommand::Kind::Screenshot;
      if (w.size() != 2) return fail("screenshot needs FILE.png");
      c.path = w[1];
    } else if (verb == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
      if (w.size() != 1) return fail("quit takes no arguments");
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
    out.push_back(std::move(c));
  }
  return true;
}

ScriptInputSource::ScriptInputSource(std::vector<ScriptCommand> commands, FrameClock& clock, ScreenshotFn screenshot)
    : commands_(std::move(commands)), clock_(clock), screenshot_(std::move(screenshot)) {}

// Adds at most one pointer event per call, so the game sees a press, a move and a release in
// separate frames.
void ScriptInputSource::Poll(PlatformEvents& events) {
  using Kind = ScriptCommand::Kind;
  using Type = PointerEvent::Type;
  const double now = clock_.Now();
  pollInterval_ = now - lastPoll_;
  lastPoll_ = now;

  // Finish what an earlier frame began; each of these ends this frame's input.
  switch (phase_) {
    case Phase::Idle:
      break;
    case Phase::Waiting:
      // The slack keeps rounding in the summed frame times from costing an extra frame: at 1/60 s
      // a frame, a wait of 0.5 ends on the 30th poll after it began. The next command then starts
      // in this same poll.
      if (now - phaseStart_ + 1e-9 < current_.seconds) return;
      phase_ = Phase::Idle;
      break;
    case Phase::TapRelease:
      events.pointer.push_back({Type::Release, position_});
      phase_ = Phase::Idle;
      return;
    case Phase::Dragging: {
      // A drag of zero seconds jumps to its end without dividing by zero; the cap at 1 stops a
      // late frame from overshooting.
      const float t =
          current_.seconds <= 0.0f ? 1.0f : static_cast<float>(std::min(1.0, (now - phaseStart_) / current_.seconds));
      // Dragging x from 100 to 500 over 2 s, a poll 0.5 s after the press has t = 0.25 and moves
      // to x = 200.
      const Vector2 p{current_.x1 + (current_.x2 - current_.x1) * t, current_.y1 + (current_.y2 - current_.y1) * t};
      events.pointer.push_back({Type::Move, p});
      position_ = p;
      // The release waits for the next poll, so the end point is first reported as a move.
      if (t >= 1.0f) phase_ = Phase::DragRelease;
      return;
    }
    case Phase::DragRelease:
      events.pointer.push_back({Type::Release, position_});
      phase_ = Phase::Idle;
      return;
  }

  while (next_ < commands_.size()) {
    // Kept as a member because later polls still read a wait's or drag's values. next_ is already
    // past it, which is why finished() also checks the phase.
    current_ = commands_[next_++];
    switch (current_.kind) {
      case Kind::Wait:
        phase_ = Phase::Waiting;
        phaseStart_ = now;
        if (current_.seconds <= 0.0f) {
          phase_ = Phase::Idle;
          continue;
        }
        return;
      case Kind::Press:
      case Kind::Move:
        position_ = {current_.x1, current_.y1};
        events.pointer.push_back({current_.kind == Kind::Press ? Type::Press : Type::Move, position_});
        return;
      case Kind::Release:
        events.pointer.push_back({Type::Release, position_});
        return;
      case Kind::Tap:
        position_ = {current_.x1, current_.y1};
        events.pointer.push_back({Type::Press, position_});
        phase_ = Phase::TapRelease;
        return;
      case Kind::Drag:
        position_ = {current_.x1, current_.y1};
        events.pointer.push_back({Type::Press, position_});
        phase_ = Phase::Dragging;
        phaseStart_ = now;
        return;
      case Kind::Screenshot:
        // Runs inside the poll, and the loop goes on to the next command at once; without a
        // callback the command does nothing.
        if (screenshot_) screenshot_(current_.path);
        continue;
      case Kind::Quit:
        events.quitRequested = true;
        return;
    }
  }
}

bool ScriptInputSource::ScreenshotSoon() const {
  // A tap's release and a drag end the next poll's input before any new command.
  if (phase_ != Phase::Idle && phase_ != Phase::Waiting) return false;
  // Too much of the wait is left for two more polls to end it. For a 1 s wait at 1/60 s a poll, 57
  // intervals in leave 0.05 s, more than 0.033 s, so false; after 58 it passes. The small term
  // absorbs rounding.
  if (phase_ == Phase::Waiting && current_.seconds - (lastPoll_ - phaseStart_) > 2.0 * pollInterval_ + 1e-6)
    return false;
  // Zero-length waits are stepped over because Poll runs through them without using a frame.
  std::size_t i = next_;
  while (i < commands_.size() && commands_[i].kind == ScriptCommand::Kind::Wait && commands_[i].seconds <= 0.0f) ++i;
  return i < commands_.size() && commands_[i].kind == ScriptCommand::Kind::Screenshot;
}

}  // namespace game
