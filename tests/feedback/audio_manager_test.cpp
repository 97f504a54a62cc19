/*
 * Checks which audio source the manager picks for a sound, with which clip, volume and loop flag,
 * and also covers the vibration switch and the audio values of the built persistent scene. The
 * fixture fills the manager's sound table and limits before Init and runs one frame. Tests then
 * start sounds through Play and read the manager's group lists and its last used source to see
 * what was chosen. The table's clips last one second, so the frames a test lets pass decide
 * whether a source is still busy or free for reuse.
 */
#include "feedback/audio_manager.h"

#include "app/persistent_scene.h"
#include "core/const.h"
#include "core/user_data.h"
#include "feedback/vibration.h"
#include "platform/audio/audio_source.h"
#include "platform/base/random.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/system/haptics.h"
#include "tests/support/core_test_support.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::EngineFixture;
using testing::TempStore;

// The samples are all zero, so a clip is silent but has a length: 1.0 second gives 44100 samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 1.0f) {
  return std::make_shared<AudioClip>(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.0f));
}

// The three clips are separate objects, so a test can tell by pointer which one was drawn.
std::vector<std::shared_ptr<AudioClip>> Family(const std::string& name) {
  return {Clip(name + "1"), Clip(name + "2"), Clip(name + "3")};
}

/// A table with a one-second clip for every single-clip name but ButtonClick's
/// second record, and three clips in each family.
std::shared_ptr<SoundDataSO> Table() {
  auto data = std::make_shared<SoundDataSO>();
  for (SoundName name : {SoundName::ButtonClick, SoundName::WinSound, SoundName::BulletExplode, SoundName::BombExplode,
                         SoundName::GrenadeExplode, SoundName::ClaimCoinsSound}) {
    // The 0.5 does not become the source's volume: the routing cases expect 1.0 for these names.
    data->SoundInfos.push_back({name, Clip(std::string(SoundNameText(name))), 0.5f});
  }
  // A later record of the same name is never the one played.
  data->SoundInfos.push_back({SoundName::ButtonClick, Clip("SecondClick"), 1.0f});
  data->WoodSoundClips = Family("Wood");
  data->StoneSoundClips = Family("Stone");
  data->HumanDeathSoundClips = Family("Death");
  data->HooraySoundClips = Family("Hooray");
  return data;
}

class AudioManagerTest : public ::testing::Test {
 protected:
  // The table and limits are set before Init. A limit of 3 lets a test saturate a group with three
  // plays, and 0.4 is easy to tell from the volume of 1.0 expected for other sounds.
  AudioManagerTest() {
    manager = SceneObject::Create("AudioManager")->AddComponent<AudioManager>();
    manager->soundData = Table();
    manager->maxAudioSourceAmount = 3;
    manager->woodStoneVolume = 0.4f;
    manager->Init();
    fixture.Frames(1);
  }

  // Counts the sources on the manager's object across all groups, so one added there but missing
  // from a group's list would still show.
  int SourcesOnManager() const {
    int count = 0;
    for (const auto& component : manager->gameObject().components())
      count += dynamic_cast<AudioSource*>(component.get()) != nullptr;
    return count;
  }
  // Plays the sound without looping and returns the source the manager remembers as last used. A
  // later call may return the same pointer with another clip in it.
  AudioSource* Play(SoundName name) {
    manager->PlaySound(name, false, true);
    return manager->cachedAudioSource.Get();
  }

  // Members are destroyed in reverse order, so the store outlives the engine fixture.
  TempStore store;
  EngineFixture fixture;
  AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, WithSoundOffNothingIsCreatedOrStarted) {
  UserData::SetSoundSetting(false);
  // Goes through the names by number, so a name placed after Hooray in the enum would not be
  // covered.
  for (int name = 0; name <= static_cast<int>(SoundName::Hooray); ++name) {
    manager->PlaySound(static_cast<SoundName>(name), false, true);
  }
  EXPECT_EQ(SourcesOnManager(), 0);
  EXPECT_EQ(manager->cachedAudioSource.Get(), nullptr);
  EXPECT_EQ(manager->cachedAudioSourceList, nullptr);

  // Playing once the setting is back on shows that the silence came from the setting and not from
  // a manager unable to play.
  UserData::SetSoundSetting(true);
  EXPECT_TRUE(Play(SoundName::ButtonClick)->isPlaying());
}

TEST_F(AudioManagerTest, ASaturatedGroupRestartsItsFirstSourceWithTheNewClip) {
  AudioSource* first = Play(SoundName::BulletExplode);
  // Lets the first source move past its beginning, without which the later check for a restart at
  // time 0 would prove nothing.
  fixture.Frames(6);
  AudioSource* second = Play(SoundName::BombExplode);
  AudioSource* third = Play(SoundName::GrenadeExplode);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_NE(first, third);
  ASSERT_EQ(manager->audioSourceListExplode.size(), 3u);
  fixture.Frames(6);

  // All three still sound: the fourth explosion cuts off the first source.
  AudioSource* fourth = Play(SoundName::BombExplode);
  EXPECT_EQ(fourth, first);
  EXPECT_EQ(fourth->clip->name(), "BombExplode");
  EXPECT_TRUE(fourth->isPlaying());
  EXPECT_NEAR(fourth->time(), 0.0f, 1e-6f) << "restarted from the clip's beginning";
  EXPECT_TRUE(second->isPlaying());
  EXPECT_TRUE(third->isPlaying());
  EXPECT_EQ(manager->audioSourceListExplode.size(), 3u);
  EXPECT_EQ(SourcesOnManager(), 3);
  EXPECT_EQ(manager->cachedAudioSourceList, &manager->audioSourceListExplode);
  // The other groups are not touched by the explosions' saturation.
  EXPECT_TRUE(manager->audioSourceListUI.empty());
  // The win sound belongs to the UI group, which is still empty, so it gets a source of its own
  // although the explosions have used up their three.
  EXPECT_NE(Play(SoundName::WinSound), first);
}

TEST_F(AudioManagerTest, TwoClicksInOneFrameUseTwoSourcesAndAnEndedSourceIsReused) {
  // No frame passes between the two plays, so a source must count as busy from the moment it is
  // started.
  AudioSource* first = Play(SoundName::ButtonClick);
  AudioSource* second = Play(SoundName::ButtonClick);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());
  EXPECT_EQ(manager->audioSourceListUI.size(), 2u);

  // Once the clips have ended the first silent source plays again: no source is added.
  fixture.Frames(61);
  EXPECT_EQ(Play(SoundName::ButtonClick), first);
  // The first source is busy again after the line above, so the search moves on to the second.
  EXPECT_EQ(Play(SoundName::ButtonClick), second);
  EXPECT_EQ(SourcesOnManager(), 2);
  // The first record of the name is the one played.
  EXPECT_EQ(first->clip->name(), "ButtonClick");
}

TEST_F(AudioManagerTest, ANameWithoutARecordStartsASourceWithoutAClip) {
  for (SoundName name : {SoundName::None, SoundName::LoseSound, SoundName::BazookaFire}) {
    SCOPED_TRACE(std::string(SoundNameText(name)));
    AudioSource* source = Play(name);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, nullptr);
    EXPECT_FALSE(source->isPlaying()) << "nothing is heard";
  }
  // Each silent source is free again at once.
  EXPECT_EQ(manager->audioSourceListUI.size(), 1u);
}

// One expected route: the group whose list gets the source, and whether the volume is
// woodStoneVolume (0.4 in the fixture) or 1.0.
struct RouteCase {
  SoundName name;
  AudioManager::SoundType group;
  bool woodStoneVolume;
  friend void PrintTo(const RouteCase& c, std::ostream* out) { *out << SoundNameText(c.name); }
};

class AudioManagerRouting : public AudioManagerTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(AudioManagerRouting, PlaysInItsGroupAtItsVolume) {
  const RouteCase& c = GetParam();
  // A source left looping by an earlier sound plays the next one once through.
  manager->PlaySound(c.name, true, false);
  EXPECT_TRUE(manager->cachedAudioSource->loop);
  // Stopping frees the looping source so that the next play takes the same one. If it were still
  // sounding, the group would get a second source and the size check below would fail.
  manager->cachedAudioSource->Stop();

  AudioSource* source = Play(c.name);
  // The order must follow the numeric values of SoundType, because the expected group is cast to
  // an index into this array.
  std::vector<Ref<AudioSource>>* lists[] = {&manager->audioSourceListObjects, &manager->audioSourceListHuman,
                                            &manager->audioSourceListExplode, &manager->audioSourceListUI};
  EXPECT_EQ(manager->cachedAudioSourceList, lists[static_cast<int>(c.group)]);
  for (auto* list : lists) EXPECT_EQ(list->size(), list == lists[static_cast<int>(c.group)] ? 1u : 0u);
  EXPECT_FLOAT_EQ(source->volume, c.woodStoneVolume ? 0.4f : 1.0f);
  EXPECT_FALSE(source->loop);
  EXPECT_TRUE(source->isPlaying());
}

const RouteCase ROUTES[] = {
    {SoundName::BulletExplode, AudioManager::SoundType::Explode, false},
    {SoundName::BombExplode, AudioManager::SoundType::Explode, false},
    {SoundName::GrenadeExplode, AudioManager::SoundType::Explode, false},
    {SoundName::WoodSound, AudioManager::SoundType::Objects, true},
    {SoundName::StoneSound, AudioManager::SoundType::Objects, true},
    {SoundName::HumanDeath, AudioManager::SoundType::Human, false},
    {SoundName::Hooray, AudioManager::SoundType::UI, false},
    {SoundName::ButtonClick, AudioManager::SoundType::UI, false},
    {SoundName::WinSound, AudioManager::SoundType::UI, false},
    {SoundName::ClaimCoinsSound, AudioManager::SoundType::UI, false},
};

INSTANTIATE_TEST_SUITE_P(Names, AudioManagerRouting, ::testing::ValuesIn(ROUTES),
                         [](const auto& info) { return std::string(SoundNameText(info.param.name)); });

// The clip of a family is drawn apart from the game's random numbers: a player who switched sound off plays the
// same level as one who hears it.
TEST_F(AudioManagerTest, DrawingAClipLeavesTheGamesRandomNumbersAlone) {
  // Both generators start from seed 7. If choosing a clip drew from the game's source, that source
  // would be ahead of the reference and the next numbers would differ.
  Random::InitState(7);
  RandomSource reference(7);
  for (const SoundName name : {SoundName::WoodSound, SoundName::StoneSound, SoundName::HumanDeath, SoundName::Hooray}) {
    Play(name);
  }
  EXPECT_EQ(Random::Source().NextUint64(), reference.NextUint64());
}

TEST_F(AudioManagerTest, FamiliesDrawEachOfTheirOwnClips) {
  const std::pair<SoundName, const std::vector<std::shared_ptr<AudioClip>>*> families[] = {
      {SoundName::WoodSound, &manager->soundData->WoodSoundClips},
      {SoundName::StoneSound, &manager->soundData->StoneSoundClips},
      {SoundName::HumanDeath, &manager->soundData->HumanDeathSoundClips},
      {SoundName::Hooray, &manager->soundData->HooraySoundClips}};
  for (const auto& [name, clips] : families) {
    SCOPED_TRACE(std::string(SoundNameText(name)));
    std::map<const AudioClip*, int> drawn;
    // No frame passes, so once the group holds three sources its first one is restarted by each
    // further play. The clip is read right after the play, before the next one replaces it.
    for (int i = 0; i < 300; ++i) ++drawn[Play(name)->clip.get()];
    ASSERT_EQ(drawn.size(), clips->size()) << "only the family's clips, every one of them";
    // An even draw gives about 100 of 300 plays to each of three clips. The bound of 60 lies
    // almost five standard deviations (about 8.2) lower, so chance alone should hardly ever fail
    // it.
    for (const auto& clip : *clips) EXPECT_GT(drawn[clip.get()], 60) << clip->name();
  }
}

TEST_F(AudioManagerTest, SoundsAreFoundByNameAndByText) {
  EXPECT_EQ(manager->GetSound(SoundName::WinSound)->name(), "WinSound");
  EXPECT_EQ(manager->GetSound("ClaimCoinsSound")->name(), "ClaimCoinsSound");
  EXPECT_EQ(manager->GetSound("ButtonClick")->name(), "ButtonClick");
  // Families have no record; a text naming no sound is None, which has none either.
  for (const char* text : {"WoodSound", "winsound", "Thunder", ""}) {
    SCOPED_TRACE(text);
    // The text "winsound" differs from a recorded name only in case, so the lookup must be
    // case-sensitive.
    EXPECT_EQ(manager->GetSound(text), nullptr);
  }
  // Six names with one record each, plus the second ButtonClick record.
  EXPECT_EQ(manager->soundInfos().size(), 7u);
  manager->soundData = nullptr;
  EXPECT_TRUE(manager->soundInfos().empty());
  EXPECT_FALSE(Play(SoundName::WoodSound)->isPlaying()) << "without a table every sound is silent";
}

// The last searched group is kept as a pointer to one of the manager's own lists. Copied as it
// stands, it would point into the original, so a clone must aim it at its own list.
TEST_F(AudioManagerTest, ACopyKeepsItsOwnLastSearchedGroup) {
  Play(SoundName::HumanDeath);
  const auto copy = manager->Clone();
  auto* copied = static_cast<AudioManager*>(copy.get());
  EXPECT_EQ(copied->cachedAudioSourceList, &copied->audioSourceListHuman);
  EXPECT_EQ(copied->maxAudioSourceAmount, 3);
  EXPECT_FLOAT_EQ(copied->woodStoneVolume, 0.4f);
}

class VibrationSetting : public ::testing::TestWithParam<bool> {};

TEST_P(VibrationSetting, PulsesOnlyWhileSwitchedOn) {
  TempStore store;
  UserData::SetVibrationSetting(GetParam());
  std::vector<std::int64_t> pulses;
  // The listener holds a reference to the local vector, so it is removed before the vector goes
  // out of scope.
  const int listener = Haptics::AddListener([&pulses](std::int64_t ms) { pulses.push_back(ms); });
  // A won level, then an explosion.
  Vibration::Vibrate(Const::STRONG_VIBRATE_INTENSITY);
  Vibration::Vibrate(Const::WEAK_VIBRATE_INTENSITY);
  Haptics::RemoveListener(listener);
  const std::vector<std::int64_t> expected =
      GetParam() ? std::vector<std::int64_t>{200, 90} : std::vector<std::int64_t>{};
  // With the setting on, the strong pulse reports 200 ms and the weak one 90, in the order they
  // were asked for.
  EXPECT_EQ(pulses, expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, VibrationSetting, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST(PersistentSceneAudio, TheManagerHasTheShippedTableAndTheSceneValues) {
  TempStore store;
  {
    // The engine is given a pointer to the clock, so the clock is declared first and destroyed
    // last.
    ManualFrameClock clock;
    Engine engine(&clock);
    engine.RegisterScene(PERSISTENT_SCENE, {[](Scene& scene) { BuildPersistentScene(scene); }});
    engine.LoadScene(PERSISTENT_SCENE);
    engine.RunFrames(2, &clock);
    ASSERT_FALSE(engine.quitRequested());
    AudioManager* audio = AudioManager::instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->maxAudioSourceAmount, 6);
    EXPECT_FLOAT_EQ(audio->woodStoneVolume, 0.6f);
    ASSERT_NE(audio->GetSound(SoundName::WinSound), nullptr);
    EXPECT_EQ(audio->GetSound(SoundName::WinSound)->name(), "WinSound");
    EXPECT_EQ(audio->soundData->HooraySoundClips.size(), 3u);
  }
}

}  // namespace
}  // namespace game
