/*
 * Runs tweens and sequences through a real engine on a manual clock and checks values, callbacks
 * and lifetimes frame by frame. A test builds a fixture, makes transforms, starts tweens through
 * the static Tweens functions, advances a known number of frames and compares what was written.
 * Those functions reach the system installed in the engine, so the fixture has to exist before a
 * tween is created. Callbacks leave their name and frame number in a journal, which checks order
 * and timing together. The parameterised suites keep their inputs and expected results in small
 * case structs whose names become the test names.
 */
#include "platform/tween/tween.h"

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/time.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

// An engine on a manual clock with a tween system installed; frames of 1/60 s.
struct TweenFixture : testing::EngineFixture {
  // Destroyed before the engine in the base class, which holds a pointer to it, so the destructor
  // has to detach it first.
  TweenSystem tweens;

  TweenFixture() { engine.SetTweens(&tweens); }
  // The body runs before the members are destroyed, so the engine lets go of the system while it
  // still exists.
  ~TweenFixture() { engine.SetTweens(nullptr); }

  // Returns a reference into an object that the scene keeps. The caller owns nothing and must not
  // use the reference after destroying the object.
  static Transform& Make(const char* name, Transform* parent = nullptr) {
    return SceneObject::Create(name, parent)->transform();
  }
  /// "what@frame" lines, as callbacks record them.
  std::function<void()> Note(const std::string& what) {
    // The frame number is read when the callback fires, not when it is made. The callback keeps a
    // pointer to the fixture, so it must not run after the fixture is gone.
    return [this, what] { journal.push_back(what + "@" + std::to_string(Time::frameCount())); };
  }
  // Entries stand in firing order. Comparing the whole vector therefore also catches a callback
  // that fired twice or one that should have stayed silent.
  std::vector<std::string> journal;
};

// Counts the warnings and errors logged while it lives.
struct LogCapture {
  // The listener writes into this object through its captured pointer, so the capture must stay
  // where it was built and be removed by its id before it dies.
  LogCapture() {
    Log::SetQuiet(true);
    id = Log::AddListener([this](LogLevel level, std::string_view) {
      if (level == LogLevel::Warning) ++warnings;
      if (level == LogLevel::Error) ++errors;
    });
  }
  ~LogCapture() {
    Log::RemoveListener(id);
    Log::SetQuiet(false);
  }
  int id = 0;
  int warnings = 0;
  int errors = 0;
};

// Timing: a tween of D seconds ends on the first frame whose elapsed time reaches D,
// holding exactly its end value, at any frame rate.

struct EndFrameCase {
  const char* name;
  float duration;
  double fps;
  // The smallest whole number of frames, at least one, that covers the duration: 0.25 s at 50 fps
  // is 12.5 frames, so 13, and a zero-length tween still needs frame 1.
  int endFrame;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const EndFrameCase& c, std::ostream* os) { *os << c.name; }
};

class TweenEndFrame : public ::testing::TestWithParam<EndFrameCase> {};

TEST_P(TweenEndFrame, EndsOnTheFirstFrameThatReachesTheDurationWithTheExactEndValue) {
  const EndFrameCase c = GetParam();
  TweenFixture f;
  Transform& t = f.Make("mover");
  // Neither 0.3 nor 0.7 is exact in binary, which gives rounding a chance to show in the exact
  // comparisons with 0.7f below.
  t.SetLocalPosition({0.3f, 0.0f, 0.0f});
  int completedOn = -1;
  Tweens::DOLocalMoveX(t, 0.7f, c.duration).OnComplete([&] { completedOn = static_cast<int>(Time::frameCount()); });
  // The two extra frames show that the end value stays put. A second completion in them would
  // overwrite completedOn and fail the check.
  for (int frame = 1; frame <= c.endFrame + 2; ++frame) {
    // The frame length comes from the case, so the engine is stepped directly rather than by the
    // fixture's 1/60 s frames.
    f.engine.RunFrames(1, &f.clock, 1.0 / c.fps);
    if (frame < c.endFrame) {
      EXPECT_NE(t.localPosition().x, 0.7f) << "ended early, frame " << frame;
    }
  }
  EXPECT_EQ(completedOn, c.endFrame);
  EXPECT_EQ(t.localPosition().x, 0.7f);
}

// As floats, 0.1 and 1/3 lie slightly above their true values, so 6 and 20 frames of 1/60 s fall
// short by roughly 1e-9 and 1e-8 s in exact arithmetic. The cases still expect the tween to end
// there and not one frame later.
INSTANTIATE_TEST_SUITE_P(
    Frames, TweenEndFrame,
    ::testing::Values(EndFrameCase{"one_second_60", 1.0f, 60, 60}, EndFrameCase{"half_second_60", 0.5f, 60, 30},
                      EndFrameCase{"tenth_60", 0.1f, 60, 6}, EndFrameCase{"third_60", 1.0f / 3.0f, 60, 20},
                      EndFrameCase{"one_second_30", 1.0f, 30, 30}, EndFrameCase{"quarter_50", 0.25f, 50, 13},
                      EndFrameCase{"zero_length", 0.0f, 60, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every transform shortcut lands on its end value and leaves the other axes alone.

struct ShortcutCase {
  const char* name;
  // Starts the tween on the child. Building it inside the test matters because the tween system
  // exists only while the fixture does.
  std::function<Tween(Transform&)> make;
  // Picks the property to compare, which also decides whether the result is judged in world or
  // local space.
  std::function<Vector3(const Transform&)> read;
  Vector3 expected;
  friend void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }
};

class TweenShortcuts : public ::testing::TestWithParam<ShortcutCase> {};

// The child starts at local (0.1, 0.2, 0.3) under a parent at (1, 2, 3), so its world position is
// (1.1, 2.2, 3.3). A shortcut that mixed up the two spaces would miss by the parent's offset.
TEST_P(TweenShortcuts, ReachTheirEndValue) {
  const ShortcutCase& c = GetParam();
  TweenFixture f;
  // The parent's offset makes world and local values differ.
  Transform& parent = f.Make("parent");
  parent.SetLocalPosition({1.0f, 2.0f, 3.0f});
  Transform& t = f.Make("child", &parent);
  t.SetLocalPosition({0.1f, 0.2f, 0.3f});
  // Gives the rotation case a start other than zero, so that an absolute target can be told from
  // an added one.
  t.SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
  c.make(t);
  // The tweens last 0.5 s, or 30 frames. The 31st shows that the value holds after the end.
  f.Frames(31);
  const Vector3 v = c.read(t);
  EXPECT_FLOAT_EQ(v.x, c.expected.x);
  EXPECT_FLOAT_EQ(v.y, c.expected.y);
  EXPECT_FLOAT_EQ(v.z, c.expected.z);
}

Vector3 World(const Transform& t) { return t.position(); }
Vector3 Local(const Transform& t) { return t.localPosition(); }
Vector3 Scale(const Transform& t) { return t.localScale(); }
Vector3 Angles(const Transform& t) { return t.localEulerAngles(); }

// The untouched axes in each expected vector are the child's start values in the space being read.
// The rotation to 400 degrees reads back as 40, and the relative move by 2 ends at 0.1 + 2 = 2.1.
INSTANTIATE_TEST_SUITE_P(
    Transform, TweenShortcuts,
    ::testing::Values(
        ShortcutCase{"move",
                     [](Transform& t) {
                       return Tweens::DOMove(t, {5, 6, 7}, 0.5f);
                     },
                     World,
                     {5, 6, 7}},
        ShortcutCase{"move_x", [](Transform& t) { return Tweens::DOMoveX(t, 5, 0.5f); }, World, {5, 2.2f, 3.3f}},
        ShortcutCase{"move_y", [](Transform& t) { return Tweens::DOMoveY(t, 5, 0.5f); }, World, {1.1f, 5, 3.3f}},
        ShortcutCase{"move_z", [](Transform& t) { return Tweens::DOMoveZ(t, 5, 0.5f); }, World, {1.1f, 2.2f, 5}},
        ShortcutCase{"local_move",
                     [](Transform& t) {
                       return Tweens::DOLocalMove(t, {5, 6, 7}, 0.5f);
                     },
                     Local,
                     {5, 6, 7}},
        ShortcutCase{
            "local_move_x", [](Transform& t) { return Tweens::DOLocalMoveX(t, 5, 0.5f); }, Local, {5, 0.2f, 0.3f}},
        ShortcutCase{
            "local_move_y", [](Transform& t) { return Tweens::DOLocalMoveY(t, 5, 0.5f); }, Local, {0.1f, 5, 0.3f}},
        ShortcutCase{
            "local_move_z", [](Transform& t) { return Tweens::DOLocalMoveZ(t, 5, 0.5f); }, Local, {0.1f, 0.2f, 5}},
        ShortcutCase{"scale",
                     [](Transform& t) {
                       return Tweens::DOScale(t, Vector3{2, 3, 4}, 0.5f);
                     },
                     Scale,
                     {2, 3, 4}},
        ShortcutCase{
            "scale_uniform", [](Transform& t) { return Tweens::DOScale(t, 2.5f, 0.5f); }, Scale, {2.5f, 2.5f, 2.5f}},
        ShortcutCase{
            "rotate_past_360", [](Transform& t) { return Tweens::DOLocalRotateZ(t, 400, 0.5f); }, Angles, {0, 0, 40}},
        ShortcutCase{"relative_move_x",
                     [](Transform& t) { return Tweens::DOLocalMoveX(t, 2, 0.5f).SetRelative(); },
                     Local,
                     {2.1f, 0.2f, 0.3f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mid-way values of each ease against its closed form.

struct EaseCase {
  const char* name;
  Ease ease;
  int frame;        // of 60: t = frame / 60
  double progress;  // the closed form at t
  friend void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }
};

class TweenEases : public ::testing::TestWithParam<EaseCase> {};

// The duration of 1 s makes the frame number divided by 60 the curve's input. Moving from 2 to 6
// gives x = 2 + 4 * progress, so InQuad at a quarter should read 2 + 4 * 0.0625 = 2.25, and a lost
// offset or scale would show.
TEST_P(TweenEases, MidwayValueFollowsTheCurve) {
  const EaseCase c = GetParam();
  TweenFixture f;
  Transform& t = f.Make("eased");
  t.SetLocalPosition({2.0f, 0.0f, 0.0f});
  Tweens::DOLocalMoveX(t, 6.0f, 1.0f).SetEase(c.ease);
  f.Frames(c.frame);
  EXPECT_NEAR(t.localPosition().x, 2.0 + 4.0 * c.progress, 1e-5);
}

// InOutSine is (1 - cos(pi * t)) / 2, about 0.1464 at t = 0.25. The curve is symmetric about its
// middle, so the value at 0.75 is one minus this.
const double QUARTER_SINE = (1.0 - std::cos(3.14159265358979 / 4.0)) / 2.0;

// The quadratic values follow from t squared: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
// InOutQuad is 2 * t * t up to the middle and its mirror image after it, giving 0.125 and 0.875.
INSTANTIATE_TEST_SUITE_P(Curves, TweenEases,
                         ::testing::Values(EaseCase{"linear_quarter", Ease::Linear, 15, 0.25},
                                           EaseCase{"linear_three_quarters", Ease::Linear, 45, 0.75},
                                           EaseCase{"in_quad_quarter", Ease::InQuad, 15, 0.0625},
                                           EaseCase{"in_quad_half", Ease::InQuad, 30, 0.25},
                                           EaseCase{"out_quad_quarter", Ease::OutQuad, 15, 0.4375},
                                           EaseCase{"out_quad_three_quarters", Ease::OutQuad, 45, 0.9375},
                                           EaseCase{"in_out_quad_quarter", Ease::InOutQuad, 15, 0.125},
                                           EaseCase{"in_out_quad_half", Ease::InOutQuad, 30, 0.5},
                                           EaseCase{"in_out_quad_three_quarters", Ease::InOutQuad, 45, 0.875},
                                           EaseCase{"in_out_sine_quarter", Ease::InOutSine, 15, QUARTER_SINE},
                                           EaseCase{"in_out_sine_half", Ease::InOutSine, 30, 0.5},
                                           EaseCase{"in_out_sine_three_quarters", Ease::InOutSine, 45,
                                                    1.0 - QUARTER_SINE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A quarter of the way through, OutQuad gives 0.4375 where Linear would give 0.25 and InQuad
// 0.0625, so one sample is enough to tell the default.
TEST(Tween, DefaultEaseIsOutQuad) {
  TweenFixture f;
  Transform& t = f.Make("eased");
  Tweens::DOLocalMoveX(t, 1.0f, 1.0f);
  f.Frames(15);
  EXPECT_NEAR(t.localPosition().x, 0.4375, 1e-5);
}

// Start values: read when the tween starts, after its delay.

TEST(Tween, StartValueIsReadWhenTheDelayEnds) {
  TweenFixture f;
  Transform& t = f.Make("late");
  Transform& r = f.Make("relative");
  Tweens::DOLocalMoveX(t, 1.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
  Tweens::DOLocalMoveX(r, 2.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).SetRelative();
  f.Frames(10);
  EXPECT_EQ(t.localPosition().x, 0.0f) << "nothing written during the delay";
  t.SetLocalPosition({5.0f, 0.0f, 0.0f});
  r.SetLocalPosition({5.0f, 0.0f, 0.0f});
  f.Frames(50);  // 0.5 s after the delay
  EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-4);
  EXPECT_NEAR(r.localPosition().x, 6.0f, 1e-4);
  // Frame 90 is the 0.5 s delay plus the full second. The relative tween ends at the start it read
  // plus 2, which is 7.
  f.Frames(30);
  EXPECT_EQ(t.localPosition().x, 1.0f);
  EXPECT_EQ(r.localPosition().x, 7.0f);
}

// The tween interpolates the plain number from 354 to 384 and the angle wraps only when it is
// read: half way is 369, reported as 9. Starting from -6 would give 189 at that point.
TEST(Tween, RotationStartsFromTheReportedAngleAndPassesThreeSixty) {
  TweenFixture f;
  Transform& t = f.Make("wheel");
  t.SetLocalEulerAngles({0.0f, 0.0f, -6.0f});  // reported as 354
  Tweens::DOLocalRotateZ(t, 384.0f, 1.0f).SetEase(Ease::Linear);
  f.Frames(30);
  EXPECT_NEAR(t.localEulerAngles().z, 9.0f, 1e-3) << "354 + 15, past 360";
  f.Frames(30);
  EXPECT_NEAR(t.localEulerAngles().z, 24.0f, 1e-4);
}

// Loops.

struct LoopCase {
  const char* name;
  LoopType type;
  // These are the values on the boundary frame itself, where a play that is not the last already
  // shows the start of the next one. That is why Restart reads 0 after its first two plays and 2
  // only after the third.
  float afterLoops[3];  // x after 1, 2 and 3 plays of 0 -> 2
  friend void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }
};

class TweenLoops : public ::testing::TestWithParam<LoopCase> {};

// Each play is 0.5 s, or 30 frames, so every check falls exactly on a play boundary. The step
// callback is expected once per play, the last included, while completion comes once at the very
// end.
TEST_P(TweenLoops, ValuesAfterEachPlay) {
  const LoopCase c = GetParam();
  TweenFixture f;
  Transform& t = f.Make("looper");
  int steps = 0;
  int completes = 0;
  Tweens::DOLocalMoveX(t, 2.0f, 0.5f)
      .SetEase(Ease::InQuad)
      .SetLoops(3, c.type)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completes; });
  for (int play = 0; play < 3; ++play) {
    SCOPED_TRACE("after play " + std::to_string(play + 1));
    f.Frames(30);
    EXPECT_NEAR(t.localPosition().x, c.afterLoops[play], 1e-4);
    EXPECT_EQ(steps, play + 1);
    EXPECT_EQ(completes, play == 2 ? 1 : 0);
  }
  // Earlier boundaries allow a small tolerance, but the final value has to match without rounding.
  EXPECT_EQ(t.localPosition().x, c.afterLoops[2]) << "the last play ends exactly";
}

// Yoyo turns round at 2 and at 0. Incremental shifts each play by the distance of the first one,
// which gives 2, 4 and 6.
INSTANTIATE_TEST_SUITE_P(Types, TweenLoops,
                         ::testing::Values(LoopCase{"restart", LoopType::Restart, {0, 0, 2}},
                                           LoopCase{"yoyo", LoopType::Yoyo, {2, 0, 2}},
                                           LoopCase{"incremental", LoopType::Incremental, {2, 4, 6}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frame 45 is half way through the second play, so the ease is taken at time 0.5 and gives 2 *
// 0.25 = 0.5. Easing the way back as a fresh move from 2 to 0 would give 1.5.
TEST(Tween, YoyoPlaysTheEaseBackwardInTime) {
  TweenFixture f;
  Transform& t = f.Make("yoyo");
  Tweens::DOLocalMoveX(t, 2.0f, 0.5f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
  f.Frames(45);  // a quarter into the way back: InQuad at 1 - 0.5
  EXPECT_NEAR(t.localPosition().x, 2.0 * 0.25, 1e-4);
}

// A loop count of -1 repeats without end, and Incremental adds 30 degrees a play. The long run
// checks that the growing angle keeps its precision and that play boundaries do not drift.
TEST(Tween, EndlessIncrementalRotationKeepsTurning) {
  TweenFixture f;
  Transform& t = f.Make("spinner");
  Tweens::DOLocalRotateZ(t, 30.0f, 0.04f).SetRelative().SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  // Frames of 0.02 s: a play every two frames.
  const float expected[] = {30, 60, 90, 120};
  for (float angle : expected) {
    f.engine.RunFrames(2, &f.clock, 0.02);
    EXPECT_NEAR(t.localEulerAngles().z, angle, 1e-3);
  }
  f.engine.RunFrames(2 * 9, &f.clock, 0.02);  // 13 plays: 390 degrees
  EXPECT_NEAR(t.localEulerAngles().z, 30.0f, 1e-3);
  // 90390 is 251 full turns plus 30. A float of that size has steps of about 0.008 degrees, hence
  // the wider tolerance here.
  f.engine.RunFrames(2 * 3000, &f.clock, 0.02);  // 3013 plays: 90390 degrees, 30 past a full turn
  EXPECT_NEAR(t.localEulerAngles().z, 30.0f, 1e-2);
}

// Sequences.

TEST(Sequence, AppendJoinIntervalTimingAndCallbackOrder) {
  TweenFixture f;
  Transform& a = f.Make("a");
  Transform& c = f.Make("c");
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::DOLocalMoveX(a, 1.0f, 0.5f)
                 .SetEase(Ease::Linear)
                 .OnStart(f.Note("A start"))
                 .OnComplete(f.Note("A complete")))
      .Join(Tweens::DOLocalMoveY(a, 1.0f, 0.25f)
                .SetEase(Ease::Linear)
                .OnStart(f.Note("B start"))
                .OnComplete(f.Note("B complete")))
      .AppendInterval(0.25f)
      .Append(Tweens::DOLocalMoveX(c, 3.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .OnStart(f.Note("C start"))
                  .OnComplete(f.Note("C complete")))
      .InsertCallback(0.6f, f.Note("inserted"))
      .AppendCallback(f.Note("appended"))
      .OnStart(f.Note("seq start"))
      .OnComplete(f.Note("seq complete"))
      .OnKill(f.Note("seq kill"));
  // Neither callback adds length: the inserted one lies inside the sequence and the appended one
  // sits at its end.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);

  f.Frames(15);
  EXPECT_NEAR(a.localPosition().x, 0.5f, 1e-5);
  EXPECT_EQ(a.localPosition().y, 1.0f) << "the joined tween ran alongside";
  // This reaches frame 40, inside the interval, so C exists but has not yet read its start value.
  f.Frames(25);
  c.SetLocalPosition({1.0f, 0.0f, 0.0f});  // before C starts at 0.75 s: C reads it then
  f.Frames(20);
  EXPECT_EQ(a.localPosition().x, 1.0f);
  EXPECT_NEAR(c.localPosition().x, 2.0f, 1e-4) << "C, half way from the value it read";
  f.Frames(15);
  EXPECT_EQ(c.localPosition().x, 3.0f);
  EXPECT_FALSE(seq.IsActive());
  // On frame 75 the order matters: the child completes first, then the appended callback runs,
  // then the sequence completes and is killed. At the start the sequence reports before its
  // children.
  EXPECT_EQ(f.journal, (std::vector<std::string>{"seq start@1", "A start@1", "B start@1", "B complete@15",
                                                 "A complete@30", "inserted@36", "C start@45", "C complete@75",
                                                 "appended@75", "seq complete@75", "seq kill@75"}));
}

struct SequenceLoopCase {
  const char* name;
  LoopType type;
  // Frame numbers counted from the start, in rising order. One play takes 60 frames, so 75 lies a
  // quarter of the way into the second.
  int frames[3];
  Vector2 values[3];  // (x, y) of the two children after those frames
  friend void PrintTo(const SequenceLoopCase& c, std::ostream* os) { *os << c.name; }
};

class SequenceLoops : public ::testing::TestWithParam<SequenceLoopCase> {};

// Two plays of: x 0 -> 1 in 0.5 s, then y 0 -> 2 in 0.5 s.
TEST_P(SequenceLoops, ChildrenFollowEachPlay) {
  const SequenceLoopCase c = GetParam();
  TweenFixture f;
  Transform& t = f.Make("t");
  Tweens::NewSequence()
      .Append(Tweens::DOLocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::DOLocalMoveY(t, 2.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, c.type);
  int done = 0;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("frame " + std::to_string(c.frames[i]));
    // The listed frames are absolute, so only the difference from the last check is run.
    f.Frames(c.frames[i] - done);
    done = c.frames[i];
    EXPECT_NEAR(t.localPosition().x, c.values[i].x, 1e-4);
    EXPECT_NEAR(t.localPosition().y, c.values[i].y, 1e-4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, SequenceLoops,
    ::testing::Values(SequenceLoopCase{"restart", LoopType::Restart, {75, 90, 120}, {{0.5f, 0}, {1, 0}, {1, 2}}},
                      SequenceLoopCase{"yoyo", LoopType::Yoyo, {75, 105, 120}, {{1, 1}, {0.5f, 0}, {0, 0}}},
                      SequenceLoopCase{
                          "incremental", LoopType::Incremental, {75, 90, 120}, {{1.5f, 2}, {2, 2}, {2, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rewinding for the second play touches x through both children, whose starts are 0 and 1. The
// first child's value has to stand, or frame 75 would not read 0.5. At frame 105 the second child
// is half way from 1 to 3 and gives 2.
TEST(Sequence, RestartRewindsSharedValuesSoTheEarlierChildWins) {
  TweenFixture f;
  Transform& t = f.Make("t");
  // Both children move x: 0 -> 1, then 1 -> 3.
  Tweens::NewSequence()
      .Append(Tweens::DOLocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Append(Tweens::DOLocalMoveX(t, 3.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2);
  f.Frames(75);
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4);
  f.Frames(30);
  EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-4);
  f.Frames(15);
  EXPECT_EQ(t.localPosition().x, 3.0f);
}

// Reversal has to pass through the inner sequence to its own child. Frame 105 is 45 frames back
// from the turn, which is 0.25 s on the sequence's time line: y has already returned to 0 and x is
// half way.
TEST(Sequence, NestedSequencePlaysBackwardInsideAYoyoParent) {
  TweenFixture f;
  Transform& t = f.Make("t");
  Sequence inner = Tweens::NewSequence();
  inner.Append(Tweens::DOLocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear));
  Tweens::NewSequence()
      .Append(inner)
      .Append(Tweens::DOLocalMoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  f.Frames(60);
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-4);
  EXPECT_NEAR(t.localPosition().y, 1.0f, 1e-4);
  f.Frames(45);  // 0.25 s from the start on the way back
  EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-4);
  EXPECT_EQ(t.localPosition().y, 0.0f);
  f.Frames(15);
  EXPECT_EQ(t.localPosition(), Vector3(0.0f, 0.0f, 0.0f));
}

// A sequence takes tweens only before it has played, and only tweens that have not played
// themselves. Each of the two refusals logs an error and leaves the duration at 0.5 s.
TEST(Sequence, RefusesPlayedTweensAndChangesOnceItPlays) {
  TweenFixture f;
  LogCapture log;
  Transform& t = f.Make("t");
  Tween played = Tweens::DOLocalMoveX(t, 1.0f, 1.0f);
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::DOLocalMoveY(t, 1.0f, 0.5f));
  f.Frames(1);
  seq.Append(Tweens::DOLocalMoveZ(t, 1.0f, 0.5f));
  Tweens::NewSequence().Append(played);
  EXPECT_EQ(log.errors, 2);
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  // Brings the total to 60 frames, just enough for the 1 s tween started before the first one.
  f.Frames(59);
  EXPECT_EQ(t.localPosition(), Vector3(1.0f, 1.0f, 1.0f)) << "refused tweens play on their own";
}

// Kill, Kill(true), Complete.

enum class Stop { Kill, KillComplete, Complete };

struct StopCase {
  const char* name;
  Stop stop;
  float delay;
  int loops;
  LoopType loopType;
  // The x expected right after the stop, compared exactly.
  float expectedX;  // NaN: where the tween stood
  std::vector<std::string> journal;
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class TweenStops : public ::testing::TestWithParam<StopCase> {};

// At frame 30 an undelayed tween is half way through its play, and one with a 1 s delay is still
// waiting. The stop is made from outside a tick and has to take effect at once, so the handle is
// checked before another frame runs.
TEST_P(TweenStops, ValueAndCallbacks) {
  const StopCase& c = GetParam();
  TweenFixture f;
  Transform& t = f.Make("t");
  Tween tween = Tweens::DOLocalMoveX(t, 1.0f, 1.0f)
                    .SetEase(Ease::Linear)
                    .SetDelay(c.delay)
                    .SetLoops(c.loops, c.loopType)
                    .OnStart(f.Note("start"))
                    .OnComplete(f.Note("complete"))
                    .OnKill(f.Note("kill"));
  f.Frames(30);
  const float before = t.localPosition().x;
  switch (c.stop) {
    case Stop::Kill:
      tween.Kill();
      break;
    case Stop::KillComplete:
      tween.Kill(true);
      break;
    case Stop::Complete:
      tween.Complete();
      break;
  }
  EXPECT_FALSE(tween.IsActive());
  const float stopped = t.localPosition().x;
  // NaN does not compare equal to itself, so the marker has to be tested with isnan.
  if (std::isnan(c.expectedX)) {
    EXPECT_EQ(stopped, before);
  } else {
    EXPECT_EQ(stopped, c.expectedX);
  }
  // Stopping a dead tween again must change nothing. A second completion or kill callback would
  // show up in the journal comparison.
  tween.Kill(true);
  tween.Complete();
  f.Frames(60);
  EXPECT_EQ(t.localPosition().x, stopped) << "a stopped tween writes no more";
  EXPECT_EQ(f.journal, c.journal);
}

const float WHERE_IT_STOOD = std::nanf("");

// A tween killed in its delay has not started, so its journal holds just the kill. Completing it
// in the delay does start it, which puts start, complete and kill on the same frame. Completing a
// two-play yoyo jumps to the end of the whole run, which is back at 0.
INSTANTIATE_TEST_SUITE_P(
    Stops, TweenStops,
    ::testing::Values(
        StopCase{"kill", Stop::Kill, 0.0f, 1, LoopType::Restart, WHERE_IT_STOOD, {"start@1", "kill@30"}},
        StopCase{"kill_complete",
                 Stop::KillComplete,
                 0.0f,
                 1,
                 LoopType::Restart,
                 1.0f,
                 {"start@1", "complete@30", "kill@30"}},
        StopCase{"complete", Stop::Complete, 0.0f, 1, LoopType::Restart, 1.0f, {"start@1", "complete@30", "kill@30"}},
        StopCase{"kill_in_delay", Stop::Kill, 1.0f, 1, LoopType::Restart, 0.0f, {"kill@30"}},
        StopCase{"complete_in_delay",
                 Stop::Complete,
                 1.0f,
                 1,
                 LoopType::Restart,
                 1.0f,
                 {"start@30", "complete@30", "kill@30"}},
        StopCase{"complete_endless_ends_the_play",
                 Stop::Complete,
                 0.0f,
                 -1,
                 LoopType::Restart,
                 1.0f,
                 {"start@1", "complete@30", "kill@30"}},
        StopCase{"complete_yoyo_ends_where_the_last_play_does",
                 Stop::Complete,
                 0.0f,
                 2,
                 LoopType::Yoyo,
                 0.0f,
                 {"start@1", "complete@30", "kill@30"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Killing by target reaches a's move, a's scale and the child inside the sequence, which makes
// three. The generic tween counts separately under the address given as its target, an identity
// that is compared and not read.
TEST(Tween, KillingATargetStopsItsTweensEverywhere) {
  TweenFixture f;
  Transform& a = f.Make("a");
  Transform& b = f.Make("b");
  float value = 0.0f;
  int owner = 0;  // stands for a renderer: generic tweens name their target
  Tweens::DOLocalMoveX(a, 1.0f, 1.0f);
  Tweens::DOScale(a, 2.0f, 1.0f);
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetTarget(&owner);
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::DOLocalMoveY(a, 1.0f, 1.0f)).Join(Tweens::DOLocalMoveY(b, 1.0f, 1.0f));
  Tweens::DOLocalMoveX(b, 1.0f, 1.0f);
  f.Frames(30);
  const Vector3 aPosition = a.localPosition();
  const Vector3 aScale = a.localScale();
  EXPECT_EQ(Tweens::Kill(&a), 3);
  EXPECT_EQ(Tweens::Kill(&owner), 1);
  EXPECT_FALSE(Tweens::IsTweening(&a));
  EXPECT_TRUE(Tweens::IsTweening(&b));
  const float stoppedValue = value;
  // Frame 61 is past the end of b's tweens, so b has its x from its own tween and its y from the
  // sequence that lost a's child.
  f.Frames(31);
  EXPECT_EQ(a.localPosition(), aPosition);
  EXPECT_EQ(a.localScale(), aScale);
  EXPECT_EQ(value, stoppedValue);
  EXPECT_EQ(b.localPosition(), Vector3(1.0f, 1.0f, 0.0f)) << "the sequence plays on without a's child";
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(f.tweens.activeCount(), 0);
}

// Clocks.

struct ClockCase {
  const char* name;
  float timeScale;
  bool realTime;
  int endFrame;  // 0: not within 200 frames
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class TweenClocks : public ::testing::TestWithParam<ClockCase> {};

// With a time scale of 0.5 a frame adds 1/120 s of game time, so a 1 s tween needs 120 frames. On
// real time it still needs 60, even with the scale at 0, where the game-time tween does not
// advance and endFrame stays 0.
TEST_P(TweenClocks, GameTimeStretchesWithTheTimeScaleRealTimeDoesNot) {
  const ClockCase c = GetParam();
  TweenFixture f;
  Time::SetTimeScale(c.timeScale);
  Transform& t = f.Make("t");
  int endFrame = 0;
  Tweens::DOLocalMoveX(t, 1.0f, 1.0f).SetRealTime(c.realTime).OnComplete([&] {
    endFrame = static_cast<int>(Time::frameCount());
  });
  f.Frames(200);
  EXPECT_EQ(endFrame, c.endFrame);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TweenClocks,
                         ::testing::Values(ClockCase{"game", 1.0f, false, 60}, ClockCase{"game_half", 0.5f, false, 120},
                                           ClockCase{"real_half", 0.5f, true, 60},
                                           ClockCase{"game_paused", 0.0f, false, 0},
                                           ClockCase{"real_paused", 0.0f, true, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// Destroyed objects.

class Gauge : public Component {
 public:
  GAME_COMPONENT_INLINE(Gauge)
  float level = 0.0f;
};

// Destruction is not a kill: neither the kill nor the completion callbacks of the doomed object's
// tweens may fire. The sequence drops the scale child and goes on with the survivor, so its
// completion on frame 60 is the one journal entry.
TEST(Tween, TweensOfADestroyedObjectStopSilently) {
  TweenFixture f;
  SceneObject* doomed = SceneObject::Create("doomed");
  Gauge* gauge = doomed->AddComponent<Gauge>();
  Transform& survivor = f.Make("survivor");
  int writes = 0;
  Tweens::DOLocalMoveX(doomed->transform(), 1.0f, 1.0f).OnKill(f.Note("move kill")).OnComplete(f.Note("move done"));
  Tweens::To([gauge] { return gauge->level; },
             [gauge, &writes](float v) {
               gauge->level = v;
               ++writes;
             },
             1.0f, 1.0f)
      .SetLink(gauge)
      .OnKill(f.Note("gauge kill"));
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::DOScale(doomed->transform(), 2.0f, 1.0f)).Join(Tweens::DOLocalMoveY(survivor, 1.0f, 1.0f));
  seq.OnComplete(f.Note("seq done"));
  f.Frames(10);
  Destroy(doomed);
  f.Frames(1);
  // Counted one frame after the call to Destroy, so a write made in the frame that carries out the
  // destruction does not fail the test.
  const int writesAtDestruction = writes;
  f.Frames(60);
  EXPECT_EQ(writes, writesAtDestruction);
  EXPECT_EQ(survivor.localPosition().y, 1.0f);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"seq done@60"}));
  EXPECT_EQ(f.tweens.activeCount(), 0);
}

// The call due at frame 15 is created first and the two tweens after it, so their turn in that
// same tick comes when the object is already gone. A setter call there would write through a
// dangling pointer.
TEST(Tween, ObjectDestroyedByACallbackMidTickIsNotWrittenAgain) {
  TweenFixture f;
  SceneObject* doomed = SceneObject::Create("doomed");
  Gauge* gauge = doomed->AddComponent<Gauge>();
  int writesAfter = 0;
  bool destroyed = false;
  Tweens::DelayedCall(0.25f, [&] {
    DestroyImmediate(doomed);
    destroyed = true;
  });
  Tweens::To([gauge] { return gauge->level; },
             [&, gauge](float v) {
               if (destroyed) ++writesAfter;
               gauge->level = v;
             },
             1.0f, 1.0f)
      .SetLink(gauge);
  Tweens::DOLocalMoveX(doomed->transform(), 1.0f, 1.0f);
  f.Frames(30);
  EXPECT_EQ(writesAfter, 0);
  // Both tweens would have run until frame 60, so an empty system at frame 30 shows that they were
  // dropped.
  EXPECT_EQ(f.tweens.activeCount(), 0);
}

// Callbacks that create, kill and complete tweens.

TEST(Tween, CallbacksMayCreateKillAndCompleteTweens) {
  TweenFixture f;
  Transform& t = f.Make("t");
  Transform& other = f.Make("other");
  Tween chained;
  Tween victim;
  // A's end starts a second leg, which must read A's end value as its start.
  Tween a = Tweens::DOLocalMoveX(t, 1.0f, 0.25f).OnComplete([&] {
    chained = Tweens::DOLocalMoveX(t, 3.0f, 0.25f).SetEase(Ease::Linear).OnStart(f.Note("leg start"));
    a.Kill(true);  // already ending: nothing more happens
  });
  a.OnKill(f.Note("a kill"));
  // Killing another tween from a callback, before it is ticked in the same frame.
  Tweens::DOLocalMoveY(other, 1.0f, 1.0f).OnStart([&] { victim.Kill(); });
  victim = Tweens::DOLocalMoveZ(other, 1.0f, 1.0f).OnKill(f.Note("victim kill"));
  // A tween that ends itself from its own update.
  int updates = 0;
  Tween self = Tweens::DOScale(other, 2.0f, 1.0f);
  self.OnUpdate([&] {
        // Completing on the third update must end the tween at once with its end value, with no
        // further update even though frames go on.
        if (++updates == 3) self.Complete();
      })
      .OnKill(f.Note("self kill"));
  f.Frames(16);
  EXPECT_NEAR(t.localPosition().x, 1.0f + 2.0f / 15.0f, 1e-4) << "the leg ran one frame from A's end";
  EXPECT_EQ(other.localPosition().z, 0.0f);
  EXPECT_EQ(other.localScale(), Vector3(2.0f, 2.0f, 2.0f));
  EXPECT_EQ(updates, 3);
  f.Frames(15);
  EXPECT_EQ(t.localPosition().x, 3.0f);
  EXPECT_FALSE(chained.IsActive());
  EXPECT_EQ(f.journal, (std::vector<std::string>{"victim kill@1", "self kill@3", "a kill@15", "leg start@16"}));
}

// The first update kills its own target, which takes down the running tween and its sibling on y.
// Later a single callback creates 20 tweens and 2 sequences, so the pools have to grow while a
// tick is in progress.
TEST(Tween, CallbacksMayKillTheirTargetAndFloodThePool) {
  TweenFixture f;
  LogCapture log;
  // Small enough that the burst below outgrows both limits. Each pool is expected to warn once,
  // however far it goes beyond.
  f.tweens.SetCapacity(4, 1);
  Transform& t = f.Make("t");
  std::vector<Transform*> extra;
  for (int i = 0; i < 20; ++i) extra.push_back(&f.Make("extra"));
  Tweens::DOLocalMoveX(t, 1.0f, 0.5f).OnUpdate([&] { Tweens::Kill(&t); });
  Tweens::DOLocalMoveY(t, 1.0f, 0.5f);
  // Fires on frame 6. The 0.25 s tweens it creates take 15 frames more, so they are done well
  // before frame 30.
  Tweens::DelayedCall(0.1f, [&] {
    for (Transform* e : extra) Tweens::DOLocalMoveX(*e, 1.0f, 0.25f);
    Tweens::NewSequence().AppendInterval(0.1f);
    Tweens::NewSequence().AppendInterval(0.1f);
  });
  f.Frames(30);
  EXPECT_EQ(t.localPosition().y, 0.0f) << "killed with its target in the first frame, before it was ticked";
  for (Transform* e : extra) EXPECT_EQ(e->localPosition().x, 1.0f);
  EXPECT_EQ(log.warnings, 2) << "one warning for each pool that outgrew its capacity";
  EXPECT_EQ(f.tweens.activeCount(), 0);
}

// Seeded traffic from inside callbacks: tweens and sequences that kill,
// complete and create others and destroy objects under them. Under the
// sanitizers this shows that no path touches a freed object or record.
TEST(Tween, RandomTrafficFromCallbacksEndsCleanly) {
  TweenFixture f;
  LogCapture log;
  // A fixed seed repeats the same choices on each run, so a failure can be replayed.
  RandomSource random(20240611);
  std::vector<Ref<SceneObject>> objects;
  for (int i = 0; i < 24; ++i) objects.emplace_back(SceneObject::Create("o" + std::to_string(i)));
  std::vector<Tween> handles;
  bool ending = false;
  // Declared before spawn, which refers to it, and assigned after it. The two call each other, and
  // spawn must not run until the assignment is done.
  std::function<void()> chaos;
  // Gives null when the object drawn has been destroyed, so callers have to check the result. The
  // draw uses the size as its limit, which relies on the integer Range leaving out its upper
  // bound.
  const auto anyTransform = [&]() -> Transform* {
    SceneObject* o = objects[static_cast<std::size_t>(random.Range(0, static_cast<int>(objects.size())))].Get();
    return o ? &o->transform() : nullptr;
  };
  // Durations may be as short as 0, about one tween in ten loops without end and the others play
  // one to three times. Its callbacks lead back into chaos, so tweens change the system from
  // within their own start, update, completion and kill.
  const auto spawn = [&](Transform& t) {
    Tween tween = random.Range(0, 2) == 0 ? Tweens::DOLocalMoveX(t, random.Range(-5.0f, 5.0f), random.Range(0.0f, 0.3f))
                                          : Tweens::DOLocalRotateZ(t, 90.0f, random.Range(0.01f, 0.2f));
    tween.SetLoops(random.Range(0, 10) == 0 ? -1 : random.Range(1, 4), static_cast<LoopType>(random.Range(0, 3)))
        .OnStart(chaos)
        .OnComplete(chaos)
        .OnKill(chaos)
        .OnUpdate([&] {
          if (random.Range(0, 20) == 0) chaos();
        });
    return tween;
  };
  chaos = [&] {
    // Killing the remaining tweens at the end fires their kill callbacks. Without this stop those
    // could spawn new tweens, and the final count would not be zero.
    if (ending) return;
    const int pick = handles.empty() ? 0 : random.Range(0, static_cast<int>(handles.size()));
    switch (random.Range(0, 7)) {
      case 0:
        // Handles are not removed when their tween ends, so stale ones are killed and completed as
        // well as live ones.
        if (!handles.empty()) handles[static_cast<std::size_t>(pick)].Kill();
        break;
      case 1:
        if (!handles.empty()) handles[static_cast<std::size_t>(pick)].Complete();
        break;
      case 2:
      case 3:
        // Two of the seven choices spawn, which keeps the traffic up. The limit of 150 holds back
        // growth from callbacks that spawn more tweens in turn.
        if (Transform* t = anyTransform(); t && f.tweens.activeCount() < 150) handles.push_back(spawn(*t));
        break;
      case 4:
        if (Transform* t = anyTransform()) Tweens::Kill(t, random.Range(0, 2) == 0);
        break;
      case 5:
        if (Transform* t = anyTransform()) {
          if (random.Range(0, 2) == 0) {
            // May destroy the very object whose tween is running this callback.
            DestroyImmediate(&t->gameObject());
          } else {
            Destroy(&t->gameObject());
          }
        }
        break;
      case 6:
        if (Transform* t = anyTransform(); t && f.tweens.activeCount() < 150) {
          Sequence seq = Tweens::NewSequence();
          seq.Append(spawn(*t)).AppendCallback(chaos).Join(spawn(*t)).SetLoops(
              random.Range(1, 3), static_cast<LoopType>(random.Range(0, 3)));
          handles.push_back(seq.OnComplete(chaos).OnKill(chaos));
        }
        break;
    }
    // New objects keep the traffic going as others are destroyed.
    if (random.Range(0, 4) == 0) objects.emplace_back(SceneObject::Create("late"));
  };
  // Fills the system before the first frame, so that there are callbacks to carry the traffic on
  // from there.
  for (int i = 0; i < 40; ++i) chaos();
  f.Frames(600);
  ending = true;
  // The callbacks refer to locals of this test that are destroyed before the fixture, so the
  // tweens have to be gone by the time the test returns.
  f.tweens.KillAll();
  EXPECT_EQ(f.tweens.activeCount(), 0);
  for (const Tween& h : handles) EXPECT_FALSE(h.IsActive());
}

// Generic values and the other creators.

TEST(Tween, GenericValuesDelayedCallsAndFloats) {
  TweenFixture f;
  float alpha = 1.0f;
  Vector2 anchored{10.0f, 20.0f};
  Vector3 point{1.0f, 2.0f, 3.0f};
  Color tint = Color::white();
  std::vector<float> counted;
  Tweens::To([&] { return alpha; }, [&](float v) { alpha = v; }, 0.25f, 0.5f);
  Tweens::To([&] { return anchored; }, [&](Vector2 v) { anchored = v; }, Vector2{-5.0f, 7.5f}, 0.5f);
  Tweens::To([&] { return point; }, [&](Vector3 v) { point = v; }, Vector3{0.1f, 0.2f, 0.3f}, 0.5f);
  Tweens::To([&] { return tint; }, [&](Color c) { tint = c; }, Color(0.2f, 0.4f, 0.6f, 0.0f), 0.5f);
  Tweens::Float(10.0f, 20.0f, 0.5f, [&](float v) { counted.push_back(v); }).SetEase(Ease::Linear);
  Tweens::DelayedCall(0.5f, f.Note("called"));
  Tweens::DelayedCall(0.5f, f.Note("cancelled")).Kill();
  f.Frames(15);
  EXPECT_NEAR(counted.back(), 15.0f, 1e-4);
  f.Frames(15);
  EXPECT_EQ(alpha, 0.25f);
  EXPECT_EQ(anchored, Vector2(-5.0f, 7.5f));
  EXPECT_EQ(point, Vector3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(tint, Color(0.2f, 0.4f, 0.6f, 0.0f));
  EXPECT_EQ(counted.back(), 20.0f);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"called@30"}));
}

// Uses the plain engine fixture because the tween system has to die while the engine, the
// transform and the handle live on.
TEST(Tween, HandlesOutliveTheirSystem) {
  testing::EngineFixture f;
  Transform& t = SceneObject::Create("t")->transform();
  Tween kept;
  {
    TweenSystem tweens;
    f.engine.SetTweens(&tweens);
    kept = Tweens::DOLocalMoveX(t, 1.0f, 1.0f);
    f.Frames(1);
    EXPECT_TRUE(kept.IsActive());
    // Detached before the end of the scope destroys the system, or the engine would keep a
    // dangling pointer.
    f.engine.SetTweens(nullptr);
  }
  EXPECT_FALSE(kept.IsActive());
  // Calls on a handle whose system is gone do nothing, and the setter still returns a handle to
  // chain on.
  kept.Kill(true);
  kept.SetEase(Ease::Linear).Complete();
  // Keeps whatever the call below logs out of the test output. The counts are not checked here.
  LogCapture log;
  EXPECT_FALSE(Tweens::DOLocalMoveX(t, 1.0f, 1.0f).IsActive()) << "no system: an inert handle";
}

}  // namespace
}  // namespace game
