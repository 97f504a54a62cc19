/*
 * Runs a gun manager wired by hand to a real audio manager, player and projectile pool, and checks
 * what it stores, plays, posts and fires. A shot goes from the manager through the pool to
 * TestBullet, which writes it to the fixture's list instead of flying. Gun changes are caught from
 * the event dispatcher, and sounds are read back from the audio sources. Locks, unlock order,
 * current gun and coins live in the static UserData, so tests about them call Init before looking.
 * The tests of the shot patterns fire without it.
 */
#include "shooting/guns/gun_manager.h"

#include "core/event_dispatcher.h"
#include "core/user_data.h"
#include "feedback/audio_manager.h"
#include "feedback/bullet_fx_component.h"
#include "feedback/bullet_physic_component.h"
#include "feedback/d2d_explosion_hdx.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"
#include "platform/ui_toolkit/image.h"
#include "shooting/player/player.h"
#include "shooting/projectiles/bullet_base_d2d.h"
#include "shooting/projectiles/bullet_manager.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/param_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::EngineFixture;
using testing::TempStore;

// One launch as the projectile saw it.
struct Shot {
  // Kept exactly as passed to Fire and not normalized; a spread pellet can arrive as (1.1, -0.1).
  Vector2 direction;
  float force = 0.0f;
  /// Game and real seconds at the launch.
  float time = 0.0f;
  float unscaledTime = 0.0f;
  Vector3 position;
  Vector3 rotation;
  // The active flag at the moment of Fire; true means the projectile was enabled before it was
  // launched.
  bool wokenFirst = false;
};

// Records its launches instead of flying, so the patterns show without physics.
class TestBullet final : public BulletBaseD2D {
 public:
  // The pool gets this type as its template, so each projectile it hands out has to carry the
  // template's list pointer: Fire uses it without a check.
  GAME_COMPONENT_INLINE(TestBullet)
  void EnableBullet(bool enable) override { isActive = enable; }
  void Fire(Vector2 direction, float force) override {
    shots->push_back({direction, force, Time::time(), Time::unscaledTime(), transform().position(),
                      transform().localEulerAngles(), isActive});
  }
  std::vector<Shot>* shots = nullptr;
};

// Remembers the gun of every ChangeGun post.
struct ChangeGunRecorder {
  // The pointer form of any_cast gives null for another payload type, so such posts are skipped
  // instead of throwing.
  void Handle(const EventParam& param) {
    if (const auto* gun = std::any_cast<GunInfo>(&param)) guns.push_back(gun->gunID);
  }
  std::vector<int> guns;
};

// The samples are silent; what counts is the clip's name, by which Playing finds the sound again.
std::shared_ptr<AudioClip> Clip(SoundName name) {
  return std::make_shared<AudioClip>(std::string(SoundNameText(name)), std::vector<float>(44100, 0.0f));
}

// A catalogue of COUNT guns of the kinds in order (wrapping), gun i costing 500 × i.
std::shared_ptr<GunDataSO> Catalogue(int count) {
  auto data = std::make_shared<GunDataSO>();
  for (int i = 0; i < count; ++i) {
    GunInfo gun;
    gun.gunID = i;
    gun.gunName = "Gun " + std::to_string(i);
    gun.type = static_cast<GunType>(i % 9);
    gun.price = 500 * i;
    data->gunInfos.push_back(gun);
  }
  return data;
}

// Builds the whole scene in its constructor, so each test starts with a fresh manager over nine
// guns, one of each kind. The objects belong to the scene, and the raw pointers here only refer to
// them.
class GunManagerTest : public ::testing::Test {
 protected:
  GunManagerTest() {
    auto sounds = std::make_shared<SoundDataSO>();
    // Starts at 1, so the sound name with value 0 gets no clip.
    for (int i = 1; i < static_cast<int>(SOUND_NAME_TEXTS.size()); ++i)
      sounds->SoundInfos.push_back({static_cast<SoundName>(i), Clip(static_cast<SoundName>(i)), 1.0f});
    audio = SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    audio->soundData = sounds;
    audio->maxAudioSourceAmount = 16;
    audio->Init();

    SceneObject* playerObject = SceneObject::Create("Player");
    player = playerObject->AddComponent<Player>();
    // Only its gun is needed here: the character itself stays still.
    player->SetEnabled(false);
    SceneObject* barrel = SceneObject::Create("Barrel", &playerObject->transform());
    // The barrel's turn and the muzzle's place are told apart on purpose: a shot must take its
    // rotation from the barrel, 30 degrees, and its position from the muzzle.
    barrel->transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    SceneObject* muzzle = SceneObject::Create("Muzzle", &barrel->transform());
    // Set in world space after parenting, so the barrel's 30 degrees do not shift it. The z of 0.5
    // is there to show that a shot is put back to z = 0.
    muzzle->transform().SetPosition({-3.0f, 1.0f, 0.5f});
    player->gunBarrelTransform = &barrel->transform();
    player->gunMuzzleTransform = &muzzle->transform();

    SceneObject* bulletTemplate = SceneObject::CreateTemplate("Test Bullet");
    bulletTemplate->AddComponent<TestBullet>()->shots = &shots;
    pool = SceneObject::Create("BulletManager")->AddComponent<BulletManager>();
    pool->Init();
    pool->Init(bulletTemplate->GetComponent<BulletBaseD2D>());

    manager = SceneObject::Create("GunManager")->AddComponent<GunManager>();
    manager->gundata = Catalogue(9);
    manager->_bulletManager = pool;
    manager->_player = player;
    manager->maxBulletPerShotGunShoot = 3;
    // Each entry is added to x and taken from y of the running direction, so the entries
    // accumulate: from (1, 0) they give (1, 0), then (1.1, -0.1), then (0.9, 0.1).
    manager->differenceRanges = {0.0f, 0.1f, -0.2f};
    manager->maxBulletPerBurstShoot = 3;
    manager->delayPerBulletBurst = 0.1f;

    // The callback holds the address of a member of this fixture, so the destructor has to remove
    // it with an equal binding before that member is gone.
    EventDispatcher::Instance().RegisterListener(EventID::ChangeGun,
                                                 EventCallback::Bind(&changes, &ChangeGunRecorder::Handle));
    fixture.Frames(1);
  }
  ~GunManagerTest() override {
    EventDispatcher::Instance().RemoveListener(EventID::ChangeGun,
                                               EventCallback::Bind(&changes, &ChangeGunRecorder::Handle));
    // The burst test ends with a time scale of 0.5, and the scale is static state that does not
    // belong to one fixture.
    Time::SetTimeScale(1.0f);
  }

  // The patterns need a pool that hands out projectiles.
  // How many sources of the interface group play the sound now: each play while the others still sound takes one.
  int Playing(SoundName name) const {
    // The checks short-circuit from left to right, so an empty slot, a silent source or one
    // without a clip adds 0 and its name is not read.
    int count = 0;
    for (const auto& source : audio->audioSourceListUI)
      count += source && source->isPlaying() && source->clip && source->clip->name() == SoundNameText(name);
    return count;
  }

  // Declared first, so it is in place before the engine fixture is built and is released after it.
  TempStore store;
  EngineFixture fixture;
  AudioManager* audio = nullptr;
  Player* player = nullptr;
  BulletManager* pool = nullptr;
  GunManager* manager = nullptr;
  std::vector<Shot> shots;
  ChangeGunRecorder changes;
};

TEST_F(GunManagerTest, TheFirstStartUnlocksOnlyTheFirstGunAndASecondStartKeepsWhatWasStored) {
  manager->Init();
  EXPECT_EQ(UserData::GunsLockState(), (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(UserData::GunsUnlockedOrder(), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(UserData::CurrentGunID(), 0);
  EXPECT_FALSE(UserData::FirstOpen());
  EXPECT_EQ(manager->gunUnlockedAmount, 1);

  // Unlocking and selecting are separate steps: the first changes the lock state and the order,
  // the second only the stored current gun.
  manager->UnlockGun(3);
  UserData::SetCurrentGunID(3);
  // A second manager over the same stored data plays the part of the next start. It must read
  // locks, order and current gun back instead of writing the first-start values again.
  auto* again = SceneObject::Create("GunManager 2")->AddComponent<GunManager>();
  again->gundata = Catalogue(9);
  again->Init();
  EXPECT_EQ(UserData::GunsLockState(), (std::vector<std::int32_t>{1, 0, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(UserData::GunsUnlockedOrder(), (std::vector<std::int32_t>{0, 3}));
  EXPECT_EQ(again->GetCurrentGunInfo().gunID, 3);
  EXPECT_EQ(again->gunUnlockedAmount, 2);
}

TEST_F(GunManagerTest, AStoredLockStateIsFittedToTheCatalogue) {
  struct Case {
    std::vector<std::int32_t> stored;
    std::vector<std::int32_t> fitted;
  };
  const Case cases[] = {
      {{1, 1, 0, 1, 0, 0, 1}, {1, 1, 0, 1, 0, 0, 1, 0, 0}},              // the catalogue grew: new guns locked
      {{1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1}, {1, 0, 1, 0, 0, 0, 0, 0, 1}},  // it shrank: trailing entries dropped
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},        // it fits: untouched
  };
  // With the first-open flag down, Init takes the stored lock state as its input and does not
  // write the one for a first start.
  UserData::SetFirstOpen(false);
  // The stored lists have 7, 11 and 9 entries against nine guns. Going longer than the catalogue
  // right after being shorter shows that each Init starts from the stored list, not from the
  // previous result.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.size());
    UserData::SetGunsLockState(c.stored);
    manager->Init();
    EXPECT_EQ(manager->gunInfoAmount, 9);
    EXPECT_EQ(UserData::GunsLockState(), c.fitted);
  }
}

TEST_F(GunManagerTest, UnlockingAppendsToTheUnlockOrder) {
  manager->Init();
  manager->UnlockGun(4);
  manager->UnlockGun(2);
  EXPECT_EQ(UserData::GunsUnlockedOrder(), (std::vector<std::int32_t>{0, 4, 2}));
  EXPECT_EQ(manager->gunUnlockedAmount, 3);
  // Compares every id with the expected set, so a gun unlocked by mistake fails too and prints its
  // id.
  for (int id = 0; id < 9; ++id) EXPECT_EQ(manager->GunHasUnlock(id), id == 0 || id == 2 || id == 4) << id;
  const std::vector<GunInfo>* locked = manager->GetLockGunList();
  ASSERT_NE(locked, nullptr);
  // The ids are copied out first, so the unlocking loop below does not walk the manager's own list
  // while changing the locks.
  std::vector<int> ids;
  for (const GunInfo& gun : *locked) ids.push_back(gun.gunID);
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 5, 6, 7, 8}));
  for (int id : ids) manager->UnlockGun(id);
  EXPECT_EQ(manager->GetLockGunList(), nullptr) << "every gun unlocked: no list at all";
}

TEST_F(GunManagerTest, ALentGunIsNotStoredAndTheNextLevelPutsTheStoredOneBackWithoutASound) {
  manager->Init();
  UserData::SetCurrentGunID(2);
  // Posted as an event and not called directly, so this also shows that the manager is listening.
  EventDispatcher::Instance().PostEvent(EventID::TryGun, EventParam(6));
  EXPECT_EQ(changes.guns, (std::vector<int>{6}));
  EXPECT_EQ(UserData::CurrentGunID(), 2) << "a try only lends the gun";
  EXPECT_EQ(Playing(SoundName::ChangeGunSound), 1);

  // The sound of the lent gun may still be playing, so counting sources could not prove silence.
  // With the remembered source cleared, any new sound would set it again.
  audio->cachedAudioSource = nullptr;
  EventDispatcher::Instance().PostEvent(EventID::LoadLevel);
  EXPECT_EQ(changes.guns, (std::vector<int>{6, 2}));
  EXPECT_EQ(audio->cachedAudioSource.Get(), nullptr) << "the level's own gun comes back silently";

  manager->ChangeGun(5, true, false);
  EXPECT_EQ(UserData::CurrentGunID(), 5) << "a chosen gun is stored";
}

// A gun kind with the sound it must make. Kinds may share a sound: the sticky and bounce bombs
// both expect the bazooka's.
struct ShotSound {
  GunType type;
  SoundName sound;
  friend void PrintTo(const ShotSound& c, std::ostream* out) { *out << GUN_TYPE_TEXTS[static_cast<int>(c.type)]; }
};

// Joins the fixture with a parameter, so every kind gets its own freshly built scene and no sound
// from another kind is left over.
class ShotSounds : public GunManagerTest, public ::testing::WithParamInterface<ShotSound> {};

TEST_P(ShotSounds, EachKindPlaysItsFiringSound) {
  manager->Init();
  manager->Shoot(GetParam().type, {1.0f, 0.0f}, 10.0f);
  EXPECT_EQ(Playing(GetParam().sound), 1);
  // The count above only looks for the expected sound. The remembered source must hold that clip
  // as well, so a different sound started after it would show here.
  ASSERT_NE(audio->cachedAudioSource.Get(), nullptr);
  EXPECT_EQ(audio->cachedAudioSource->clip->name(), SoundNameText(GetParam().sound)) << "and nothing else";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShotSounds,
                         ::testing::Values(ShotSound{GunType::Bazooka, SoundName::BazookaFire},
                                           ShotSound{GunType::Grenade, SoundName::GrenadeFire},
                                           ShotSound{GunType::ShotGun, SoundName::ShotGunFire},
                                           ShotSound{GunType::DiggerBom, SoundName::DiggerBomFire},
                                           ShotSound{GunType::Burst, SoundName::BurstFire},
                                           ShotSound{GunType::StickyBomb, SoundName::BazookaFire},
                                           ShotSound{GunType::BounceBomb, SoundName::BazookaFire},
                                           ShotSound{GunType::Laser, SoundName::GrenadeFire},
                                           ShotSound{GunType::HailOfBomb, SoundName::GrenadeFire}),
                         [](const auto& info) {
                           return std::string(GUN_TYPE_TEXTS[static_cast<int>(info.param.type)]);
                         });

TEST_F(GunManagerTest, ASingleShotLeavesTheMuzzleWokenAlongTheBarrel) {
  manager->Shoot(GunType::Bazooka, {0.6f, 0.8f}, 12.0f);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].direction, (Vector2{0.6f, 0.8f}));
  EXPECT_EQ(shots[0].force, 12.0f);
  EXPECT_TRUE(shots[0].wokenFirst);
  EXPECT_NEAR(shots[0].position.x, -3.0f, 1e-5f);
  EXPECT_NEAR(shots[0].position.y, 1.0f, 1e-5f);
  // The muzzle stands at z = 0.5, so an exact 0 proves that the depth is dropped and not copied.
  EXPECT_EQ(shots[0].position.z, 0.0f) << "projectiles fly in the level's plane";
  EXPECT_NEAR(shots[0].rotation.z, 30.0f, 1e-4f);
}

TEST_F(GunManagerTest, TheSpreadFansOutItsPelletsTenMillisecondsApart) {
  const float start = Time::time();
  manager->Shoot(GunType::ShotGun, {1.0f, 0.0f}, 10.0f);
  EXPECT_TRUE(shots.empty()) << "the first pellet waits too";
  // Frames of 2 ms show the spacing.
  for (int i = 0; i < 25; ++i) fixture.engine.RunFrames(1, &fixture.clock, 0.002);
  const Vector2 expected[] = {{1.0f, 0.0f}, {1.1f, -0.1f}, {0.9f, 0.1f}};
  ASSERT_EQ(shots.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(shots[i].direction.x, expected[i].x, 1e-5f);
    EXPECT_NEAR(shots[i].direction.y, expected[i].y, 1e-5f);
    EXPECT_EQ(shots[i].force, 10.0f);
    // Pellet i is due at (i + 1) × 10 ms and leaves on the first frame at or after that, up to 2
    // ms late; the tolerance of 2.5 ms covers it.
    EXPECT_NEAR(shots[i].time - start, 0.01f * static_cast<float>(i + 1), 0.0025f);
  }
  // The running direction ends at the last pellet's x, 1 + 0 + 0.1 - 0.2 = 0.9.
  EXPECT_NEAR(manager->cachedVector2.x, 0.9f, 1e-5f);
  EXPECT_EQ(Playing(SoundName::ShotGunFire), 1) << "one sound for the whole spread";
}

TEST_F(GunManagerTest, TheBurstIsSpacedInGameTime) {
  for (const float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    // The list belongs to the fixture and would still hold the first pass's three rounds.
    shots.clear();
    Time::SetTimeScale(timeScale);
    manager->Shoot(GunType::Burst, {0.0f, 1.0f}, 8.0f);
    // Half a game second leaves room for three rounds 0.1 s apart. At scale 0.5 it takes 1 real
    // second, hence the division.
    fixture.Frames(testing::FramesFor(0.5 / timeScale));
    ASSERT_EQ(shots.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
      // A delay can only end on a frame, so each gap may be off by one frame of 1/60 s. At scale
      // 0.5 the game gap stays 0.1 s while the real gap grows to 0.2 s.
      EXPECT_NEAR(shots[i].time - shots[i - 1].time, 0.1f, 1.0f / 60.0f);
      EXPECT_NEAR(shots[i].unscaledTime - shots[i - 1].unscaledTime, 0.1f / timeScale, 1.0f / 60.0f);
      EXPECT_EQ(shots[i].direction, (Vector2{0.0f, 1.0f})) << "every round along the trigger pull";
    }
  }
}

TEST_F(GunManagerTest, TheDotLightsWhenTheCheapestLockedGunIsAffordable) {
  auto* dot = SceneObject::Create("Dot")->AddComponent<Image>();
  manager->Init();
  manager->UnlockGun(1);  // the cheapest locked gun is now gun 2, at 1000
  struct Case {
    int coins;
    bool on;
  };
  // 1000 is exactly the price, so equality must count as affordable. The wanted state flips on
  // every pass, so a value left over from the pass before cannot satisfy the check.
  for (const Case c : {Case{1000, true}, Case{999, false}, Case{5000, true}}) {
    SCOPED_TRACE(c.coins);
    UserData::SetCoinsNumber(c.coins);
    // First without a dot, to see the state alone; then the dot is attached and the coin event has
    // to bring it into line.
    manager->reddot = nullptr;
    manager->CheckHasGunCanBuy();
    EXPECT_EQ(manager->hasGunCanBuy(), c.on) << "without a dot the state is kept";
    manager->reddot = dot;
    EventDispatcher::Instance().PostEvent(EventID::IncreaseCoins, EventParam(c.coins));
    EXPECT_EQ(dot->enabled(), c.on);
  }
  // The 5000 coins of the last case are still there, so the dot goes out for want of a locked gun
  // and not for want of money.
  for (int id = 2; id < 9; ++id) manager->UnlockGun(id);
  manager->CheckHasGunCanBuy();
  EXPECT_FALSE(dot->enabled()) << "nothing left to buy";
}

}  // namespace
}  // namespace game
