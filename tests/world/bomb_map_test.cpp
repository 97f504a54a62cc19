#include "world/bomb_map.h"

#include "app/assembly/map_template_creator.h"
#include "core/game_manager.h"
#include "core/level_info_so.h"
#include "core/scene_object_tag.h"
#include "feedback/audio_manager.h"
#include "feedback/physic_component_base.h"
#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/base/service_locator.h"
#include "platform/destructible/destructible_sprite.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/system/haptics.h"
#include "tests/support/core_test_support.h"
#include "tests/world/world_test_support.h"
#include "world/explode_component.h"
#include "world/ground.h"
#include "world/map_object_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::FramesFor;
using testing::TempStore;
using testing::WorldFixture;

// Every real draw lands at the same fraction of its range: the top of it by default, so a hop goes
// up and to the right.
class FixedDraw final : public RandomSource {
 public:
  FixedDraw() : RandomSource(1) {}
  // For bounds of -0.5 and 0.5, a fraction of 1 gives 0.5 and a fraction of 0 gives -0.5, so a
  // test can flip the side of a hop by changing one field.
  float Range(float min, float max) override { return min + (max - min) * fraction; }
  float fraction = 1.0f;
};

// A flat ground six units wide whose top is at about y = -2.25, and levels placing bombs on it.
LevelInfo LevelWithBombs(std::vector<Vector2> bombs) {
  LevelInfo level;
  level.groundInfo = {{0.0f, -3.0f}, "flat"};
  level.bombMapPositions = std::move(bombs);
  return level;
}

// The authored bomb on a carved ground, under a game manager that builds the levels, with the
// sound table and the vibrator watched.
struct BombFixture : WorldFixture {
  // Level 0 has a single bomb, level 1 a row of three spaced 1.7 units apart for the chain test,
  // and level 2 a single bomb at another place for the reuse test.
  BombFixture()
      : BombFixture({LevelWithBombs({{-1.0f, -1.9f}}), LevelWithBombs({{-1.0f, -1.9f}, {0.7f, -1.9f}, {2.4f, -1.9f}}),
                     LevelWithBombs({{1.5f, -1.9f}})}) {}

  explicit BombFixture(std::vector<LevelInfo> levels) {
    std::string error;
    EXPECT_TRUE(MapObjectValues::Load(values, error)) << error;
    random.emplace(&draw);

    audio = SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    audio->soundData = std::make_shared<SoundDataSO>();
    audio->soundData->SoundInfos.push_back(
        {SoundName::BombExplode, std::make_shared<AudioClip>("BombExplode", std::vector<float>(44100, 0.0f)), 1.0f});
    audio->maxAudioSourceAmount = 4;
    audio->Init();
    // The listener captures this fixture, so the destructor has to remove it before the pulse list
    // goes away.
    haptics = Haptics::AddListener([this](std::int64_t ms) { pulses.push_back(ms); });

    manager = SceneObject::Create("MapObjectManager")->AddComponent<MapObjectManager>();
    Transform& root = manager->transform();
    manager->groundContainer = &SceneObject::Create("Grounds", &root)->transform();
    manager->bombMapContainer = &SceneObject::Create("Map Bombs", &root)->transform();
    manager->bombMapTemplate = BuildBombMapTemplate(values);
    auto* creator = manager->gameObject().AddComponent<MapTemplateCreator>();
    creator->groundTemplate = BuildGroundTemplate(values);
    creator->groundParent = &SceneObject::CreateTemplate("Ground Templates")->transform();
    // The name has to match the "flat" that LevelWithBombs asks for. 600 pixels make six units, so
    // 150 pixels make 1.5; centred at y = -3, the ground has its top at -3 + 0.75 = -2.25.
    creator->spriteMaps = {testing::FixtureGroundSprite("flat", 600, 150)};
    creator->PrepareGroundTemplates();
    // The prepared templates are handed over before the manager's Init and before the first frame
    // builds a level from them.
    manager->groundTemplates = creator->groundTemplateList;
    manager->Init();

    for (LevelInfo& level : levels) level.levelID = static_cast<int>(catalogue->levelInfos.size());
    catalogue->levelInfos = std::move(levels);
    gameManager = SceneObject::Create("GameManager")->AddComponent<GameManager>();
    gameManager->dataLevel = catalogue;
    gameManager->_mapObjectManager = manager;
    // The first frame builds level 0; the bombs then settle on the ground.
    Frames(FramesFor(1.0));
  }
  ~BombFixture() { Haptics::RemoveListener(haptics); }

  // The second of frames comes before EnterLevel, so the bombs are already at rest when play
  // begins and a test can take their position as the resting one.
  void Play(int level) {
    gameManager->LoadLevel(level);
    Frames(FramesFor(1.0));
    gameManager->EnterLevel();
  }
  // An index past the bombs of the current level throws, as at() checks its range.
  BombMap& bomb(std::size_t index) const { return *manager->bombMapList.at(index); }
  static bool Exploded(const BombMap& b) { return b._explodeComponent->hasExploded; }
  static Vector2 At(const BombMap& b) {
    const Vector3 p = b.transform().position();
    return {p.x, p.y};
  }
  static Vector2 Velocity(const BombMap& b) { return b._physicComponent->GetCurrentVelocity(); }
  // Whether the ground is solid just under where a bomb rests at AT.
  bool SolidUnder(Vector2 at) const {
    const DestructibleSprite& ground = *manager->currentGround()->_destructibleSprite;
    // A resting bomb has its centre at about y = -2.04. Going down 0.35 reaches -2.39, which is
    // 0.14 below the ground's top at -2.25: inside solid ground, yet close enough to the surface
    // for a blast to clear it.
    const Vector2 p = ground.WorldToLattice(at - Vector2{0.0f, 0.35f});
    return ground.IsSolid(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // Counts the sources playing the explosion clip at this moment, not all explosions so far: a
  // source that has stopped no longer counts.
  int ExplosionSounds() const {
    int count = 0;
    for (const Ref<AudioSource>& source : audio->audioSourceListExplode) {
      count += source && source->isPlaying() && source->clip && source->clip->name() == "BombExplode";
    }
    return count;
  }
  // Frames run until DONE holds, at most LIMIT; LIMIT + 1 when it never did.
  int FramesUntil(const std::function<bool()>& done, int limit = 120) {
    // The condition is tested before each frame, so 0 means that it held already. With a limit of
    // 60, a result of 61 means that it never held, which is why callers compare against the limit.
    for (int n = 0; n <= limit; ++n) {
      if (done()) return n;
      Frames(1);
    }
    return limit + 1;
  }

  TempStore store;
  FixedDraw draw;
  // Declared after the draw it provides, so it is destroyed first and the service never refers to
  // a dead source. Being optional, it can be filled in the constructor's body.
  std::optional<ScopedService<RandomSource>> random;
  std::shared_ptr<LevelInfoSO> catalogue = std::make_shared<LevelInfoSO>();
  AudioManager* audio = nullptr;
  MapObjectManager* manager = nullptr;
  GameManager* gameManager = nullptr;
  int haptics = 0;
  std::vector<std::int64_t> pulses;
};

// The explosion waits 0.3 s of game time: 18 frames, give or take the frame it was set off in.
constexpr int DELAY_FRAMES_MIN = 17;
constexpr int DELAY_FRAMES_MAX = 20;

struct TouchCase {
  const char* name;
  bool trigger;
  friend void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }
};

class BombTouchedByProjectile : public ::testing::TestWithParam<TouchCase> {};

// A slow projectile, too slow to set anything off by its speed: only its tag does.
TEST_P(BombTouchedByProjectile, HopsThenExplodesWhereItWasTouched) {
  BombFixture f;
  f.Play(0);
  BombMap& b = f.bomb(0);
  const Vector2 rest = f.At(b);
  ASSERT_TRUE(f.SolidUnder(rest));
  // The shot starts 0.8 units to the left and moves 3 / 60 = 0.05 units a frame, so it reaches the
  // bomb within about 16 frames, well inside the limit of 60 below.
  SceneObject* shot = testing::MakeBall(rest + Vector2{-0.8f, 0.0f}, 0.08f, "shot");
  shot->SetTag(SceneObjectTag::Bullet);
  shot->GetComponent<CircleCollider2D>()->SetTrigger(GetParam().trigger);
  auto* shotBody = shot->GetComponent<Rigidbody2D>();
  // Without gravity the shot flies level at the height of the bomb's centre instead of dropping to
  // the ground on the way.
  shotBody->SetGravityScale(0.0f);
  shotBody->SetVelocity({3.0f, 0.0f});

  ASSERT_LE(f.FramesUntil([&] { return b.isSetOff(); }, 60), 60);
  const Vector2 touched = f.At(b);
  f.Frames(1);
  EXPECT_GT(f.Velocity(b).y, 0.0f) << "it hops";
  EXPECT_GT(f.Velocity(b).x, 0.0f) << "to the side the draw gave";
  EXPECT_FALSE(f.Exploded(b));
  // Wherever it has gone meanwhile, the hole is cut where it was touched.
  DestroyImmediate(shot);
  b._physicComponent->_rb2D->SetPosition(touched + Vector2{2.0f, 0.0f});

  // The 1 stands for the frame already run after the bomb was seen to be set off.
  const int frames = 1 + f.FramesUntil([&] { return f.Exploded(b); });
  EXPECT_GE(frames, DELAY_FRAMES_MIN);
  EXPECT_LE(frames, DELAY_FRAMES_MAX);
  EXPECT_FALSE(f.SolidUnder(touched));
  // The bomb was moved two units to the right, so solid ground there shows that the blast did not
  // follow it.
  EXPECT_TRUE(f.SolidUnder(touched + Vector2{2.0f, 0.0f}));
  EXPECT_EQ(f.ExplosionSounds(), 1);
  // Comparing the whole list checks both that there was a single pulse and that it lasted 90 ms.
  EXPECT_EQ(f.pulses, (std::vector<std::int64_t>{90}));
  EXPECT_FALSE(b.isActive);
  EXPECT_FALSE(b._renderer->enabled());
  EXPECT_FALSE(b._physicComponent->_collider->enabled()) << "an exploded bomb stops colliding";
}

INSTANTIATE_TEST_SUITE_P(Contacts, BombTouchedByProjectile,
                         ::testing::Values(TouchCase{"Collision", false}, TouchCase{"Trigger", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BombMap, ABlastSetsOffTheNextBombOfAChainAboutTheDelayLater) {
  BombFixture f;
  f.Play(1);
  ASSERT_EQ(f.manager->bombMapList.size(), 3u);
  // Only the first bomb is set off by hand; the other two have to be reached by the blast of the
  // one before.
  f.bomb(0).ExplodeWithDelay();
  std::vector<int> explodedAt(3, -1);
  // Three delays of at most 20 frames take 60, so 90 frames leave room for the whole chain.
  for (int frame = 0; frame < 90; ++frame) {
    for (std::size_t i = 0; i < 3; ++i) {
      // Keeps the first frame at which each bomb is seen exploded; -1 marks one that has not gone
      // off yet.
      if (explodedAt[i] < 0 && f.Exploded(f.bomb(i))) explodedAt[i] = frame;
    }
    f.Frames(1);
  }
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(explodedAt[i], 0) << "every bomb of the chain goes off";
    // The first bomb is timed from the call before frame 0 and the others from the bomb before
    // them: explosions at frames 18, 36 and 54 give 18 each time.
    const int since = i == 0 ? explodedAt[0] : explodedAt[i] - explodedAt[i - 1];
    EXPECT_GE(since, DELAY_FRAMES_MIN - 1);
    EXPECT_LE(since, DELAY_FRAMES_MAX);
  }
  EXPECT_EQ(f.pulses.size(), 3u);
}

TEST(BombMap, SetOffWhileNotPlayingItHopsButStaysAndCanGoOffLater) {
  BombFixture f;
  // Play is left out on purpose: the fixture has built level 0, but EnterLevel has not been
  // called.
  BombMap& b = f.bomb(0);
  const Vector2 rest = f.At(b);
  b.ExplodeWithDelay();
  f.Frames(1);
  EXPECT_GT(f.Velocity(b).y, 0.0f) << "it hops";
  // 0.6 s is 36 frames, twice the delay, so an explosion that was merely late would have shown by
  // now.
  f.Frames(FramesFor(0.6));
  EXPECT_FALSE(f.Exploded(b));
  EXPECT_TRUE(b.isActive);
  EXPECT_TRUE(b._renderer->enabled());
  EXPECT_TRUE(f.SolidUnder(rest));
  EXPECT_EQ(f.ExplosionSounds(), 0);
  EXPECT_TRUE(f.pulses.empty());

  f.gameManager->EnterLevel();
  b.ExplodeWithDelay();
  f.Frames(FramesFor(0.4));
  EXPECT_TRUE(f.Exploded(b));
  EXPECT_FALSE(f.SolidUnder(rest));
}

// The hop is there to be seen: in the 0.3 s before its explosion the shipped bomb's picture rises clear of the ground
// by more than half its own width and comes down again, whichever side the draw sends it to, while the body keeps
// the small push of the rule and stays where it was, so a bomb set off plays as before. Strikes that come together
// (one contact sets a bomb off up to four times) make one hop of the same height, not a throw.
TEST(BombMap, TheHopOfTheShippedBombIsSeen) {
  for (const int strikes : {1, 4}) {
    for (const float fraction : {0.0f, 0.5f, 1.0f}) {
      SCOPED_TRACE(std::to_string(strikes) + " strikes, draw at " + std::to_string(fraction));
      BombFixture f;
      BombMap& b = f.bomb(0);
      ASSERT_TRUE(b._picture);
      const Vector2 rest = f.At(b);
      f.draw.fraction = fraction;
      for (int i = 0; i < strikes; ++i) b.ExplodeWithDelay();
      float peak = 0.0f;
      float bodyRise = 0.0f;
      float farthest = 0.0f;
      for (int frame = 0; frame < FramesFor(BombMap::EXPLODE_DELAY_SECONDS); ++frame) {
        f.Frames(1);
        peak = std::max(peak, b._picture->position().y - rest.y);
        bodyRise = std::max(bodyRise, f.At(b).y - rest.y);
        farthest = std::max(farthest, std::abs(b._picture->position().x - rest.x));
      }
      EXPECT_GE(peak, 0.5f * f.values.bomb.diameter);
      EXPECT_LE(peak, 2.0f * f.values.bomb.diameter) << "a hop, not a throw";
      EXPECT_LT(bodyRise, 0.05f);
      EXPECT_LE(farthest, 0.5f * f.values.bomb.diameter);
      // Down again once the wait is over.
      f.Frames(2);
      EXPECT_NEAR(b._picture->position().y, f.At(b).y, 1e-4f);
    }
  }
}

TEST(BombMap, AResetJustAfterSettingOffCancelsTheExplosion) {
  BombFixture f;
  f.Play(0);
  BombMap& b = f.bomb(0);
  b.ExplodeWithDelay();
  // 0.2 s is 12 frames, short of the 18 of the delay, so the explosion is still pending when the
  // reset comes.
  f.Frames(FramesFor(0.2));
  f.ResetLevel();
  EXPECT_FALSE(b.isSetOff());
  EXPECT_FALSE(b.isActive) << "the reset hides it";
  // Playing on (the next level not built yet): the cancelled routine never comes back.
  f.gameManager->EnterLevel();
  // Another 30 frames carry the time well past the moment at which the cancelled explosion was
  // due.
  f.Frames(FramesFor(0.5));
  EXPECT_FALSE(f.Exploded(b));
  EXPECT_EQ(f.ExplosionSounds(), 0);
  EXPECT_TRUE(f.pulses.empty());
}

TEST(BombMap, EachStrikeRestartsTheDelayWithAnotherHop) {
  BombFixture f;
  f.Play(0);
  BombMap& b = f.bomb(0);
  b.ExplodeWithDelay();
  f.Frames(FramesFor(0.2));
  // The second hop now draws the bottom of its range, which tells it apart from the first one,
  // drawn at the top.
  f.draw.fraction = 0.0f;
  b.ExplodeWithDelay();
  EXPECT_FLOAT_EQ(b._cachedVector2.x, -0.5f) << "the second hop draws its own side";
  // Counting starts at the second strike, 12 frames after the first. Had the first delay kept
  // running, the bomb would go off about 6 frames from here, far below the minimum of 17.
  const int frames = f.FramesUntil([&] { return f.Exploded(b); });
  EXPECT_GE(frames, DELAY_FRAMES_MIN);
  EXPECT_LE(frames, DELAY_FRAMES_MAX);
  EXPECT_EQ(f.pulses.size(), 1u) << "one explosion for both strikes";
}

// One contact, described by the three speeds that can set a bomb off: its own, the relative one
// and the other body's. Each can do so alone, and the tag covers projectiles, which need no speed.
struct KnockCase {
  const char* name;
  Vector2 ownVelocity;
  Vector2 relativeVelocity;
  Vector2 otherVelocity;
  const char* otherTag;
  bool setsOff;
  friend void PrintTo(const KnockCase& c, std::ostream* out) { *out << c.name; }
};

class BombKnocked : public ::testing::TestWithParam<KnockCase> {};

// A contact as the engine hands it over, with the speeds of the case; the authored threshold is 6.
TEST_P(BombKnocked, GoesOffAtTheThresholdInEitherAxis) {
  const KnockCase& c = GetParam();
  BombFixture f;
  f.Play(0);
  BombMap& b = f.bomb(0);
  ASSERT_FLOAT_EQ(b._forceCanSuffer, 6.0f);
  f.world.SetGravity(Vector2::zero());
  SceneObject* other = testing::MakeBall(f.At(b) + Vector2{2.0f, 0.0f}, 0.2f, "other");
  other->SetTag(c.otherTag);
  auto* otherBody = other->GetComponent<Rigidbody2D>();
  otherBody->SetVelocity(c.otherVelocity);
  b._physicComponent->_rb2D->SetVelocity(c.ownVelocity);
  // The contact is filled in by hand and no frame runs before the check, so the bomb sees exactly
  // these speeds and 5.99 can be told from 6. The fields named "other" hold the bomb's own parts,
  // as it is the receiver.
  Collision2D contact;
  contact.collider = other->GetComponent<CircleCollider2D>();
  contact.rigidbody = otherBody;
  contact.otherCollider = b._physicComponent->_collider.Get();
  contact.otherRigidbody = b._physicComponent->_rb2D.Get();
  contact.relativeVelocity = c.relativeVelocity;

  b.OnCollisionEnter2D(contact);
  EXPECT_EQ(b.isSetOff(), c.setsOff);
}

// The negative speeds show that direction does not matter. In the case just below, each vector is
// about 8.47 long, over the threshold of 6, so it also shows that the axes are compared one by one
// and not by length.
INSTANTIATE_TEST_SUITE_P(
    Speeds, BombKnocked,
    ::testing::Values(
        KnockCase{"OwnSpeedAtThresholdInX", {6.0f, 0.0f}, {}, {}, "Untagged", true},
        KnockCase{"RelativeSpeedAtThresholdInY", {}, {0.0f, -6.0f}, {}, "Untagged", true},
        KnockCase{"OtherBodyAtThresholdInX", {}, {}, {-6.0f, 0.0f}, "Untagged", true},
        KnockCase{"JustBelowInBothAxesEverywhere", {5.99f, -5.99f}, {-5.99f, 5.99f}, {5.99f, 5.99f}, "Human", false},
        KnockCase{"ASlowProjectile", {}, {0.5f, 0.0f}, {0.5f, 0.0f}, "Bullet", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BombMap, ABombReusedInALaterLevelComesBackReadyAtItsNewPlace) {
  BombFixture f;
  f.Play(0);
  BombMap& b = f.bomb(0);
  b.ExplodeWithDelay();
  f.Frames(FramesFor(0.4));
  ASSERT_TRUE(f.Exploded(b));

  f.Play(2);
  ASSERT_EQ(f.manager->bombMapList.size(), 1u) << "the pooled bomb serves again";
  // The same object has to come back, not a new one, so the checks below cover what the explosion
  // switched off: the active flag, the renderer and the collider.
  EXPECT_EQ(&f.bomb(0), &b);
  EXPECT_FALSE(f.Exploded(b));
  EXPECT_TRUE(b.isActive);
  EXPECT_TRUE(b._renderer->enabled());
  EXPECT_TRUE(b._physicComponent->_collider->enabled());
  EXPECT_EQ(b._physicComponent->_rb2D->bodyType(), RigidbodyType2D::Dynamic);
  // The level places the bomb at (1.5, -1.9), and it drops about 0.14 during the second that Play
  // runs.
  EXPECT_NEAR(f.At(b).x, 1.5f, 0.05f);
  EXPECT_NEAR(f.At(b).y, -2.04f, 0.05f) << "resting on the ground";
  EXPECT_EQ(b.gameObject().tag(), SceneObjectTag::NonDestructibleObjects);

  b.ExplodeWithDelay();
  f.Frames(FramesFor(0.4));
  EXPECT_TRUE(f.Exploded(b)) << "and can go off again";
}

}  // namespace
}  // namespace game
