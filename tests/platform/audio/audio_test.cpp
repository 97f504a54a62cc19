#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/scene/time.h"
#include "tests/support/engine_test_support.h"
#include "tests/support/param_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace game {
namespace {

std::shared_ptr<AudioClip> Silence(float seconds) {
  return std::make_shared<AudioClip>("silence", std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.0f));
}

TEST(AudioSourcePlayback, ReportsPlayingForTheClipLengthInRealTime) {
  testing::EngineFixture fixture;
  auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
  source->clip = Silence(0.5f);
  // Game time stands still; the clip runs on real time all the same.
  Time::SetTimeScale(0.0f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  fixture.Frames(29);
  EXPECT_TRUE(source->isPlaying());
  fixture.Frames(2);
  EXPECT_FALSE(source->isPlaying());
  // Playing again restarts from the beginning.
  source->Play();
  fixture.Frames(20);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 20.0f / 60.0f, 1e-3f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourcePlayback, LoopsUntilStoppedAndNeedsAClip) {
  testing::EngineFixture fixture;
  auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->clip = Silence(0.25f);
  source->loop = true;
  source->Play();
  fixture.Frames(60);
  EXPECT_TRUE(source->isPlaying());
  // Switching the source off stops it.
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST(SoundBankData, EveryAuthoredClipSynthesisesWithinFullScale) {
  std::string error;
  const auto bank = SoundBank::Load(SoundBank::DefaultPath(), &error);
  ASSERT_TRUE(bank) << error;
  std::set<std::string> names;
  for (const auto& clip : bank->clips()) {
    SCOPED_TRACE(clip->name());
    names.insert(clip->name());
    EXPECT_GT(clip->length(), 0.01f);
    EXPECT_LT(clip->length(), 3.0f);
    float peak = 0.0f;
    for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
  }
  for (const char* wanted : {"ButtonClick", "WinSound", "LoseSound", "ShotGunFire", "BulletExplode", "BombExplode",
                             "ClaimCoinsSound", "Hit", "Whoosh", "WoodSound1", "StoneSound1", "HumanDeath1", "Hooray1"}) {
    EXPECT_TRUE(names.count(wanted)) << wanted;
  }
}

TEST(SoundBankData, ToneHasItsPitchAndLengthAndIsTheSameEachTime) {
  const char* text = R"({"clips": [{"name": "A", "layers": [
      {"wave": "sine", "duration": 1.0, "frequency": 440, "attack": 0, "release": 0},
      {"wave": "noise", "start": 1.0, "duration": 0.5, "gain": 0.5}]}]})";
  std::string error;
  const auto first = SoundBank::Parse(text, "test.json", &error);
  ASSERT_TRUE(first) << error;
  const auto clip = first->Get("A");
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 1.5f, 1e-4f);
  int crossings = 0;
  for (std::size_t i = 1; i < 44100; ++i) crossings += (clip->samples()[i - 1] < 0) != (clip->samples()[i] < 0);
  EXPECT_NEAR(crossings, 880, 2);
  EXPECT_EQ(SoundBank::Parse(text, "test.json", &error)->Get("A")->samples(), clip->samples());
  EXPECT_EQ(first->Get("B"), nullptr);
}

struct MalformedCase {
  const char* json;
  const char* expected;
  friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.expected; }
};

class SoundBankMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(SoundBankMalformed, GivesOneLineNamingTheFileAndField) {
  std::string error;
  EXPECT_EQ(SoundBank::Parse(GetParam().json, "data/sounds.json", &error), nullptr);
  EXPECT_EQ(error.rfind("data/sounds.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SoundBankMalformed,
    ::testing::Values(
        MalformedCase{"{\"clips\": [", "is not valid JSON"},
        MalformedCase{"{\"clip\": []}", "field \"clips\" is missing"},
        MalformedCase{"{\"clips\": []}", "field \"clips\" must be a non-empty array"},
        MalformedCase{R"({"clips": [{"layers": [{"wave": "sine", "duration": 1, "frequency": 9}]}]})",
                      "clip 0: field \"name\" is missing"},
        MalformedCase{R"({"clips": [{"name": "Boom", "layers": []}]})", "clip 0 \"Boom\": field \"layers\""},
        MalformedCase{R"({"clips": [{"name": "Boom", "layers": [{"wave": "sine", "duration": 0.1}]}]})",
                      "clip 0 \"Boom\": field \"layers[0].frequency\" is missing"},
        MalformedCase{R"({"clips": [{"name": "Boom", "layers": [{"wave": "buzz", "duration": 0.1}]}]})",
                      "field \"layers[0].wave\" must be one of"},
        MalformedCase{R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.1},
                         {"wave": "noise", "duration": -2}]}]})",
                      "field \"layers[1].duration\" must be between"},
        MalformedCase{R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.1, "gian": 1}]}]})",
                      "field \"layers[0].gian\" is not a known field"},
        MalformedCase{R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": "long"}]}]})",
                      "field \"layers[0].duration\" must be a number"},
        MalformedCase{R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 1}]},
                                    {"name": "A", "layers": [{"wave": "noise", "duration": 1}]}]})",
                      "clip 1 \"A\": field \"name\" repeats"}),
    [](const auto& info) { return testing::ParamName(info.param.expected); });

}  // namespace
}  // namespace game
