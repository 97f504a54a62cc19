/*
 * Checks when coroutines resume, what stops them and who owns them. StartCoroutine runs a routine
 * at once up to its first wait, and later frames resume it when that wait is over. Routines
 * started on a component end when it is disabled or its object goes, while those run through Async
 * belong to the scene. Frames last 1/60 s, so waits turn into exact frame numbers.
 */
#include "platform/scene/component_extension.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::EngineFixture;

// Has no behaviour of its own; it only gives routines a component to belong to.
class Host : public Component {
 public:
  GAME_COMPONENT_INLINE(Host)
};

// The base class is built first, so the engine is there when these members create their object.
struct RoutineFixture : EngineFixture {
  SceneObject* object = SceneObject::Create("host");
  Host* host = object->AddComponent<Host>();
};

// Frame at which each of the routine's steps resumed.
Routine Steps(std::vector<std::int64_t>& frames, std::function<Routine()> wait) {
  frames.push_back(Time::frameCount());
  // The wait is made here, inside the running routine, and awaited as a nested routine. The
  // function is taken by value so that it lives in the coroutine's frame across the suspension.
  co_await wait();
  frames.push_back(Time::frameCount());
}

// Counts game time, which the time scale stretches; RealWait does not follow the scale.
Routine GameWait(float s) { co_await WaitForSeconds(s); }
Routine RealWait(float s) { co_await WaitForSecondsRealtime(s); }

struct WaitCase {
  const char* name;
  float timeScale;
  bool realTime;
  float seconds;
  // Seconds * 60 / time scale for game waits: one second at half speed is 120 frames. Real waits
  // leave the scale out, and a zero wait still takes one frame.
  std::int64_t resumeFrame;  // frames of 1/60 s
  friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeOnTheFirstFrameThatReachesTheWait) {
  const WaitCase c = GetParam();
  RoutineFixture f;
  Time::SetTimeScale(c.timeScale);
  std::vector<std::int64_t> frames;
  f.host->StartCoroutine(Steps(frames, [&] { return c.realTime ? RealWait(c.seconds) : GameWait(c.seconds); }));
  // Must exceed the largest resume frame among the cases, which is 120.
  f.Frames(200);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], 0) << "runs at once up to its first wait";
  EXPECT_EQ(frames[1], c.resumeFrame);
}

INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaits,
                         ::testing::Values(WaitCase{"game_1s", 1.0f, false, 1.0f, 60},
                                           WaitCase{"game_1s_half_speed", 0.5f, false, 1.0f, 120},
                                           WaitCase{"real_1s_half_speed", 0.5f, true, 1.0f, 60},
                                           WaitCase{"zero_waits_a_frame", 1.0f, false, 0.0f, 1},
                                           WaitCase{"game_half_second", 1.0f, false, 0.5f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

Routine Sequence(std::vector<std::string>& log, bool& flag) {
  log.push_back("begin");
  co_await NextFrame{};
  log.push_back("next frame " + std::to_string(Time::frameCount()));
  // The flag is a reference to the test's own variable, so a change made there between frames is
  // seen here.
  co_await WaitUntil([&] { return flag; });
  log.push_back("until " + std::to_string(Time::frameCount()));
  co_await WaitForEndOfFrame{};
  log.push_back("end of frame " + std::to_string(Time::frameCount()));
}

TEST(Routines, ConditionNextFrameAndEndOfFrameWaits) {
  RoutineFixture f;
  std::vector<std::string> log;
  bool flag = false;
  f.host->StartCoroutine(Sequence(log, flag));
  f.Frames(5);
  // Set after frame 5, so the condition first holds in frame 6; the end of that same frame then
  // finishes the routine.
  flag = true;
  f.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "next frame 1", "until 6", "end of frame 6"}));
}

Routine Inner(std::vector<int>& log) {
  log.push_back(1);
  co_await WaitForSeconds(0.1f);
  log.push_back(2);
}

Routine Outer(std::vector<int>& log) {
  log.push_back(0);
  co_await Inner(log);
  log.push_back(3);
}

TEST(Routines, NestedRoutineRunsToCompletionBeforeTheOuterGoesOn) {
  RoutineFixture f;
  std::vector<int> log;
  f.host->StartCoroutine(Outer(log));
  // Starting Outer runs straight on into Inner as far as Inner's wait.
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  // Six frames are 0.1 s; Outer goes on in the same frame in which Inner ends.
  f.Frames(6);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
}

// Counts once on starting and once more for each frame it is resumed in.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST(Routines, StopOneStopAllAndOwnerDisabledOrDestroyed) {
  struct Case {
    const char* name;
    std::function<void(RoutineFixture&, RoutineHandle)> stop;
  };
  const std::vector<Case> cases = {
      {"stop one", [](RoutineFixture& f, RoutineHandle h) { f.host->StopCoroutine(h); }},
      {"stop all", [](RoutineFixture& f, RoutineHandle) { f.host->StopAllCoroutines(); }},
      {"component disabled", [](RoutineFixture& f, RoutineHandle) { f.host->SetEnabled(false); }},
      {"object deactivated", [](RoutineFixture& f, RoutineHandle) { f.object->SetActive(false); }},
      {"object destroyed", [](RoutineFixture& f, RoutineHandle) { Destroy(f.object); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutineFixture f;
    int ticks = 0;
    int other = 0;
    RoutineHandle h = f.host->StartCoroutine(Forever(ticks));
    // Has its own object and routine, to show that stopping one owner leaves others running.
    SceneObject* bystander = SceneObject::Create("bystander");
    bystander->AddComponent<Host>()->StartCoroutine(Forever(other));
    f.Frames(3);
    c.stop(f, h);
    f.Frames(1);  // a destroy lands at the end of this frame
    // Read after that frame, because a destroyed object's routine may still tick in it.
    const int at = ticks;
    f.Frames(3);
    EXPECT_EQ(ticks, at);
    // One tick at the start plus 3 + 1 + 3 frames makes 8.
    EXPECT_EQ(other, 8) << "other owners' routines go on";
  }
}

TEST(Routines, RefusedOnAnInactiveComponentAndStopsItselfSafely) {
  RoutineFixture f;
  f.host->SetEnabled(false);
  int ticks = 0;
  // The refused start gives an empty handle, and the routine's body has not run at all, not even
  // up to its first wait.
  EXPECT_FALSE(f.host->StartCoroutine(Forever(ticks)));
  EXPECT_EQ(ticks, 0);

  f.host->SetEnabled(true);
  bool after = false;
  // Takes its values as parameters, which are copied into the coroutine's frame; captures would
  // stay behind in the lambda object.
  auto selfStop = [](Host* host, bool& after) -> Routine {
    co_await NextFrame{};
    host->SetEnabled(false);  // stops this very routine from inside
    co_await NextFrame{};
    after = true;
  };
  f.host->StartCoroutine(selfStop(f.host, after));
  f.Frames(3);
  EXPECT_FALSE(after);
  // The stopped routine is removed, not merely left suspended.
  EXPECT_EQ(f.engine.routines().RunningCount(), 0u);
}

TEST(AsyncSteps, OutliveTheirComponentButEndWithTheirScene) {
  RoutineFixture f;
  int ticks = 0;
  Async::Run(Forever(ticks));
  f.host->SetEnabled(false);
  f.Frames(3);
  // One tick at the start and three frames, unaffected by the disabled component.
  EXPECT_EQ(ticks, 4);
  SceneManager::RegisterScene("Next", [](Scene&) {});
  SceneManager::LoadScene("Next");
  f.Frames(3);
  // Loading the scene ends the routine before it can tick again.
  EXPECT_EQ(ticks, 4);
}

TEST(ComponentExtension, CallWithDelayCountsRealTime) {
  RoutineFixture f;
  Time::SetTimeScale(0.25f);
  int calls = 0;
  ComponentExtension::CallWithDelay(*f.host, 0.5f, [&] { ++calls; });
  // Half a real second is 30 frames; at a quarter of the speed, game time would need 120.
  f.Frames(29);
  EXPECT_EQ(calls, 0);
  f.Frames(1);
  EXPECT_EQ(calls, 1);
  ComponentExtension::CallWithDelay(*f.host, 0.5f, [&] { ++calls; });
  f.host->SetEnabled(false);
  // Twice the delay, so a call that was still pending would have come by now.
  f.Frames(60);
  EXPECT_EQ(calls, 1) << "dropped with its component";
}

}  // namespace
}  // namespace game
