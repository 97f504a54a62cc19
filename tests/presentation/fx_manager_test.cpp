#include "presentation/fx_manager.h"

#include "core/event_dispatcher.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/base/random.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/ui_toolkit/canvas.h"
#include "platform/ui_toolkit/image.h"
#include "platform/ui_toolkit/rect_transform.h"
#include "presentation/fx_size_controller.h"
#include "shooting/player/player.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

// Every displayed coin total posted while it lives.
struct ShownCoins {
  ShownCoins() { EventDispatcher::Instance().RegisterListener(EventID::IncreaseCoins, Callback()); }
  ~ShownCoins() { EventDispatcher::Instance().RemoveListener(EventID::IncreaseCoins, Callback()); }
  ShownCoins(const ShownCoins&) = delete;
  ShownCoins& operator=(const ShownCoins&) = delete;
  EventCallback Callback() { return EventCallback::Bind(this, &ShownCoins::Handle); }
  void Handle(const EventParam& param) {
    const int* total = std::any_cast<int>(&param);
    ASSERT_NE(total, nullptr) << "IncreaseCoins carries an int";
    values.push_back(*total);
  }
  std::vector<int> values;
};

// An effects manager with a pool of ten coin images on a canvas, a coin counter to fly to, and two confetti
// effects of two systems each.
struct EffectsScene : testing::EngineFixture {
  EffectsScene() {
    engine.SetTweens(&tweens);
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    target = SceneObject::Create("Counter", &canvas->transform())->AddComponent<RectTransform>();
    target->SetAnchoredPosition({300.0f, 700.0f});

    SceneObject* coin = SceneObject::CreateTemplate("Coin");
    coin->AddComponent<RectTransform>();
    fx = SceneObject::Create("FXManager")->AddComponent<FXManager>();
    fx->coinsUIImageTemplate = coin->AddComponent<Image>();
    fx->coinsUIContainer = &canvas->transform();
    fx->coinsTargetTransform = target;
    fx->maxCoinsImage = 10;
    fx->delayPerFXWin = 0.5f;
    for (int i = 0; i < 2; ++i) {
      auto* effect = SceneObject::Create("Confetti")->AddComponent<ParticleSystem>();
      auto* child = SceneObject::Create("Dots", &effect->transform())->AddComponent<ParticleSystem>();
      for (ParticleSystem* system : {effect, child}) {
        system->playOnAwake = false;
        system->looping = true;
        system->rateOverTime = 30.0f;
      }
      fx->winConffetis.emplace_back(effect);
      systems.push_back(effect);
      systems.push_back(child);
    }
    fx->Init();
  }
  ~EffectsScene() { engine.SetTweens(nullptr); }
  EffectsScene(const EffectsScene&) = delete;
  EffectsScene& operator=(const EffectsScene&) = delete;

  std::vector<Image*> CoinImages() const {
    std::vector<Image*> images;
    fx->coinsUIContainer->gameObject().GetComponentsInChildren(images, true);
    return images;
  }
  int FlyingCoins() const {
    const auto images = CoinImages();
    return static_cast<int>(
        std::count_if(images.begin(), images.end(), [](const Image* i) { return i->gameObject().activeSelf(); }));
  }
  std::vector<bool> Playing() const {
    std::vector<bool> playing;
    for (const ParticleSystem* system : systems) playing.push_back(system->isPlaying());
    return playing;
  }

  TweenSystem tweens;
  testing::TempStore store;
  RectTransform* target = nullptr;
  FXManager* fx = nullptr;
  std::vector<ParticleSystem*> systems;
};

// Coins in flight are not made anew: a second fly-in while all ten fly shows none, and once they have landed on
// the counter the same ten images fly again.
TEST(FXManager, CoinFlightsReuseTheTenImagesAndSkipWhatIsStillFlying) {
  EffectsScene s;
  const std::vector<Image*> made = s.CoinImages();
  ASSERT_EQ(made.size(), 10u);
  EXPECT_EQ(s.fx->coinImageCount, 10);
  EXPECT_EQ(s.FlyingCoins(), 0);

  s.fx->AnimateCoins({540.0f, 960.0f});
  s.Frames(1);
  EXPECT_EQ(s.FlyingCoins(), 10);
  EXPECT_TRUE(s.fx->coinImageQueue.empty());
  s.fx->AnimateCoins({540.0f, 960.0f});
  EXPECT_EQ(s.CoinImages().size(), 10u) << "an empty pool skips the coins, it makes none";

  // The slowest coin takes 1.7 x (0.5 + 0.25) s.
  s.Frames(testing::FramesFor(1.4));
  EXPECT_EQ(s.FlyingCoins(), 0);
  EXPECT_EQ(s.fx->coinImageQueue.size(), 10u);
  s.target->RefreshLayoutChain();
  const Vector3 counter = s.target->position();
  for (const Image* image : made) {
    const Vector3 landed = image->transform().position();
    EXPECT_NEAR(landed.x, counter.x, 0.5f);
    EXPECT_NEAR(landed.y, counter.y, 0.5f);
  }

  s.fx->AnimateCoins({100.0f, 200.0f});
  s.Frames(1);
  EXPECT_EQ(s.FlyingCoins(), 10);
  const std::vector<Image*> again = s.CoinImages();
  EXPECT_EQ(std::set<Image*>(again.begin(), again.end()), std::set<Image*>(made.begin(), made.end()));
}

// A level built while the last reward's coins still fly ends their flights at once: every image is hidden and back
// in the queue in the order it was made, so the next level's fly-in takes the images as a first one does and sends
// each from the very same place, whatever the flights that were cut short.
TEST(FXManager, AResetLandsTheFlyingCoinsAndQueuesThemInTheOrderTheyWereMade) {
  const auto flight = [](EffectsScene& s) {
    std::vector<Vector3> at;
    s.fx->AnimateCoins({540.0f, 960.0f});
    s.Frames(testing::FramesFor(0.3));
    for (const Image* image : s.CoinImages()) at.push_back(image->transform().localPosition());
    return at;
  };
  std::vector<Vector3> fresh;
  {
    EffectsScene first;
    // The fly-in draws its scatter and speeds from the random source, as a level's build starts it anew.
    Random::InitState(1);
    fresh = flight(first);
  }

  EffectsScene s;
  const std::vector<Image*> made = s.CoinImages();
  s.fx->AnimateCoins({100.0f, 200.0f});
  // Flights of different lengths are cut short in the middle.
  s.Frames(testing::FramesFor(0.9));
  ASSERT_GT(s.FlyingCoins(), 0);
  ASSERT_LT(s.fx->coinImageQueue.size(), made.size()) << "some coins are still flying";
  EventDispatcher::Instance().PostEvent(EventID::ResetDataLevel);
  EXPECT_EQ(s.FlyingCoins(), 0);
  ASSERT_EQ(s.fx->coinImageQueue.size(), made.size());
  for (const Image* image : made) {
    EXPECT_EQ(s.fx->coinImageQueue.front().Get(), image) << "queued in the order they were made";
    s.fx->coinImageQueue.push(s.fx->coinImageQueue.front());
    s.fx->coinImageQueue.pop();
  }
  s.Frames(testing::FramesFor(2.0));
  EXPECT_EQ(s.fx->coinImageQueue.size(), made.size()) << "no flight that was cut short lands later";

  Random::InitState(1);
  EXPECT_EQ(flight(s), fresh) << "each image flies as it did from a fresh pool";
}

struct CountCase {
  std::string name;
  int before;
  int change;
  friend void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }
};

class CoinCount : public ::testing::TestWithParam<CountCase> {};

// Over one second at 60 frames per second the shown total runs from the old to the new one, a value a frame,
// never past the new one, and the last value is exactly the stored total; then nothing more is posted.
TEST_P(CoinCount, RunsFromTheOldTotalToTheStoredOneInOneSecond) {
  const CountCase& c = GetParam();
  EffectsScene s;
  ShownCoins shown;
  UserData::SetCoinsNumber(c.before + c.change);
  s.fx->StartCoroutine(s.fx->CoinsRun(c.change, 1.0f));
  s.Frames(testing::FramesFor(1.2));

  ASSERT_FALSE(shown.values.empty());
  EXPECT_EQ(shown.values.front(), c.before);
  EXPECT_EQ(shown.values.back(), c.before + c.change);
  EXPECT_GE(shown.values.size(), 59u);
  EXPECT_LE(shown.values.size(), 63u);
  const int low = std::min(c.before, c.before + c.change);
  const int high = std::max(c.before, c.before + c.change);
  for (std::size_t i = 0; i < shown.values.size(); ++i) {
    SCOPED_TRACE("value " + std::to_string(i));
    EXPECT_GE(shown.values[i], low);
    EXPECT_LE(shown.values[i], high);
    if (i > 0) {
      EXPECT_GE((shown.values[i] - shown.values[i - 1]) * c.change, 0) << "the count never turns back";
    }
  }
  const std::size_t posted = shown.values.size();
  s.Frames(30);
  EXPECT_EQ(shown.values.size(), posted);
}

INSTANTIATE_TEST_SUITE_P(Coins, CoinCount,
                         ::testing::Values(CountCase{"GainOf120", 0, 120}, CountCase{"PurchaseOf300", 1000, -300}),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

// A second gain while the first still counts: both post from their own start, and the later one ends on the
// stored total of both.
TEST(FXManager, OverlappingCountsEndOnTheTotalOfBoth) {
  EffectsScene s;
  ShownCoins shown;
  UserData::SetCoinsNumber(100);
  s.fx->StartCoroutine(s.fx->CoinsRun(100, 1.0f));
  s.Frames(testing::FramesFor(0.5));
  UserData::SetCoinsNumber(150);
  s.fx->StartCoroutine(s.fx->CoinsRun(50, 1.0f));
  s.Frames(testing::FramesFor(1.2));
  EXPECT_EQ(shown.values.back(), 150);
  EXPECT_EQ(std::count(shown.values.begin(), shown.values.end(), 150), 2) << "each count ends on the stored total";
}

struct ConfettiCase {
  std::string name;
  bool playerDead;
  friend void PrintTo(const ConfettiCase& c, std::ostream* out) { *out << c.name; }
};

class WinConfetti : public ::testing::TestWithParam<ConfettiCase> {};

// The last enemy's death starts the confetti one effect after the other (each with the systems below it) while
// the player lives; a dead player gets none. A level reset stops every system at once and clears its particles.
TEST_P(WinConfetti, StartsOneEffectAfterTheOtherOnlyForALivingPlayer) {
  const ConfettiCase& c = GetParam();
  EffectsScene s;
  // Only their registration and the player's state are needed: disabled, they never start a level.
  auto* gameManager = SceneObject::Create("GameManager")->AddComponent<GameManager>();
  gameManager->SetEnabled(false);
  auto* player = SceneObject::Create("Player")->AddComponent<Player>();
  player->SetEnabled(false);
  player->isDie = c.playerDead;
  gameManager->_player = player;

  EventDispatcher::Instance().PostEvent(EventID::AllEnemiesDie);
  s.Frames(1);
  if (c.playerDead) {
    s.Frames(testing::FramesFor(1.0));
    EXPECT_EQ(s.Playing(), std::vector<bool>(4, false));
    return;
  }
  EXPECT_EQ(s.Playing(), (std::vector<bool>{true, true, false, false}));
  s.Frames(testing::FramesFor(0.6));
  EXPECT_EQ(s.Playing(), std::vector<bool>(4, true));
  for (const ParticleSystem* system : s.systems) EXPECT_GT(system->particleCount(), 0);

  EventDispatcher::Instance().PostEvent(EventID::ResetDataLevel);
  EXPECT_EQ(s.Playing(), std::vector<bool>(4, false));
  for (const ParticleSystem* system : s.systems) EXPECT_EQ(system->particleCount(), 0);
}

// A reset in the middle of the sequence also cancels the effects that had not started yet.
TEST(FXManager, AResetDuringTheSequenceKeepsTheLaterEffectsFromStarting) {
  EffectsScene s;
  s.fx->EnableFXWin(true);
  s.Frames(1);
  EventDispatcher::Instance().PostEvent(EventID::ResetDataLevel);
  s.Frames(testing::FramesFor(1.0));
  EXPECT_EQ(s.Playing(), std::vector<bool>(4, false));
}

INSTANTIATE_TEST_SUITE_P(Level, WinConfetti,
                         ::testing::Values(ConfettiCase{"PlayerAlive", false}, ConfettiCase{"PlayerDead", true}),
                         [](const ::testing::TestParamInfo<ConfettiCase>& info) { return info.param.name; });

// The start size is scaled whatever its mode: the constant and both ends of a range.
TEST(FXSizeController, ScalesEveryFormOfTheStartSize) {
  testing::EngineFixture engine;
  auto* controller = SceneObject::Create("Sizes")->AddComponent<FXSizeController>();
  auto* constant = SceneObject::Create("Constant")->AddComponent<ParticleSystem>();
  constant->startSize = ParticleSystem::MinMax::Constant(0.5f);
  auto* range = SceneObject::Create("Range")->AddComponent<ParticleSystem>();
  range->startSize = ParticleSystem::MinMax::Between(0.2f, 0.4f);
  controller->particleSystems = {constant, range};

  controller->UpdateSize(2.0f);

  EXPECT_EQ(constant->startSize.mode, ParticleSystem::MinMax::Mode::Constant);
  EXPECT_FLOAT_EQ(constant->startSize.constant, 1.0f);
  EXPECT_EQ(range->startSize.mode, ParticleSystem::MinMax::Mode::RandomBetweenTwoConstants);
  EXPECT_FLOAT_EQ(range->startSize.constantMin, 0.4f);
  EXPECT_FLOAT_EQ(range->startSize.constantMax, 0.8f);
}

}  // namespace
}  // namespace game
