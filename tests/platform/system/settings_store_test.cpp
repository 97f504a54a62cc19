#include "platform/system/settings_store.h"

#include "platform/base/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on a database file with SQLite directly, as another program would.
void ExecRaw(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string IntegrityCheck(const fs::path& path) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      answer = sqlite3_errmsg(db);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return answer;
}

// A temporary folder per test, and the error lines logged while it runs.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/settings-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    Log::SetQuiet(true);
    listener_ = Log::AddListener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors_.emplace_back(line);
    });
  }

  void TearDown() override {
    Log::RemoveListener(listener_);
    Log::SetQuiet(false);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path StorePath() const { return dir_ / "prefs.db"; }

  fs::path dir_;
  std::vector<std::string> errors_;
  int listener_ = 0;
};

TEST_F(SettingsStoreTest, ValuesOfEachTypeSurviveReopen) {
  const std::vector<std::pair<std::string, std::int32_t>> ints = {
      {"zero", 0}, {"negative", -17}, {"min", std::numeric_limits<std::int32_t>::min()},
      {"max", std::numeric_limits<std::int32_t>::max()}};
  const std::vector<std::pair<std::string, float>> floats = {
      {"third", 1.0f / 3.0f},
      {"negativeZero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", std::numeric_limits<float>::max()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"minusInfinity", -std::numeric_limits<float>::infinity()}};
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"empty", ""},
      {"utf8", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
      {"embeddedNul", std::string("a\0b", 3)},
      {"json", R"({"coins": 12, "guns": [1, 2]})"},
      {"long", std::string(200000, 'x')}};
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(StorePath().string()));
    for (const auto& [key, value] : ints) ASSERT_TRUE(store.SetInt("i." + key, value));
    for (const auto& [key, value] : floats) ASSERT_TRUE(store.SetFloat("f." + key, value));
    for (const auto& [key, value] : strings) ASSERT_TRUE(store.SetString("s." + key, value));
    // The last write of a key wins, whatever type it had before.
    ASSERT_TRUE(store.SetString("i.zero", "replaced"));
    ASSERT_TRUE(store.SetInt("i.zero", 0));
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  for (const auto& [key, value] : ints) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store.GetInt("i." + key, 99), value);
  }
  for (const auto& [key, value] : floats) {
    SCOPED_TRACE(key);
    const float read = store.GetFloat("f." + key, 99.0f);
    // Bit for bit: the sign of zero and the last digit of a third must survive.
    EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0) << read << " vs " << value;
  }
  for (const auto& [key, value] : strings) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store.GetString("s." + key, "default"), value);
  }
  EXPECT_EQ(store.GetString("i.zero", "default"), "default");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeOrAMissingKeyAnswersTheDefault) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  ASSERT_TRUE(store.SetInt("int", 7));
  ASSERT_TRUE(store.SetFloat("float", 2.5f));
  ASSERT_TRUE(store.SetString("text", "12"));
  struct Case {
    const char* key;
    bool isInt, isFloat, isText;
  };
  const Case cases[] = {
      {"int", true, false, false}, {"float", false, true, false}, {"text", false, false, true}, {"missing", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key, -1) != -1, c.isInt);
    EXPECT_EQ(store.GetFloat(c.key, -1.0f) != -1.0f, c.isFloat);
    EXPECT_EQ(store.GetString(c.key, "default") != "default", c.isText);
    EXPECT_EQ(store.HasKey(c.key), c.isInt || c.isFloat || c.isText);
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SettingsStoreTest, DeletionsAreKeptAcrossReopen) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(StorePath().string()));
    store.SetInt("a", 1);
    store.SetString("b", "two");
    store.SetFloat("c", 3.0f);
    ASSERT_TRUE(store.DeleteKey("a"));
    ASSERT_TRUE(store.DeleteKey("never-there"));
  }
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(StorePath().string()));
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 5), 5);
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    ASSERT_TRUE(store.DeleteAll());
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  EXPECT_FALSE(store.HasKey("b"));
  EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(SettingsStoreTest, ClosedStoreAnswersDefaultsAndRefusesWrites) {
  SettingsStore store;
  EXPECT_FALSE(store.SetInt("a", 1));
  EXPECT_EQ(store.GetInt("a", 4), 4);
  EXPECT_FALSE(store.HasKey("a"));
  ASSERT_TRUE(store.Open(StorePath().string()));
  store.SetInt("a", 1);
  store.Close();
  EXPECT_EQ(store.GetInt("a", 4), 4);
}

struct CorruptCase {
  const char* name;
  // Leaves something at PATH that is not a usable store.
  std::function<void(const fs::path& path)> make;
};

void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }

class SettingsStoreCorruptTest : public SettingsStoreTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(SettingsStoreCorruptTest, IsMovedAsideAndAFreshStoreWorks) {
  GetParam().make(StorePath());
  const std::string original = ReadBytes(StorePath());
  ASSERT_FALSE(original.empty());

  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  EXPECT_FALSE(store.IsInMemory());

  // Exactly one error line, naming the store and where its old file went.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(StorePath().string()), std::string::npos) << errors_[0];
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(errors_[0].find(aside[0].string()), std::string::npos) << errors_[0];
  EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the broken file must be kept as it was";

  EXPECT_FALSE(store.HasKey("coins"));
  ASSERT_TRUE(store.SetInt("coins", 40));
  store.Close();
  SettingsStore reopened;
  ASSERT_TRUE(reopened.Open(StorePath().string()));
  EXPECT_EQ(reopened.GetInt("coins", 0), 40);
  EXPECT_EQ(errors_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreCorruptTest,
    ::testing::Values(
        CorruptCase{"GarbageBytes",
                    [](const fs::path& path) {
                      std::string bytes(8192, '\0');
                      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
                      WriteBytes(path, bytes);
                    }},
        CorruptCase{"DamagedPage",
                    [](const fs::path& path) {
                      {
                        SettingsStore store;
                        ASSERT_TRUE(store.Open(path.string()));
                        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
                      }
                      // Overwrite the middle of the file: the header stays valid, a B-tree page does not.
                      std::string bytes = ReadBytes(path);
                      ASSERT_GT(bytes.size(), 16384u);
                      for (std::size_t i = 8192; i < 12288; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
                      WriteBytes(path, bytes);
                    }},
        CorruptCase{"AnotherProgramsDatabase",
                    [](const fs::path& path) {
                      ExecRaw(path, "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO scores (name) VALUES ('x');");
                    }},
        CorruptCase{"SettingsTableWithOtherColumns",
                    [](const fs::path& path) {
                      ExecRaw(path, "CREATE TABLE settings (key TEXT PRIMARY KEY, number REAL); PRAGMA user_version=1; "
                                    "INSERT INTO settings VALUES ('a', 1.0);");
                    }}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, UnusablePathFallsBackToMemoryWithOneError) {
  // A regular file where the store's folder should be: nothing can be created there.
  WriteBytes(dir_ / "blocker", "not a folder");
  const fs::path path = dir_ / "blocker" / "prefs.db";
  SettingsStore store;
  EXPECT_FALSE(store.Open(path.string()));
  EXPECT_TRUE(store.IsInMemory());
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(path.string()), std::string::npos) << errors_[0];
  ASSERT_TRUE(store.SetInt("coins", 3));
  EXPECT_EQ(store.GetInt("coins", 0), 3);
  EXPECT_EQ(ReadBytes(dir_ / "blocker"), "not a folder");
}

TEST_F(SettingsStoreTest, EveryAcknowledgedWriteSurvivesSigkill) {
  constexpr std::int32_t RUN_LENGTH = 10000000;
  constexpr std::int32_t KILL_AFTER = 3000;
  const std::string path = StorePath().string();
  const auto keyOf = [](std::int32_t i) { return "k" + std::to_string(i); };

  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child writes and reports each acknowledged set; it never returns to the test runner.
    close(acks[0]);
    SettingsStore store;
    if (!store.Open(path)) _exit(2);
    for (std::int32_t i = 0; i < RUN_LENGTH; ++i) {
      const bool stored = i % 2 == 0 ? store.SetInt(keyOf(i), i) : store.SetString(keyOf(i), "value " + std::to_string(i));
      if (!stored) _exit(3);
      if (write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
    _exit(0);
  }
  close(acks[1]);
  std::int32_t lastAcknowledged = -1;
  bool killed = false;
  std::int32_t index = 0;
  // After the kill, keep reading: indices already in the pipe were acknowledged too.
  while (read(acks[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
    ASSERT_EQ(index, lastAcknowledged + 1);
    lastAcknowledged = index;
    if (!killed && index >= KILL_AFTER) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(acks[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must die in the middle of its run";
  ASSERT_GE(lastAcknowledged, KILL_AFTER);

  EXPECT_EQ(IntegrityCheck(StorePath()), "ok");
  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_TRUE(errors_.empty());
  std::int32_t missing = 0;
  for (std::int32_t i = 0; i <= lastAcknowledged; ++i) {
    const bool present = i % 2 == 0 ? store.GetInt(keyOf(i), -1) == i
                                    : store.GetString(keyOf(i), "") == "value " + std::to_string(i);
    if (!present) ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << lastAcknowledged + 1 << " acknowledged writes";
}

TEST_F(SettingsStoreTest, DefaultIsTheStoreTheAppSets) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  SettingsStore::SetDefault(&store);
  SettingsStore::Default().SetInt("level", 12);
  EXPECT_EQ(store.GetInt("level", 0), 12);
  SettingsStore::SetDefault(nullptr);
  // The stand-in keeps the façades working but is not the app's store.
  EXPECT_EQ(SettingsStore::Default().GetInt("level", 0), 0);
  EXPECT_TRUE(SettingsStore::Default().IsInMemory());
}

}  // namespace
}  // namespace game
