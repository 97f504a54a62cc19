/*
 * Checks three layers of a scripted run: the command line parser, the play script parser, and the
 * input source that plays parsed commands into an engine. The parser tests feed literal text and
 * look at the parsed fields or the error wording. The playback tests parse a short script, hand
 * the commands to a source that shares the fixture's clock, make it the engine's input and then
 * step frames one at a time or in a batch. What gameplay code reads in those frames is recorded by
 * a component and compared frame by frame.
 */
#include "platform/harness/harness.h"

#include "platform/scene/input.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace game {
namespace {

// Puts a program name in front, as argv[0] is in a real start, so the tests list options alone.
// The list is taken by value, so the insertion leaves the caller's copy as it was. No null pointer
// ends the array; the count passed beside it is the bound.
bool Parse(std::vector<const char*> args, HarnessOptions& options, std::string& error) {
  args.insert(args.begin(), "game");
  return ParseHarnessOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(HarnessOptions, ReadsEveryOptionAndRejectsBadValues) {
  HarnessOptions o;
  std::string error;
  ASSERT_TRUE(Parse({"--headless", "--draw-every-frame", "--user-dir", "/tmp/u", "--seed", "7", "--frames", "120",
                     "--fixed-dt", "--script", "s.txt", "--window", "540x1260"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.drawEveryFrame);
  EXPECT_TRUE(o.fixedDt);
  EXPECT_EQ(o.userDir, "/tmp/u");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.scriptPath, "s.txt");
  EXPECT_EQ(o.windowWidth, 540);
  EXPECT_EQ(o.windowHeight, 1260);

  // Each entry breaks one rule: a missing value, a negative or non-numeric count, an empty
  // directory, an unknown option, or a window size that lacks a part, has a zero side, is too tall
  // or is no number at all.
  const std::vector<std::vector<const char*>> bad = {{"--seed"},
                                                     {"--seed", "-3"},
                                                     {"--frames", "ten"},
                                                     {"--frames", "-1"},
                                                     {"--user-dir", ""},
                                                     {"--fullscreen"},
                                                     {"--window", "540"},
                                                     {"--window", "0x960"},
                                                     {"--window", "540x9000"},
                                                     {"--window", "wide x tall"}};
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0]);
    // Cleared so that a non-empty message below must come from this parse and not from the entry
    // before.
    error.clear();
    EXPECT_FALSE(Parse(args, o, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(PlayScript, ParsesCommandsAndNamesTheFirstBadLine) {
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(
      ParsePlayScript("# aim and shoot\n\nwait 0.5\ntap 540 960\ndrag 540 900 300 600 0.25 # pull\n"
                      "press 1 2\nmove 3 4\nrelease\nscreenshot out.png\nquit\n",
                      commands, error))
      << error;
  ASSERT_EQ(commands.size(), 8u);
  EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_FLOAT_EQ(commands[0].seconds, 0.5f);
  EXPECT_EQ(commands[2].kind, ScriptCommand::Kind::Drag);
  EXPECT_FLOAT_EQ(commands[2].x2, 300.0f);
  EXPECT_EQ(commands[2].line, 5);
  EXPECT_EQ(commands[6].path, "out.png");

  const std::vector<std::pair<std::string, std::string>> bad = {{"wait\n", "line 1"},
                                                                {"wait -1\n", "line 1"},
                                                                {"tap 1\n", "line 1"},
                                                                {"\n\ndrag 1 2 3 4\n", "line 3"},
                                                                {"jump 1 2\n", "unknown command"},
                                                                {"release now\n", "line 1"},
                                                                {"tap x 2\n", "line 1"}};
  for (const auto& [text, expected] : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParsePlayScript(text, commands, error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

// Numbers a script must refuse, with the line they are on: a value that is
// not finite or absurd would otherwise reach the pointer or stall the run.
struct BadScriptLine {
  const char* name;
  const char* text;
  const char* error;
  // GoogleTest finds this by argument lookup and prints the case's name for a failing parameter,
  // where it would otherwise dump the struct's bytes.
  friend void PrintTo(const BadScriptLine& c, std::ostream* out) { *out << c.name; }
};

class PlayScriptNumbers : public ::testing::TestWithParam<BadScriptLine> {};

TEST_P(PlayScriptNumbers, AreRefusedWithTheirLine) {
  std::vector<ScriptCommand> commands;
  std::string error;
  EXPECT_FALSE(ParsePlayScript(GetParam().text, commands, error));
  // The whole message is compared, so a change of wording in the parser has to be made in the
  // table below as well.
  EXPECT_EQ(error, GetParam().error);
}

// 1e39 is written as a finite number but exceeds the largest float, about 3.4e38, so it is refused
// like "inf". In the two-line entries a valid line or a comment comes first, which shows that the
// reported line is the faulty one. The lambda at the end turns each name into a test name, so
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    PlayScript, PlayScriptNumbers,
    ::testing::Values(BadScriptLine{"NanWait", "wait nan\n", "line 1: \"nan\" is not a finite number"},
                      BadScriptLine{"InfiniteWait", "tap 1 1\nwait inf\n", "line 2: \"inf\" is not a finite number"},
                      BadScriptLine{"NegativeWait", "wait -0.5\n", "line 1: wait needs SECONDS from 0 to 3600"},
                      BadScriptLine{"WaitOverAnHour", "# long\nwait 3601\n",
                                    "line 2: wait needs SECONDS from 0 to 3600"},
                      BadScriptLine{"OverflowingWait", "wait 1e39\n", "line 1: \"1e39\" is not a finite number"},
                      BadScriptLine{"NanCoordinate", "press nan 10\n", "line 1: \"nan\" is not a finite number"},
                      BadScriptLine{"InfiniteCoordinate", "move 10 -inf\n", "line 1: \"-inf\" is not a finite number"},
                      BadScriptLine{"TapFarRight", "\n\ntap 5000 100\n",
                                    "line 3: tap is more than a screen off the 1080 x 1920 screen"},
                      BadScriptLine{"PressFarBelow", "press 100 -2000\n",
                                    "line 1: press is more than a screen off the 1080 x 1920 screen"},
                      BadScriptLine{"DragEndFarAway", "drag 0 0 1e7 0 0.5\n",
                                    "line 1: drag is more than a screen off the 1080 x 1920 screen"},
                      BadScriptLine{"NegativeDrag", "drag 0 0 10 10 -1\n", "line 1: drag needs SECONDS from 0 to 3600"},
                      BadScriptLine{"EndlessDrag", "drag 0 0 10 10 1e6\n", "line 1: drag needs SECONDS from 0 to 3600"},
                      BadScriptLine{"NanDragTime", "drag 0 0 10 10 nan\n", "line 1: \"nan\" is not a finite number"}),
    [](const ::testing::TestParamInfo<BadScriptLine>& info) { return std::string(info.param.name); });

TEST(PlayScript, AcceptsTheEdgesOfWhatIsAllowed) {
  std::vector<ScriptCommand> commands;
  std::string error;
  // The limits are inclusive. One screen beyond a 1080 x 1920 screen means x from -1080 to 1080 +
  // 1080 = 2160 and y from -1920 to 1920 + 1920 = 3840; times run from 0 to 3600.
  EXPECT_TRUE(ParsePlayScript("wait 0\nwait 3600\ntap -1080 -1920\ndrag 2160 3840 0 0 3600\n", commands, error))
      << error;
}

// Which frames a scripted run must draw: the one just before each screenshot.
TEST(ScriptInput, AsksForTheFrameAScreenshotWillShow) {
  testing::EngineFixture f;
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ParsePlayScript("wait 0.1\ntap 1 1\nwait 0\nscreenshot a.png\nwait 0.5\nquit\n", commands, error));
  int shots = 0;
  int shotFrame = -1;
  std::vector<int> wanted;
  ScriptInputSource source(commands, f.clock, [&](const std::string&) { ++shots; });
  // The engine gets a plain pointer, so the source must stay alive for as long as frames are run.
  f.engine.SetInputSource(&source);
  for (int frame = 0; frame < 60; ++frame) {
    // The callback does not know the frame number, so the count before and after a frame tells in
    // which one the shot was taken.
    const int before = shots;
    f.Frames(1);
    if (shots > before) shotFrame = frame;
    if (source.ScreenshotSoon()) wanted.push_back(frame);
  }
  ASSERT_EQ(shots, 1);
  // Guards the check below: a shot in frame 0 would have no earlier frame to show.
  ASSERT_GE(shotFrame, 1);
  // The screenshot shows the frame drawn the frame before; a frame or two earlier may be drawn for a margin.
  EXPECT_NE(std::find(wanted.begin(), wanted.end(), shotFrame - 1), wanted.end());
  // With a shot in frame 10, only frames 7, 8 and 9 may be asked for, and the check above insists
  // on 9. Asking in the shot's own frame would be too late.
  for (int frame : wanted) {
    EXPECT_LT(frame, shotFrame);
    EXPECT_GE(frame, shotFrame - 3);
  }
}

// What the pointer looked like in each frame, as gameplay code reads it.
class PointerLog : public Component {
 public:
  GAME_COMPONENT_INLINE(PointerLog)
  struct Frame {
    bool down, held, up;
    Vector2 position;
  };
  // Adds one record per update, so the index in the log counts frames from the component's first
  // update.
  void Update() override {
    frames.push_back(
        {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), Input::mousePosition()});
  }
  std::vector<Frame> frames;
};

TEST(ScriptInput, TapAndDragReachGameplayAsAPlayerWouldMakeThem) {
  testing::EngineFixture f;
  std::vector<ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(ParsePlayScript("tap 100 200\ndrag 0 0 60 30 0.05\nwait 0.1\nscreenshot a.png\nquit\n", commands, error));
  std::vector<std::string> shots;
  ScriptInputSource source(commands, f.clock, [&](const std::string& p) { shots.push_back(p); });
  f.engine.SetInputSource(&source);
  auto* log = SceneObject::Create("log")->AddComponent<PointerLog>();
  // More frames than the script needs, so it runs to its end; frames stepped after the quit do no
  // harm to the checks, which read the start of the log.
  f.Frames(30);
  EXPECT_TRUE(f.engine.quitRequested());
  EXPECT_TRUE(source.finished());
  EXPECT_EQ(shots, (std::vector<std::string>{"a.png"}));

  const auto& fr = log->frames;
  // The component starts on frame 1, so its log begins with the tap's press.
  ASSERT_GE(fr.size(), 7u);
  EXPECT_TRUE(fr[0].down && fr[0].held);
  EXPECT_EQ(fr[0].position, (Vector2{100, 200}));
  // In the frame of the release the button already counts as not held, so a tap fills exactly two
  // frames: one down, one up.
  EXPECT_TRUE(fr[1].up && !fr[1].held);
  EXPECT_TRUE(fr[2].down) << "the drag presses at its start";
  EXPECT_EQ(fr[2].position, (Vector2{0, 0}));
  // Three frames of 1/60 s cover the 0.05 s drag; each moves along the line.
  EXPECT_NEAR(fr[3].position.x, 20.0f, 1e-3f);
  EXPECT_NEAR(fr[4].position.x, 40.0f, 1e-3f);
  EXPECT_NEAR(fr[5].position.x, 60.0f, 1e-3f);
  // The pointer reaches the end while still pressed; the release takes a frame of its own, the
  // next one.
  EXPECT_TRUE(fr[5].held);
  EXPECT_TRUE(fr[6].up);
  EXPECT_EQ(fr[6].position, (Vector2{60, 30})) << "released where the drag ended";
}

}  // namespace
}  // namespace game
