/*
 * Tests the sound table in two ways. The shipped file is loaded once for its fixture, and Measure
 * reduces its clips to length, peak and low-pitch share, which are held against limits and against
 * one another. The parser is then fed small tables built in memory: a malformed one must give an
 * exact message and leave the target untouched, while a repeated name must pass with a warning.
 */
#include "feedback/sound_data_so.h"

#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace game {
namespace {

/// What a clip sounds like, coarsely: its length and how its energy sits in pitch.
struct Character {
  float seconds = 0.0f;
  float peak = 0.0f;
  /// The share of the energy below about 500 Hz (a one-pole low-pass).
  double lowShare = 0.0;
};

// Makes one pass over the samples; the filter state in low runs on from sample to sample, so their
// order matters. lowShare is a ratio of energies and does not depend on loudness: halving every
// sample quarters both sums.
Character Measure(const AudioClip& clip) {
  Character c;
  c.seconds = clip.length();
  // The cutoff over the sample rate sets how far the filter moves per sample: at 44100 Hz, for
  // example, alpha is about 0.069, and a lower rate gives a larger step.
  const double alpha = 1.0 - std::exp(-6.283185307 * 500.0 / clip.sampleRate());
  double low = 0.0, lowEnergy = 0.0, energy = 0.0;
  for (float s : clip.samples()) {
    c.peak = std::max(c.peak, std::fabs(s));
    low += alpha * (s - low);
    lowEnergy += low * low;
    energy += static_cast<double>(s) * s;
  }
  // A silent or empty clip has no energy, and the guard gives 0 instead of dividing by zero.
  c.lowShare = energy > 0 ? lowEnergy / energy : 0.0;
  return c;
}

// Loads the table once for the suite and shares it, so the tests must only read it.
class ShippedSoundTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    table = new SoundDataSO();
    std::string error;
    // Stands before Load so that it catches the load's warnings; a file that loads with one still
    // fails the suite.
    testing::LogCapture log;
    ASSERT_TRUE(SoundDataSO::Load(SoundDataSO::DefaultPath(), *table, error)) << error;
    EXPECT_TRUE(log.warnings.empty());
  }
  static void TearDownTestSuite() {
    delete table;
    table = nullptr;
  }
  // Returns the first matching record's clip, and null for a name without a record, which is what
  // the families' names are expected to give.
  static std::shared_ptr<AudioClip> Single(SoundName name) {
    for (const SoundInfo& info : table->SoundInfos) {
      if (info.soundName == name) return info.sound;
    }
    return nullptr;
  }
  // Dereferences what Single returns, so the name must have a record with a clip; a family's name
  // will not do.
  static Character Of(SoundName name) { return Measure(*Single(name)); }

  static inline SoundDataSO* table = nullptr;
};

TEST_F(ShippedSoundTable, EveryNameHasAudibleClipsWithinFullScale) {
  const std::pair<SoundName, const std::vector<std::shared_ptr<AudioClip>>*> families[] = {
      {SoundName::WoodSound, &table->WoodSoundClips},
      {SoundName::StoneSound, &table->StoneSoundClips},
      {SoundName::HumanDeath, &table->HumanDeathSoundClips},
      {SoundName::Hooray, &table->HooraySoundClips}};
  // Value 0 is passed over, and Hooray has to stay the last enumerator, since a name placed after
  // it would not be visited.
  for (int value = 1; value <= static_cast<int>(SoundName::Hooray); ++value) {
    const auto name = static_cast<SoundName>(value);
    SCOPED_TRACE(std::string(SoundNameText(name)));
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const auto& [family, members] : families) {
      if (family == name) clips = *members;
    }
    // A family with an empty list also comes this way; with no record of its own either, it then
    // fails on the null clip below.
    if (clips.empty()) {
      clips.push_back(Single(name));
    } else {
      EXPECT_GE(clips.size(), SoundDataSO::MIN_FAMILY_CLIPS);
      EXPECT_EQ(Single(name), nullptr) << "a family plays only its own clips";
    }
    for (const auto& clip : clips) {
      ASSERT_NE(clip, nullptr);
      const Character c = Measure(*clip);
      EXPECT_GT(c.seconds, 0.04f) << clip->name();
      EXPECT_LT(c.seconds, 2.0f) << clip->name();
      EXPECT_GT(c.peak, 0.2f) << clip->name();
      EXPECT_LE(c.peak, 1.0f) << clip->name();
    }
  }
}

TEST_F(ShippedSoundTable, EachSoundHasTheShapeOfWhatItIs) {
  const Character click = Of(SoundName::ButtonClick);
  const Character bazooka = Of(SoundName::BazookaFire);
  const Character coins = Of(SoundName::ClaimCoinsSound);
  // A click is a tick; a bazooka a long, low thump.
  EXPECT_LT(click.seconds, 0.1f);
  EXPECT_GT(bazooka.seconds, 0.3f);
  EXPECT_GT(bazooka.lowShare, 2.0 * click.lowShare);
  // Explosions boom longer and lower than the shots that cause them.
  for (SoundName blast : {SoundName::BulletExplode, SoundName::BombExplode, SoundName::GrenadeExplode}) {
    SCOPED_TRACE(std::string(SoundNameText(blast)));
    EXPECT_GT(Of(blast).seconds, Of(SoundName::BurstFire).seconds * 4);
    EXPECT_GT(Of(blast).lowShare, Of(SoundName::ShotGunFire).lowShare);
  }
  // Coins ring high, well above every wood knock; stone clacks are brighter than wood.
  for (std::size_t i = 0; i < table->WoodSoundClips.size(); ++i) {
    const Character wood = Measure(*table->WoodSoundClips[i]);
    const Character stone = Measure(*table->StoneSoundClips[i]);
    EXPECT_LT(wood.seconds, 0.3f);
    EXPECT_LT(stone.seconds, 0.3f);
    // If a wood clip has a low share of 0.6, its stone partner must stay below 0.4 and the coins
    // below 0.2.
    EXPECT_GT(wood.lowShare, 1.5 * stone.lowShare) << table->WoodSoundClips[i]->name();
    EXPECT_LT(coins.lowShare, wood.lowShare / 3.0);
  }
  // A cheer lasts; a death cry is shorter.
  for (const auto& cheer : table->HooraySoundClips) EXPECT_GT(cheer->length(), 0.8f) << cheer->name();
  for (const auto& cry : table->HumanDeathSoundClips) EXPECT_LT(cry->length(), 0.8f) << cry->name();
}

struct BadTable {
  const char* name;
  /// The table's records after the one clip "A"; ending in ", ", the four good families follow.
  const char* records;
  const char* line;
  friend void PrintTo(const BadTable& c, std::ostream* out) { *out << c.name; }
};

// The records go in just before the closing brace, so they must not end in a comma.
std::string TableWith(const std::string& records) {
  return R"({"clips": [{"name": "A", "layers": [{"wave": "noise", "duration": 0.05}]}], )" + records + "}";
}

// Three records are the fewest a family may hold, so this text passes and leaves the fault under
// test as the only one.
constexpr const char* FAMILIES = R"("woodSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}],
    "stoneSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}],
    "humanDeathSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}],
    "hooraySoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}])";

class SoundTableMalformed : public ::testing::TestWithParam<BadTable> {};

TEST_P(SoundTableMalformed, IsRefusedWithOneLineAndLeavesTheTableAsItWas) {
  SoundDataSO data;
  // A marker record: if Parse cleared or filled the table before it failed, the size or the name
  // checked below would differ.
  data.SoundInfos.push_back({SoundName::WinSound, nullptr, 1.0f});
  std::string error;
  std::string records = GetParam().records;
  if (records.ends_with(", ")) records += FAMILIES;
  EXPECT_FALSE(SoundDataSO::Parse(TableWith(records), "sounds.json", data, error));
  EXPECT_EQ(error, std::string("sounds.json: ") + GetParam().line);
  ASSERT_EQ(data.SoundInfos.size(), 1u);
  EXPECT_EQ(data.SoundInfos[0].soundName, SoundName::WinSound);
}

// FamilyOfTwo also leaves three families empty, yet expects only the wood message, so parsing must
// report the first fault and stop. Cases that write out their own families omit the trailing
// comma, which keeps FAMILIES from being added.
const BadTable BAD_TABLES[] = {
    {"UnknownSoundName", R"("soundInfos": [{"soundName": "Trumpet", "sound": "A"}], )",
     "soundInfos[0]: field \"soundName\" must be one of \"None\", \"ButtonClick\", \"WinSound\", \"LoseSound\", "
     "\"BazookaFire\", \"ShotGunFire\", \"BurstFire\", \"DiggerBomFire\", \"GrenadeFire\", \"BulletExplode\", "
     "\"BombExplode\", \"GrenadeExplode\", \"WoodSound\", \"StoneSound\", \"HumanDeath\", \"ChangeGunSound\", "
     "\"ClaimCoinsSound\", \"Hooray\", not \"Trumpet\""},
    {"RecordOfAMissingClip", R"("soundInfos": [{"soundName": "WinSound", "sound": "B"}], )",
     "soundInfos[0]: field \"sound\" names no clip of the file: \"B\""},
    {"VolumeAboveFull", R"("soundInfos": [{"soundName": "WinSound", "sound": "A", "volume": 3}], )",
     "soundInfos[0]: field \"volume\" must be between 0 and 1, not 3"},
    {"FamilyOfTwo", R"("soundInfos": [{"soundName": "WinSound", "sound": "A"}],
        "woodSoundClips": [{"sound": "A"}, {"sound": "A"}], "stoneSoundClips": [], "humanDeathSoundClips": [],
        "hooraySoundClips": [])",
     "field \"woodSoundClips\" must hold at least 3 records"},
    {"FamilyOfAMissingClip", R"("soundInfos": [{"soundName": "WinSound", "sound": "A"}],
        "woodSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}],
        "stoneSoundClips": [{"sound": "A"}, {"sound": "Pebble"}, {"sound": "A"}],
        "humanDeathSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}],
        "hooraySoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}])",
     "stoneSoundClips[1]: field \"sound\" names no clip of the file: \"Pebble\""},
    {"FamilyMissing", R"("soundInfos": [{"soundName": "WinSound", "sound": "A"}],
        "woodSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}],
        "stoneSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}],
        "humanDeathSoundClips": [{"sound": "A"}, {"sound": "A"}, {"sound": "A"}])",
     "field \"hooraySoundClips\" is missing"},
};

INSTANTIATE_TEST_SUITE_P(Faults, SoundTableMalformed, ::testing::ValuesIn(BAD_TABLES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundTable, ARepeatedNameIsKeptInOrderWithOneWarning) {
  SoundDataSO data;
  std::string error;
  testing::LogCapture log;
  // Appended rather than joined with +: GCC 12 sees a false out-of-bounds copy in the joined form.
  std::string fields = R"("soundInfos": [{"soundName": "WinSound", "sound": "A"},
      {"soundName": "WinSound", "sound": "A", "volume": 0.25}], )";
  fields += FAMILIES;
  ASSERT_TRUE(SoundDataSO::Parse(TableWith(fields), "sounds.json", data, error)) << error;
  ASSERT_EQ(data.SoundInfos.size(), 2u);
  EXPECT_FLOAT_EQ(data.SoundInfos[1].volume, 0.25f);
  EXPECT_EQ(data.SoundInfos[0].sound, data.WoodSoundClips[0]) << "records share the clip they name";
  ASSERT_EQ(log.warnings.size(), 1u);
  // The index in the message is that of the later record, and find leaves room for other text
  // around it.
  EXPECT_NE(log.warnings[0].find("soundInfos[1]: field \"soundName\" repeats an earlier record's sound"),
            std::string::npos)
      << log.warnings[0];
}

}  // namespace
}  // namespace game
