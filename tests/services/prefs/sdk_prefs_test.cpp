/*
 * Checks how preference values are encoded, read back, and replaced by defaults when a key is
 * absent or its value cannot be decoded. Each preference test opens a TempStore that the static
 * preference calls then work on, so a test can plant raw values and compare the whole list of
 * stored entries. Two parameter tables hold the encodings and the undecodable values; the other
 * tests cover date conversion and the two classes that offer named settings. The cached player id,
 * its listener and the id source are static, so they outlive a test unless it clears them.
 */
#include "services/prefs/sdk_prefs.h"

#include "ads/audience_manager.h"
#include "platform/base/service_locator.h"
#include "services/prefs/date_time.h"
#include "services/prefs/game_clock.h"
#include "services/prefs/kelvari_prefs.h"
#include "services/prefs/sdk_logs_prefs.h"
#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace game {
namespace {

using testing::LogCapture;
using testing::TempStore;
using Entries = std::vector<std::string>;

// Ticks are 100 ns steps counted from 0001-01-01: 1970 starts at 621355968000000000, and
// 1704067200 s times 10^7 brings that to this value.
constexpr std::int64_t TICKS_2024_01_01 = 638'396'640'000'000'000;
// The kind sits above the ticks in the 64-bit form, bit 62 for Utc and bit 63 for Local. Current
// dates stay below 2^62, so OR-ing the bit in equals adding it.
constexpr std::int64_t UTC_BIT = std::int64_t{1} << 62;

// One write to key "k" and the complete content the store must hold afterwards, which also catches
// stray extra entries.
struct WriteCase {
  const char* name;
  std::function<void()> write;
  Entries stored;
  // Makes a failing case print its name; without it googletest would dump the raw bytes of the
  // struct.
  friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class StoredForms : public ::testing::TestWithParam<WriteCase> {};

TEST_P(StoredForms, WriteTheDocumentedText) {
  TempStore store;
  GetParam().write();
  EXPECT_EQ(store.Entries(), GetParam().stored);
}

// An entry reads key, "=", a type letter and the value: "i:" for integers, "s:" for text. Booleans
// are stored as integers, while arrays and dates become text. The Utc date is 638396640000000000 +
// 2^62 = 5250082658427387904; the Local one has the sign bit set, so 2^63 is subtracted instead.
const WriteCase WRITE_CASES[] = {
    {"BoolTrue", [] { SDKPrefs::SetBoolean("k", true); }, {"k=i:1"}},
    {"BoolFalse", [] { SDKPrefs::SetBoolean("k", false); }, {"k=i:0"}},
    {"IntArray",
     [] {
       // Each element is followed by "|", the last one too, which is what the reader relies on to
       // find where an element ends.
       SDKPrefs::SetIntArray("k", {3, -5, 0});
     },
     {"k=s:3|-5|0|"}},
    {"EmptyIntArray", [] { SDKPrefs::SetIntArray("k", {}); }, {"k=s:"}},
    {"BoolArray",
     [] {
       SDKPrefs::SetBoolArray("k", {true, false});
     },
     {"k=s:True|False|"}},
    {"DateUnspecified",
     [] {
       SDKPrefs::SetDateTime("k", {TICKS_2024_01_01, DateTimeKind::Unspecified});
     },
     {"k=s:638396640000000000"}},
    {"DateUtcSetsBit62",
     [] {
       SDKPrefs::SetDateTime("k", {TICKS_2024_01_01, DateTimeKind::Utc});
     },
     {"k=s:5250082658427387904"}},
    {"DateLocalSetsBit63SoTheNumberIsNegative",
     [] {
       SDKPrefs::SetDateTime("k", {TICKS_2024_01_01, DateTimeKind::Local});
     },
     {"k=s:-8584975396854775808"}},
};

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(SDKPrefs, StoredForms, ::testing::ValuesIn(WRITE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Plants the text directly in the store, so the readers are checked on their own and an error
// shared with the writers cannot hide.
TEST(SDKPrefs, ReadsTheStoredForms) {
  TempStore store;
  store.store().SetString("ints", "3|5|");
  // The reader ignores case, so "FALSE" counts as false although the writer produces "False".
  store.store().SetString("bools", "True|false|FALSE|");
  store.store().SetString("empty", "");
  EXPECT_EQ(SDKPrefs::GetIntArray("ints"), (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(SDKPrefs::GetBoolArray("bools"), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(SDKPrefs::GetIntArray("empty").empty());
  EXPECT_TRUE(SDKPrefs::GetIntArray("absent").empty());
  // Reading drops the last piece after the final "|", whatever it holds.
  for (const auto& [text, ints] :
       {std::pair<const char*, std::vector<std::int32_t>>{"3|5", {3}}, {"7", {}}, {"3|5|9", {3, 5}}}) {
    SCOPED_TRACE(text);
    store.store().SetString("unterminated", text);
    EXPECT_EQ(SDKPrefs::GetIntArray("unterminated"), ints);
  }
  store.store().SetString("unterminated", "True|False");
  EXPECT_EQ(SDKPrefs::GetBoolArray("unterminated"), (std::vector<bool>{true}));
  EXPECT_TRUE(SDKPrefs::GetBoolArray("absent").empty());

  for (const auto& [stored, expected] : {std::pair{1, true}, std::pair{0, false}, std::pair{2, false}}) {
    SCOPED_TRACE(stored);
    store.store().SetInt("flag", stored);
    // The default passed is the opposite of the expected result, so a read that fell back to it
    // would fail. For a stored 2 the default is true and the answer must still be false.
    EXPECT_EQ(SDKPrefs::GetBoolean("flag", !expected), expected) << "true only for the integer 1";
  }

  for (const DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // The extra 12345 ticks are 1.2345 ms, so a round trip that rounded to seconds or milliseconds
    // would be noticed.
    const DateTime date{TICKS_2024_01_01 + 12345, kind};
    SDKPrefs::SetDateTime("date", date);
    EXPECT_EQ(SDKPrefs::GetDateTime("date", DateTime::MinValue()), date);
  }
  // Neither the ticks nor the kind match MinValue, so the checks below can tell the caller's
  // default from a built-in one.
  const DateTime fallback{42, DateTimeKind::Utc};
  EXPECT_EQ(SDKPrefs::GetDateTime("absent", fallback), fallback);
  EXPECT_EQ(SDKPrefs::GetDateTime("empty", fallback), fallback);
}

// GetBoolean has a side effect the other getters lack: the first read of an absent key writes the
// default, and later reads then find that value whatever default they pass.
TEST(SDKPrefs, OnlyBooleanReadsStoreTheDefaultOfAnAbsentKey) {
  TempStore store;
  EXPECT_TRUE(SDKPrefs::GetBoolean("on", true));
  EXPECT_FALSE(SDKPrefs::GetBoolean("off", false));
  EXPECT_EQ(SDKPrefs::GetInt("i", 7), 7);
  EXPECT_EQ(SDKPrefs::GetFloat("f", 0.5f), 0.5f);
  EXPECT_EQ(SDKPrefs::GetString("s", "x"), "x");
  SDKPrefs::GetIntArray("a");
  SDKPrefs::GetDateTime("d", DateTime::MinValue());
  // Entries come back in key order, not write order, hence "off" before "on" although "on" was
  // read first.
  EXPECT_EQ(store.Entries(), (Entries{"off=i:0", "on=i:1"}));
}

// A value planted under "k" that the matching getter cannot decode, with a read that checks the
// default comes back.
struct BadValue {
  const char* name;
  std::function<void(SettingsStore&)> store;
  std::function<void()> readAndCheckDefault;
  friend void PrintTo(const BadValue& c, std::ostream* os) { *os << c.name; }
};

class UndecodableValues : public ::testing::TestWithParam<BadValue> {};

// An undecodable value is treated differently from an absent key: the caller gets the default, a
// single warning names the key, and the stored value stays until something writes over it.
TEST_P(UndecodableValues, ReadTheDefaultWarnOnceAndStayStored) {
  TempStore store;
  GetParam().store(store.store());
  // Taken after planting and before reading, so the comparison at the end shows changes made by
  // the read alone.
  const Entries before = store.Entries();
  LogCapture log;
  GetParam().readAndCheckDefault();
  // Must be an ASSERT, since the next checks index the first warning and would run past an empty
  // list.
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("\"k\""), std::string::npos) << log.warnings[0];
  EXPECT_NE(log.warnings[0].find("reading the default until the next write replaces it"), std::string::npos)
      << log.warnings[0];
  EXPECT_EQ(store.Entries(), before) << "nothing stored is lost";
}

// One bad element voids the whole array: "3|x|5|" reads as empty, not as 3 and 5, and 99999999999
// fails because it exceeds the 32-bit maximum 2147483647. The date -1 has all bits set, so it
// claims Utc and Local together. Values of the wrong stored type are refused, never converted: the
// text "12" does not read as the integer 12.
const BadValue BAD_VALUES[] = {
    {"TextForAnIntArray", [](SettingsStore& s) { s.SetString("k", "abc|"); },
     [] { EXPECT_TRUE(SDKPrefs::GetIntArray("k").empty()); }},
    {"ABadElement", [](SettingsStore& s) { s.SetString("k", "3|x|5|"); },
     [] { EXPECT_TRUE(SDKPrefs::GetIntArray("k").empty()); }},
    {"AnElementBeyondInt", [](SettingsStore& s) { s.SetString("k", "3|99999999999|"); },
     [] { EXPECT_TRUE(SDKPrefs::GetIntArray("k").empty()); }},
    {"AnEmptyElement", [](SettingsStore& s) { s.SetString("k", "3||5|"); },
     [] { EXPECT_TRUE(SDKPrefs::GetIntArray("k").empty()); }},
    {"NumberForAnIntArray", [](SettingsStore& s) { s.SetInt("k", 3); },
     [] { EXPECT_TRUE(SDKPrefs::GetIntArray("k").empty()); }},
    {"BadBoolArray", [](SettingsStore& s) { s.SetString("k", "True|yes|"); },
     [] { EXPECT_TRUE(SDKPrefs::GetBoolArray("k").empty()); }},
    {"DateThatIsNoNumber", [](SettingsStore& s) { s.SetString("k", "yesterday"); },
     [] {
       // The default is not MinValue, so this shows that the caller's own date is returned with
       // its kind.
       EXPECT_EQ(SDKPrefs::GetDateTime("k", {5, DateTimeKind::Utc}), (DateTime{5, DateTimeKind::Utc}));
     }},
    {"DateWithBothKindBits", [](SettingsStore& s) { s.SetString("k", std::to_string(-1)); },
     [] { EXPECT_EQ(SDKPrefs::GetDateTime("k", DateTime::MinValue()), DateTime::MinValue()); }},
    {"DateAsANumber", [](SettingsStore& s) { s.SetInt("k", 5); },
     [] { EXPECT_EQ(SDKPrefs::GetDateTime("k", DateTime::MinValue()), DateTime::MinValue()); }},
    {"TextForABoolIsNotOverwritten", [](SettingsStore& s) { s.SetString("k", "true"); },
     [] { EXPECT_TRUE(SDKPrefs::GetBoolean("k", true)); }},
    {"TextForAnInt", [](SettingsStore& s) { s.SetString("k", "12"); }, [] { EXPECT_EQ(SDKPrefs::GetInt("k", 4), 4); }},
    {"NumberForAText", [](SettingsStore& s) { s.SetFloat("k", 1.5f); },
     [] { EXPECT_EQ(SDKPrefs::GetString("k", "d"), "d"); }},
};

INSTANTIATE_TEST_SUITE_P(SDKPrefs, UndecodableValues, ::testing::ValuesIn(BAD_VALUES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DateTime, ConvertsInstantsAndKeepsTheKindApart) {
  const auto instant = std::chrono::system_clock::time_point(std::chrono::seconds(1'704'067'200));  // 2024-01-01
  const DateTime utc = DateTime::FromTimePoint(instant, DateTimeKind::Utc);
  EXPECT_EQ(utc.ticks, TICKS_2024_01_01);
  EXPECT_EQ(utc.ToBinary(), TICKS_2024_01_01 | UTC_BIT);
  EXPECT_EQ(utc.ToTimePoint(), instant);
  EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()), utc);
  // Equality compares the kind as well as the ticks, so the same tick count in Utc and Local gives
  // different dates.
  EXPECT_NE(DateTime::FromBinary(utc.ToBinary()), (DateTime{TICKS_2024_01_01, DateTimeKind::Local}));
  // FromBinary returns an optional, empty when the tick part exceeds MAX_TICKS.
  EXPECT_FALSE(DateTime::FromBinary(DateTime::MAX_TICKS + 1).has_value());
  // The minimum date lies beyond the system clock's span: it saturates instead of overflowing.
  EXPECT_LT(DateTime::MinValue().ToTimePoint(), instant);
}

// The player id is cached in static memory. It is dropped before each test so an id from elsewhere
// cannot answer, and again afterwards so this store's id does not leak onward.
class KelvariPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { KelvariPrefs::ForgetCachedPlayerId(); }
  void TearDown() override { KelvariPrefs::ForgetCachedPlayerId(); }
  TempStore store;
};

TEST_F(KelvariPrefsTest, PlayerIdIsCachedAndEveryNewIdAsksForItsAudience) {
  EXPECT_EQ(KelvariPrefs::PlayerId(), -1);
  AudienceManager::ListenForPlayerIds();
  AudienceManager::ListenForPlayerIds();  // a second registration replaces the first
  // The manager is a shared instance whose count may already be above zero, so the checks compare
  // against this starting value.
  const int asked = AudienceManager::Instance().requestCount();
  KelvariPrefs::SetPlayerId(42);
  EXPECT_EQ(AudienceManager::Instance().requestCount(), asked + 1);
  // Passing null removes the listener, so the id 43 set next is kept but triggers no request.
  KelvariPrefs::SetPlayerIdListener(nullptr);
  KelvariPrefs::SetPlayerId(43);
  EXPECT_EQ(AudienceManager::Instance().requestCount(), asked + 1) << "nobody listens";
  KelvariPrefs::SetPlayerId(42);
  store.store().SetInt(KelvariPrefs::PREF_PLAYER_ID, 7);  // behind the cache's back
  EXPECT_EQ(KelvariPrefs::PlayerId(), 42) << "answered from memory";
  KelvariPrefs::ForgetCachedPlayerId();  // a fresh run
  EXPECT_EQ(KelvariPrefs::PlayerId(), 7);
}

TEST_F(KelvariPrefsTest, AbsentValuesAndTheirForms) {
  EXPECT_FALSE(KelvariPrefs::PlayerName().has_value());
  EXPECT_FALSE(KelvariPrefs::AdvertisingId().has_value());
  EXPECT_EQ(KelvariPrefs::DeviceId(), "");
  EXPECT_EQ(KelvariPrefs::CampaignSource(), "Default");
  EXPECT_EQ(KelvariPrefs::NetworkSource(), "Default");
  EXPECT_EQ(KelvariPrefs::FirstOpen(), DateTime::MinValue());
  EXPECT_FALSE(KelvariPrefs::FacebookLoggedIn());
  EXPECT_FALSE(KelvariPrefs::ReferralReported());
  EXPECT_EQ(KelvariPrefs::AppsFlyerId(), "default");
  // Unlike SDKPrefs::GetBoolean, the boolean reads above leave no default behind, so an absent
  // flag stays absent.
  EXPECT_TRUE(store.Entries().empty()) << "these reads store nothing";

  KelvariPrefs::SetPlayerName("");
  EXPECT_EQ(KelvariPrefs::PlayerName(), std::optional<std::string>("")) << "an empty name is not an absent one";
  KelvariPrefs::SetFcmTokenReported(true);
  KelvariPrefs::SetFirstOpen({TICKS_2024_01_01, DateTimeKind::Utc});
  EXPECT_EQ(store.Entries(),
            (Entries{"kelvari_fcm_token_reported=i:1",
                     "kelvari_first_open=s:" + std::to_string(TICKS_2024_01_01 | UTC_BIT), "kelvari_player_name=s:"}));
  // This id comes from a callback, not the store, and reads "default" while no callback is set.
  // The source is static, so it is cleared at the end to keep it out of later tests.
  KelvariPrefs::SetAppsFlyerIdSource([] { return std::string("af-123"); });
  EXPECT_EQ(KelvariPrefs::AppsFlyerId(), "af-123");
  KelvariPrefs::SetAppsFlyerIdSource(nullptr);
}

// With no stored first-open time, the answer is the clock's present minus 24 hours. The clock is
// fixed, which allows an exact comparison, and is registered only for the one call that needs it.
TEST(SDKLogsPrefs, AbsentValues) {
  TempStore store;
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'704'067'200));
  UnbiasedClock clock([&] { return now; }, [] { return std::chrono::nanoseconds(0); });
  DateTime yesterday;
  {
    ScopedService<UnbiasedClock> provided(&clock);
    yesterday = SDKLogsPrefs::firstOpenTime();
  }
  EXPECT_EQ(yesterday.ToTimePoint(), now - std::chrono::hours(24));
  EXPECT_EQ(SDKLogsPrefs::SessionID(), -1);
  EXPECT_EQ(SDKLogsPrefs::EngageDay(), -1);
  EXPECT_EQ(SDKLogsPrefs::DayFromInstall(), -1);
  EXPECT_EQ(SDKLogsPrefs::Source(), "Default");
  EXPECT_TRUE(SDKLogsPrefs::firstOpen());
  EXPECT_FALSE(SDKLogsPrefs::isInterInGame());
  EXPECT_EQ(store.Entries(), (Entries{"first_run=i:1", "inter_in_game=i:0"})) << "the two booleans store their default";
}

}  // namespace
}  // namespace game
