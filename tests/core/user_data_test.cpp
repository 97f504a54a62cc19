/*
 * Checks what UserData and SaveHelper put into the preference store and what they make of absent
 * or unreadable entries. Each test works on its own TempStore, whose Entries() lists the contents
 * as key=type:value text, with i for integers and s for strings. Values are also written straight
 * to the store, past the setters, to see how the readers handle text that the setters would not
 * produce.
 */
#include "core/user_data.h"

#include "core/save_helper.h"
#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game {
namespace {

using testing::LogCapture;
using testing::TempStore;
using Entries = std::vector<std::string>;

TEST(UserData, AFreshInstallationReadsTheDefaultsAndStoresOnlyItsBooleans) {
  TempStore store;
  EXPECT_EQ(UserData::LevelNumber(), 1);
  EXPECT_EQ(UserData::CurrentLevelID(), 0);
  EXPECT_EQ(UserData::CoinsNumber(), 0);
  EXPECT_EQ(UserData::CurrentGunID(), 0);
  EXPECT_TRUE(UserData::GunsLockState().empty());
  EXPECT_TRUE(UserData::GunsUnlockedOrder().empty());
  EXPECT_EQ(UserData::StarRateAmount(), 0);
  EXPECT_EQ(UserData::LastDaySession(), "");
  // The order counts: the reads above leave the store empty, while the boolean reads below each
  // write their default.
  EXPECT_TRUE(store.Entries().empty());

  EXPECT_TRUE(UserData::SoundSetting());
  EXPECT_TRUE(UserData::VibrationSetting());
  EXPECT_TRUE(UserData::FirstOpen());
  EXPECT_EQ(store.Entries(), (Entries{"first_open=i:1", "user_sound_setting=i:1", "user_vibration_setting=i:1"}));
}

TEST(UserData, WritesEachValueUnderItsKeyInItsForm) {
  TempStore store;
  UserData::SetCurrentLevelID(-1);
  // A separator follows each number, the last included, so {1, 0, 0} is stored as 1|0|0| and {0,
  // 4} as 0|4|.
  UserData::SetGunsLockState({1, 0, 0});
  UserData::SetGunsUnlockedOrder({0, 4});
  UserData::SetSoundSetting(false);
  UserData::SetLastDaySession("2024-01-01");
  UserData::SetCoinsNumber(120);
  EXPECT_EQ(store.Entries(),
            (Entries{"user_coin_number=i:120", "user_gun_lock_state=s:1|0|0|", "user_gun_unlocked_order=s:0|4|",
                     "user_last_day_session=s:2024-01-01", "user_level_ID=i:-1", "user_sound_setting=i:0"}));
  EXPECT_EQ(UserData::CurrentLevelID(), -1) << "-1 is a value, not the absent 0";
  EXPECT_EQ(UserData::GunsLockState(), (std::vector<std::int32_t>{1, 0, 0}));
  EXPECT_FALSE(UserData::SoundSetting());
}

TEST(UserData, UnreadableValuesReadAsAbsentAndAreKept) {
  TempStore store;
  // Neither text can be read as its key's type: a word in a list of numbers, and a string where an
  // integer belongs.
  store.store().SetString(UserData::Gun_Lock_State, "locked|");
  store.store().SetString(UserData::Level_Number, "seven");
  const Entries before = store.Entries();
  LogCapture log;
  EXPECT_TRUE(UserData::GunsLockState().empty());
  EXPECT_EQ(UserData::LevelNumber(), 1);
  EXPECT_EQ(log.warnings.size(), 2u);
  // A failed read gives the default without storing it, so the unreadable text is not overwritten.
  EXPECT_EQ(store.Entries(), before);
}

struct Tracking {
  int shots = 0;
  std::string lastLevel;
  std::vector<int> kills;
};
// Has to stand in the namespace of Tracking, where the JSON library looks up the conversions. By
// itself the generated reader gives a missing field the value of a default Tracking, so keeping
// the old value, as tested below, is up to SaveHelper::Load.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Tracking, shots, lastLevel, kills)

TEST(SaveHelper, StoresARecordAsAJsonObjectOfItsFields) {
  TempStore store;
  SaveHelper::Save(Tracking{3, "LEVEL 2", {1, 2}}, "TrackingParam");
  const auto stored = nlohmann::json::parse(store.store().GetString("TrackingParam"));
  EXPECT_EQ(stored, (nlohmann::json{{"shots", 3}, {"lastLevel", "LEVEL 2"}, {"kills", {1, 2}}}));
  const Tracking loaded = SaveHelper::Load<Tracking>("TrackingParam");
  EXPECT_EQ(loaded.shots, 3);
  EXPECT_EQ(loaded.kills, (std::vector<int>{1, 2}));
  EXPECT_EQ(SaveHelper::Load<Tracking>("absent").shots, 0);
}

TEST(SaveHelper, LoadingOverAnObjectKeepsTheFieldsThatAreNotStored) {
  TempStore store;
  // Only shots is stored: it goes from 1 to 9, while lastLevel and kills keep what the object
  // held.
  store.store().SetString("TrackingParam", R"({"shots": 9})");
  Tracking tracking{1, "kept", {4}};
  SaveHelper::Load(tracking, "TrackingParam");
  EXPECT_EQ(tracking.shots, 9);
  EXPECT_EQ(tracking.lastLevel, "kept");
  EXPECT_EQ(tracking.kills, (std::vector<int>{4}));
}

TEST(SaveHelper, AnUnreadableRecordChangesNothing) {
  // Three kinds of failure: text that is not JSON, a field of the wrong type, and valid JSON that
  // is not an object. Each gives one warning and leaves both the object and the stored text as
  // they were.
  for (const char* text : {"{not json", R"({"shots": "many"})", "[1, 2]"}) {
    SCOPED_TRACE(text);
    TempStore store;
    store.store().SetString("TrackingParam", text);
    LogCapture log;
    Tracking tracking{1, "kept", {4}};
    SaveHelper::Load(tracking, "TrackingParam");
    EXPECT_EQ(tracking.shots, 1);
    EXPECT_EQ(tracking.lastLevel, "kept");
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(store.store().GetString("TrackingParam"), text);
  }
}

}  // namespace
}  // namespace game
