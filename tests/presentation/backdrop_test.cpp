/*
 * Checks a backdrop that takes its tint and the sun's opacity from the local time, and one that
 * shows a random sprite on each level load. For the first, LocalClock provides a fixed local time
 * before Backdrop builds the scene, the first frame applies the tint, and further frames run the
 * sun's fade. For the second, LoadLevel events are posted and the renderer is read straight after
 * each one, without a frame between.
 */
#include "core/event_dispatcher.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_object.h"
#include "platform/system/unbiased_clock.h"
#include "platform/tween/tween.h"
#include "presentation/back_ground_manager.h"
#include "presentation/update_bg_material_as_real_time.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace game {
namespace {

using namespace std::chrono_literals;

// A device clock reading HOUR:MINUTE local time today; the monotonic part moves by hand.
struct LocalClock {
  LocalClock(int hour, int minute)
      : clock(
            [hour, minute] {
              std::tm local{};
              // The date is always 15 June 2026, as tm counts years from 1900 and months from 0;
              // only the hour and minute vary.
              local.tm_year = 2026 - 1900;
              local.tm_mon = 5;
              local.tm_mday = 15;
              local.tm_hour = hour;
              local.tm_min = minute;
              // -1 lets mktime work out daylight saving itself; a wrong fixed value could shift
              // the hour and so pick another tint.
              local.tm_isdst = -1;
              return std::chrono::system_clock::from_time_t(std::mktime(&local));
            },
            [this] { return elapsed; }),
        provided(&clock) {}
  // Members are built in this order and destroyed in reverse: elapsed is ready before the clock
  // that reads it, and provided, which is given the clock's address, goes first.
  std::chrono::nanoseconds elapsed{0};
  UnbiasedClock clock;
  ScopedService<UnbiasedClock> provided;
};

const Color TINTS[] = {Color(1.0f, 0.9f, 0.8f), Color(1.0f, 1.0f, 1.0f), Color(1.0f, 0.7f, 0.5f),
                       Color(0.3f, 0.4f, 0.7f)};

struct Backdrop : testing::EngineFixture {
  Backdrop() {
    engine.SetTweens(&tweens);
    SceneObject* sky = SceneObject::Create("Backdrop");
    skyRenderer = sky->AddComponent<SpriteRenderer>();
    sun = SceneObject::Create("Sun")->AddComponent<SpriteRenderer>();
    sun->color.a = 0.0f;
    tint = sky->AddComponent<UpdateBgMaterialAsRealTime>();
    tint->_renderer = skyRenderer;
    tint->sunSprite = sun;
    for (int i = 0; i < 4; ++i) tint->materialBgRealtimes[static_cast<std::size_t>(i)] = {ColorPoint(i), TINTS[i]};
  }
  ~Backdrop() { engine.SetTweens(nullptr); }

  TweenSystem tweens;
  SpriteRenderer* skyRenderer = nullptr;
  SpriteRenderer* sun = nullptr;
  UpdateBgMaterialAsRealTime* tint = nullptr;
};

struct TimeCase {
  const char* name;
  int hour, minute;
  int entry;
  float sunAlpha;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

// Each limit is tested from both sides: 11:59 is still entry 0 and 12:00 is entry 1. Entry 3 runs
// across midnight, from 19:00 to 05:59.
const TimeCase TIME_CASES[] = {
    {"At1859", 18, 59, 2, 0.4f}, {"At1900", 19, 0, 3, 0.0f},   {"At0559", 5, 59, 3, 0.0f},
    {"At0600", 6, 0, 0, 0.85f},  {"At1159", 11, 59, 0, 0.85f}, {"At1200", 12, 0, 1, 1.0f},
    {"At1659", 16, 59, 1, 1.0f}, {"At1700", 17, 0, 2, 0.4f},   {"At0000", 0, 0, 3, 0.0f},
};

class TimeOfDay : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeOfDay, TintsTheBackdropAndFadesTheSunOnceAtStart) {
  const TimeCase& c = GetParam();
  LocalClock local(c.hour, c.minute);
  Backdrop backdrop;
  // The sun starts visible so that every case shows the fade, down to nothing at night too.
  backdrop.sun->color.a = 0.6f;
  backdrop.Frames(1);
  EXPECT_EQ(backdrop.skyRenderer->color, TINTS[c.entry]);
  backdrop.Frames(testing::FramesFor(0.25));
  // From 0.6 the nearest target is 0.4, so a fade in progress can be told from a finished one. It
  // must be unfinished after 0.25 s and done 0.3 s later.
  EXPECT_GT(std::abs(backdrop.sun->color.a - c.sunAlpha), 0.01f);
  backdrop.Frames(testing::FramesFor(0.3));
  EXPECT_FLOAT_EQ(backdrop.sun->color.a, c.sunAlpha);

  // Running on past the next hour changes nothing: the tint is the start's.
  local.elapsed += 2h;
  // For the 18:59 case two hours later is 20:59, a time of entry 3, yet entry 2 must stay.
  backdrop.Frames(10);
  EXPECT_EQ(backdrop.skyRenderer->color, TINTS[c.entry]);
  EXPECT_FLOAT_EQ(backdrop.sun->color.a, c.sunAlpha);
}

INSTANTIATE_TEST_SUITE_P(Hours, TimeOfDay, ::testing::ValuesIn(TIME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BackGroundManagerTest, EveryLevelLoadShowsOneOfTheBackdropsAtRandom) {
  testing::EngineFixture fixture;
  Random::InitState(5);
  auto* renderer = SceneObject::Create("Backdrop")->AddComponent<SpriteRenderer>();
  auto* manager = renderer->gameObject().AddComponent<BackGroundManager>();
  manager->backgroundImage = renderer;
  for (int i = 0; i < 3; ++i) manager->bgSprites.push_back(Sprite::FromTexture(std::make_shared<Texture2D>(4, 4)));
  fixture.Frames(1);

  std::set<const Sprite*> shown;
  // With an even pick, the chance that 60 loads miss one of three sprites is about 3 x (2/3)^60,
  // practically none, and the fixed seed makes the run repeatable.
  for (int load = 0; load < 60; ++load) {
    EventDispatcherExtension::PostEvent(&fixture, EventID::LoadLevel);
    ASSERT_NE(renderer->sprite, nullptr);
    shown.insert(renderer->sprite.get());
  }
  EXPECT_EQ(shown.size(), 3u);
  for (const auto& sprite : manager->bgSprites) EXPECT_TRUE(shown.count(sprite.get()));

  // A disabled manager no longer follows the level loads.
  const auto before = renderer->sprite;
  manager->SetEnabled(false);
  for (int load = 0; load < 20; ++load) EventDispatcherExtension::PostEvent(&fixture, EventID::LoadLevel);
  EXPECT_EQ(renderer->sprite, before);
}

}  // namespace
}  // namespace game
