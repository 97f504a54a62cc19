#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_bank.h"
#include "platform/base/data_reader.h"
#include "platform/scene/time.h"
#include "tests/support/engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <thread>

namespace game {
namespace {

// The sample count is seconds times 44100 with any fraction cut off, so 0.25 s gives 11025
// samples.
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
  // Frames last a sixtieth of a second. After 29 of them 0.483 s have passed, and two more make
  // 0.517 s, so the checks fall on either side of the 0.5 s end and avoid frame 30, where rounding
  // would decide.
  fixture.Frames(29);
  EXPECT_TRUE(source->isPlaying());
  fixture.Frames(2);
  EXPECT_FALSE(source->isPlaying());
  // Playing again restarts from the beginning.
  source->Play();
  fixture.Frames(20);
  EXPECT_TRUE(source->isPlaying());
  // Twenty frames are a third of a second. Had the second Play carried on from the old position,
  // the time would be past the clip's end.
  EXPECT_NEAR(source->time(), 20.0f / 60.0f, 1e-3f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST(AudioSourcePlayback, LoopsUntilStoppedAndNeedsAClip) {
  testing::EngineFixture fixture;
  auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
  // Without a clip, Play must leave the source stopped, not waiting for a clip to be assigned.
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->clip = Silence(0.25f);
  source->loop = true;
  source->Play();
  // Sixty frames are one second, four times the clip's length, so only looping can keep it
  // playing.
  fixture.Frames(60);
  EXPECT_TRUE(source->isPlaying());
  // Switching the source off stops it.
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
}

// Opening a device can stall for a tenth of a second: a sound never opens it, only the start-up's own thread does.
TEST(AudioDevice, IsOpenedOnlyByTheStartUpAndFromAnyThread) {
  // A device that always opens, so that only the order of the calls decides.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::EngineFixture fixture;
  auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
  source->clip = Silence(0.5f);
  source->Play();
  EXPECT_FALSE(audio::DeviceAvailable());
  // Not heard, but the source keeps its clock as if it were.
  fixture.Frames(10);
  EXPECT_TRUE(source->isPlaying());

  bool opened = false;
  std::thread startUp([&opened] { opened = audio::OpenDevice(); });
  startUp.join();
  ASSERT_TRUE(opened);
  EXPECT_TRUE(audio::DeviceAvailable());
  EXPECT_TRUE(audio::OpenDevice());
  EXPECT_GE(audio::StartVoice(*source->clip, false, 1.0f), 0);
  audio::CloseDevice();
  EXPECT_FALSE(audio::DeviceAvailable());
}

TEST(SoundBankData, ToneHasItsPitchAndLengthAndIsTheSameEachTime) {
  // The noise starts where the tone ends, giving 1.0 + 0.5 seconds in total and leaving the first
  // second as pure sine. Attack and release are zero so that no fade shapes the tone.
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
  // A sine crosses zero twice a period, so 440 Hz gives 880 crossings in the 44100 samples of the
  // first second. The tolerance of 2 allows for the ends of the range.
  for (std::size_t i = 1; i < 44100; ++i) crossings += (clip->samples()[i - 1] < 0) != (clip->samples()[i] < 0);
  EXPECT_NEAR(crossings, 880, 2);
  // The clip contains noise, so this equality also requires the noise to be reproducible from one
  // parse to the next.
  EXPECT_EQ(SoundBank::Parse(text, "test.json", &error)->Get("A")->samples(), clip->samples());
  EXPECT_EQ(first->Get("B"), nullptr);
}

// One broken table and the message it must produce. The test adds the file name in front, so the
// expected text starts at the record or field.
struct MalformedCase {
  const char* name;
  const char* json;
  /// The one error line, after the file's name.
  const char* line;
  friend void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }
};

class SoundBankMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Compares the whole string, so a changed word, an extra line or a second reported fault fails the
// case.
TEST_P(SoundBankMalformed, GivesOneLineNamingTheFileRecordAndField) {
  std::string error;
  EXPECT_EQ(SoundBank::Parse(GetParam().json, "data/sounds.json", &error), nullptr);
  EXPECT_EQ(error, std::string("data/sounds.json: ") + GetParam().line);
}

const MalformedCase MALFORMED_TABLES[] = {
    {"NotJson", "{\"clips\": [", "not valid JSON at line 1, column 12"},
    {"NoClips", "{\"clip\": []}", "field \"clips\" is missing"},
    {"EmptyClips", "{\"clips\": []}", "field \"clips\" must be a non-empty array"},
    {"UnknownTopField", R"({"sampleRate": 22050, "clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 1}]}],
                            "tempo": 120})",
     "field \"tempo\" is not a known field"},
    {"NamelessClip", R"({"clips": [{"layers": [{"wave": "sine", "duration": 1, "frequency": 9}]}]})",
     "clips[0]: field \"name\" is missing"},
    {"NoLayers", R"({"clips": [{"name": "Boom", "layers": []}]})",
     "clips[0] (clip \"Boom\"): field \"layers\" must be a non-empty array"},
    {"ToneWithoutFrequency", R"({"clips": [{"name": "Boom", "layers": [{"wave": "sine", "duration": 0.1}]}]})",
     "clips[0].layers[0] (clip \"Boom\"): field \"frequency\" is missing"},
    {"UnknownWave", R"({"clips": [{"name": "Boom", "layers": [{"wave": "buzz", "duration": 0.1}]}]})",
     "clips[0].layers[0] (clip \"Boom\"): field \"wave\" must be one of \"sine\", \"square\", \"triangle\", "
     "\"saw\", \"noise\", not \"buzz\""},
    {"NegativeDuration", R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.1},
                             {"wave": "noise", "duration": -2}]}]})",
     "clips[0].layers[1] (clip \"A\"): field \"duration\" must be between 0.001 and 10, not -2"},
    {"MisspeltField", R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.1, "gian": 1}]}]})",
     "clips[0].layers[0] (clip \"A\"): field \"gian\" is not a known field"},
    {"TextForANumber", R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": "long"}]}]})",
     "clips[0].layers[0] (clip \"A\"): field \"duration\" must be a number, not \"long\""},
    {"RepeatedName", R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 1}]},
                                   {"name": "A", "layers": [{"wave": "noise", "duration": 1}]}]})",
     "clips[1] (clip \"A\"): field \"name\" repeats an earlier clip's name"},
    {"FormantsEndOfAnotherCount", R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.1,
                                   "formants": [[500, 1], [900, 1]], "formantsEnd": [[600, 1]]}]}]})",
     "clips[0].layers[0] (clip \"A\"): field \"formantsEnd\" holds 1 formants where formants holds 2"},
    {"FormantBelowHearing", R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.1,
                             "formants": [[5, 1]]}]}]})",
     "clips[0].layers[0] (clip \"A\"): field \"formants\" holds a frequency below 20 Hz"},
};

INSTANTIATE_TEST_SUITE_P(Faults, SoundBankMalformed, ::testing::ValuesIn(MALFORMED_TABLES),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero crossings a second: twice the frequency of a clip dominated by one pitch.
double CrossingsPerSecond(const AudioClip& clip, std::size_t from = 0) {
  // The starting index must be below the sample count, because the rest of the clip is what the
  // crossings are divided by.
  const auto& s = clip.samples();
  int crossings = 0;
  // A sample of exactly zero counts as positive, so a stretch of silence adds no crossings.
  for (std::size_t i = from + 1; i < s.size(); ++i) crossings += (s[i] >= 0.0f) != (s[i - 1] >= 0.0f);
  // Divides by the seconds actually scanned: skipping 2000 of 22050 samples at 44100 Hz leaves
  // about 0.455 s.
  return crossings / (static_cast<double>(s.size() - from) / clip.sampleRate());
}

TEST(SoundBankSynthesis, AFormantTurnsNoiseIntoAPitchedResonance) {
  // White noise crosses zero about every other sample; through a sharp resonance
  // at 1500 Hz it rings at that pitch instead.
  std::string error;
  // The two clips differ only in the formant, so a difference in crossings comes from the filter.
  const auto bank = SoundBank::Parse(R"({"clips": [
      {"name": "Raw", "layers": [{"wave": "noise", "duration": 0.5, "attack": 0, "release": 0}]},
      {"name": "Vowel", "layers": [{"wave": "noise", "duration": 0.5, "attack": 0, "release": 0,
                                    "formants": [[1500, 1]], "formantQ": 30}]}]})",
                                     "t.json", &error);
  ASSERT_TRUE(bank) << error;
  // Crossing at every other sample would give about 22050 a second; the bound of 15000 leaves room
  // for chance yet stays far above the 3000 expected of the resonance.
  EXPECT_GT(CrossingsPerSecond(*bank->Get("Raw")), 15000.0);
  // Leaves out the first 2000 samples, about 45 ms, while the resonance builds up. Ringing at 1500
  // Hz then crosses zero 3000 times a second, within a tenth.
  EXPECT_NEAR(CrossingsPerSecond(*bank->Get("Vowel"), 2000), 3000.0, 300.0);
}

TEST(SoundBankSynthesis, VoicesSpreadInPitchAndStartButStayOneClip) {
  std::string error;
  // Both clips share wave, length and pitch, so the single voice serves as the measure for the
  // crowd.
  const auto bank = SoundBank::Parse(R"({"clips": [
      {"name": "One", "layers": [{"wave": "sine", "duration": 0.5, "frequency": 300}]},
      {"name": "Crowd", "layers": [{"wave": "sine", "duration": 0.5, "frequency": 300, "voices": 6,
                                    "detune": 0.1, "jitter": 0.05}]}]})",
                                     "t.json", &error);
  ASSERT_TRUE(bank) << error;
  const AudioClip& one = *bank->Get("One");
  const AudioClip& crowd = *bank->Get("Crowd");
  // The late voices run past the single voice's end, by at most the jitter.
  EXPECT_GT(crowd.length(), one.length());
  // The jitter of 0.05 s caps the overrun, so a 0.5 s voice allows at most 0.55 s; the extra
  // millisecond absorbs rounding.
  EXPECT_LE(crowd.length(), one.length() + 0.05f + 1e-3f);
  // Detuned voices drift in and out of phase: the crowd's loudness swells and
  // falls where one voice's stays level.
  const auto windowPeak = [](const AudioClip& clip, std::size_t at) {
    // A window of 441 samples is 10 ms, exactly three periods at 300 Hz, so its peak shows the
    // loudness and not the phase at which it starts. The caller must leave 441 samples after the
    // given position.
    float peak = 0.0f;
    for (std::size_t i = at; i < at + 441; ++i) peak = std::max(peak, std::fabs(clip.samples()[i]));
    return peak;
  };
  // The extreme starting values make the first window replace both.
  float low = 1e9f, high = 0.0f;
  // Scans from 0.1 s to about 0.45 s in adjoining windows, clear of the onset and of the single
  // voice's end at sample 22050, where a change in level would not come from the voices'
  // interference.
  for (std::size_t at = 4410; at + 441 < 20000; at += 441) {
    low = std::min(low, windowPeak(crowd, at));
    high = std::max(high, windowPeak(crowd, at));
  }
  EXPECT_LT(low, 0.7f * high);
  // Guards the comparison itself: if a lone voice also swelled, the crowd's varying level would
  // prove nothing about detuning.
  EXPECT_NEAR(windowPeak(one, 4410), windowPeak(one, 15000), 0.01f);
  // Made again, the crowd is the same to the sample.
  EXPECT_EQ(SoundBank::Parse(R"({"clips": [{"name": "Crowd", "layers": [{"wave": "sine", "duration": 0.5,
      "frequency": 300, "voices": 6, "detune": 0.1, "jitter": 0.05}]}]})",
                             "t.json", &error)
                ->Get("Crowd")
                ->samples(),
            crowd.samples());
}

TEST(SoundBankData, OtherRootFieldsAreTheCallersAndSeeTheClipNames) {
  const char* text = R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.1}]}], "uses": "A"})";
  std::string error;
  // Without a reader for them, the caller's fields are unknown.
  EXPECT_EQ(SoundBank::Parse(text, "t.json", &error), nullptr);
  EXPECT_EQ(error, "t.json: field \"uses\" is not a known field");
  // Filled inside the callback and checked afterwards, which also shows that the callback ran.
  std::vector<bool> seen;
  // The same text now parses, because the callback reads the extra field.
  const auto bank = SoundBank::Parse(text, "t.json", &error, [&](DataRecord& root, const auto& hasClip) {
    std::string uses;
    root.Read("uses", uses);
    // The callback can already ask about clip names, so the clips must be read before it is
    // called. "A" is in the table and "B" is not.
    seen = {hasClip(uses), hasClip("B")};
  });
  ASSERT_TRUE(bank) << error;
  // The extra parentheses are needed: the preprocessor would otherwise take the comma inside the
  // braces as separating macro arguments.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // A fault of the caller's is the document's: nothing is made.
  EXPECT_EQ(
      SoundBank::Parse(text, "t.json", &error, [](DataRecord& root, const auto&) { root.Fail("uses", "is bad"); }),
      nullptr);
  // The same string held an earlier message, so a new failure must replace the old text and not
  // add to it.
  EXPECT_EQ(error, "t.json: field \"uses\" is bad");
}

// A table of COUNT clips, each SECONDS of noise at RATE samples a second.
std::string NoiseTable(int count, double seconds, int rate) {
  // Commas go before every clip but the first, as JSON allows none at the end. Names run N0, N1
  // and so on, because a repeated name would be refused for a different reason.
  std::string clips;
  for (int i = 0; i < count; ++i) {
    clips += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) +
             R"(", "layers": [{"wave": "noise", "duration": )" + std::to_string(seconds) + "}]}";
  }
  return R"({"sampleRate": )" + std::to_string(rate) + R"(, "clips": [)" + clips + "]}";
}

TEST(SoundBankData, ATableAskingForTooManySamplesIsRefusedBeforeAnyIsMade) {
  // 40 clips of 10 s at 96 kHz: 38.4 million samples, about 150 MB had it been made.
  std::string error;
  EXPECT_EQ(SoundBank::Parse(NoiseTable(40, 10.0, 96000), "data/sounds.json", &error), nullptr);
  // The total runs clip by clip at 960000 samples each. Five clips make 4800000, still within the
  // limit; the sixth, at index 5, brings 5760000 and is the one named.
  EXPECT_EQ(error,
            "data/sounds.json: clips[5] (clip \"N5\"): field \"layers\" takes the table to 5760000 samples (clips x "
            "duration x rate); at most 5000000 are synthesised");

  // Many layers on one short clip cost their synthesis even though the clip stays short.
  std::string layers;
  // Sixty layers of 2 s at the default 44100 Hz count as 60 * 88200 = 5292000 samples, although
  // the layers overlap and the finished clip would hold just 88200.
  for (int i = 0; i < 60; ++i) layers += std::string(i ? "," : "") + R"({"wave": "noise", "duration": 2})";
  EXPECT_EQ(SoundBank::Parse(R"({"clips": [{"name": "Thick", "layers": [)" + layers + "]}]}", "t.json", &error),
            nullptr);
  EXPECT_EQ(error,
            "t.json: clips[0] (clip \"Thick\"): field \"layers\" takes the table to 5292000 samples (clips x "
            "duration x rate); at most 5000000 are synthesised");

  // Four clips of one second come to 176400 samples, well below the limit, which shows that the
  // check does not refuse ordinary tables.
  const auto within = SoundBank::Parse(NoiseTable(4, 1.0, 44100), "data/sounds.json", &error);
  ASSERT_TRUE(within) << error;
  EXPECT_EQ(within->clips().size(), 4u);
}

}  // namespace
}  // namespace game
