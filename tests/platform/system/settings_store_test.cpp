#include "platform/system/settings_store.h"

#include "core/user_data.h"
#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "tests/platform/system/faulty_disk.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace game {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, not an error, so a comparison of two
  // reads is meaningful only when the file is known to exist. The empty braces stand for the
  // end-of-stream iterator.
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
  // Freeing a null message is allowed, so the successful path needs no branch of its own.
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string IntegrityCheck(const fs::path& path) {
  sqlite3* db = nullptr;
  std::string answer = "cannot open";
  // Opened without the create flag, so a missing file is reported as such; a plain open would make
  // an empty database that passes the check.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into
      // answer first. A sound database gives the single row "ok".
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
    // The view is turned into a string of its own because the collected lines are examined long
    // after the logging call has returned.
    listener_ = Log::AddListener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors_.emplace_back(line);
      if (level == LogLevel::Warning) warnings_.emplace_back(line);
    });
  }

  void TearDown() override {
    Log::RemoveListener(listener_);
    Log::SetQuiet(false);
    // The error_code form does not throw, so a folder that cannot be removed does not turn into a
    // test failure.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path StorePath() const { return dir_ / "prefs.db"; }

  // Files in the folder whose name starts with "prefs.db.corrupt-", journals left out.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 can match only at the start of the name, which makes this a prefix
      // test.
      if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos) {
        aside.push_back(entry.path());
      }
    }
    return aside;
  }

  fs::path dir_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
  int listener_ = 0;
};

TEST_F(SettingsStoreTest, ValuesOfEachTypeSurviveReopen) {
  const std::vector<std::pair<std::string, std::int32_t>> ints = {{"zero", 0},
                                                                  {"negative", -17},
                                                                  {"min", std::numeric_limits<std::int32_t>::min()},
                                                                  {"max", std::numeric_limits<std::int32_t>::max()}};
  const std::vector<std::pair<std::string, float>> floats = {
      {"third", 1.0f / 3.0f},
      {"negativeZero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", std::numeric_limits<float>::max()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"minusInfinity", -std::numeric_limits<float>::infinity()}};
  // The explicit length 3 keeps the zero byte and the b after it; built from the literal alone,
  // the string would end after the a. The long value checks that size is no obstacle either.
  const std::vector<std::pair<std::string, std::string>> strings = {{"empty", ""},
                                                                    {"utf8", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
                                                                    {"embeddedNul", std::string("a\0b", 3)},
                                                                    {"json", R"({"coins": 12, "guns": [1, 2]})"},
                                                                    {"long", std::string(200000, 'x')}};
  {
    // The braces end the first store's life, so its file is closed before a second store reads it.
    // Without that, the checks below would not be reading from a reopened file.
    SettingsStore store;
    ASSERT_TRUE(store.Open(StorePath().string()));
    for (const auto& [key, value] : ints) ASSERT_TRUE(store.SetInt("i." + key, value));
    for (const auto& [key, value] : floats) ASSERT_TRUE(store.SetFloat("f." + key, value));
    for (const auto& [key, value] : strings) ASSERT_TRUE(store.SetString("s." + key, value));
    // The last write of a key wins, whatever type it had before.
    ASSERT_TRUE(store.SetString("i.zero", "replaced"));
    // The key has now been an integer, a text and an integer again. After reopening it must read
    // as 0, and GetString must answer its default, which shows that the text did not stay behind
    // under the same key.
    ASSERT_TRUE(store.SetInt("i.zero", 0));
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  for (const auto& [key, value] : ints) {
    SCOPED_TRACE(key);
    // The fallback 99 is none of the stored integers, so a lost key cannot pass for a kept one.
    EXPECT_EQ(store.GetInt("i." + key, 99), value);
  }
  for (const auto& [key, value] : floats) {
    SCOPED_TRACE(key);
    const float read = store.GetFloat("f." + key, 99.0f);
    // Bit for bit: the sign of zero and the last digit of a third must survive.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << read << " vs " << value;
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
  // The flags say which getter finds the value. A getter counts as finding it when the answer
  // differs from its default, so the stored 7, 2.5 and "12" were chosen to differ from -1 and
  // "default". The text "12" must not be parsed into a number.
  struct Case {
    const char* key;
    bool isInt, isFloat, isText;
  };
  const Case cases[] = {{"int", true, false, false},
                        {"float", false, true, false},
                        {"text", false, false, true},
                        {"missing", false, false, false}};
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
    // Deleting a key that does not exist counts as success, since the key is absent afterwards as
    // asked.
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
  // The file still holds 1, but a closed store answers the default instead of a value remembered
  // from before.
  EXPECT_EQ(store.GetInt("a", 4), 4);
}

using testing::DiskFault;
using testing::FaultyDisk;

// Something that stays in force while the store opens and runs: a lock held elsewhere, a permission, a fault.
using Condition = std::shared_ptr<void>;

// Another connection of this process holding the write lock: the store can read, not write.
Condition WriteLockedByAnotherConnection(const fs::path& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take no lock until the first
  // statement that needs one.
  EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The connection is kept as the shared pointer's payload. When the last copy goes, closing it
  // rolls back the open transaction and so releases the lock.
  return Condition(db, [](void* held) { sqlite3_close(static_cast<sqlite3*>(held)); });
}

// Another process holding an exclusive lock: the store can neither read nor write.
Condition ExclusivelyLockedByAnotherProcess(const fs::path& path) {
  // One pipe carries the child's answer that the lock is held; the other tells the child to let
  // go. Waiting for the answer makes sure that the store is not opened before the lock is in
  // place.
  int ready[2];
  int release[2];
  EXPECT_EQ(pipe(ready), 0);
  EXPECT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    // The child's copy of the write end has to go as well. While it stays open, the read below
    // would never see the end of the pipe and the child would wait for ever.
    close(release[1]);
    sqlite3* db = nullptr;
    const bool locked =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM settings", nullptr,
                     nullptr, nullptr) == SQLITE_OK;
    const char answer = locked ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(2);
    char ignored;
    while (read(release[0], &ignored, 1) > 0) {
    }
    // Leaves without running destructors or exit handlers, which in a forked child belong to the
    // test runner's copy of the state.
    _exit(0);
  }
  // With the parent's copy closed, a child that dies before answering ends the read below with 0
  // bytes instead of blocking it, and answer stays 'n'.
  close(ready[1]);
  close(release[0]);
  char answer = 'n';
  EXPECT_EQ(read(ready[0], &answer, 1), 1);
  close(ready[0]);
  EXPECT_EQ(answer, 'y') << "the other process could not lock the store";
  struct Holder {
    pid_t child;
    int release;
  };
  return Condition(new Holder{child, release[1]}, [](void* held) {
    auto* holder = static_cast<Holder*>(held);
    // Closing first and waiting second is essential: the child exits when its pipe ends, so the
    // reverse order would wait for ever. After waitpid the child is gone, and its lock with it.
    close(holder->release);
    waitpid(holder->child, nullptr, 0);
    delete holder;
  });
}

// Permissions that hold even for root: the test drops its effective user to "nobody" while the store runs.
Condition Permissions(const fs::path& dir, const fs::path& path, fs::perms dirPerms, fs::perms filePerms) {
  // Both changes come before the switch of user, because "nobody" does not own these files and
  // could not change their permissions.
  fs::permissions(dir, dirPerms);
  fs::permissions(path, filePerms);
  const uid_t user = geteuid();
  if (user == 0) {
    EXPECT_EQ(seteuid(65534), 0);
  }
  struct Holder {
    fs::path dir, path;
    uid_t user;
  };
  return Condition(new Holder{dir, path, user}, [](void* held) {
    auto* holder = static_cast<Holder*>(held);
    // Root has to be regained before the permissions are restored, for the same reason as above.
    // Without the restoring, TearDown could not empty the folder.
    if (holder->user == 0) {
      EXPECT_EQ(seteuid(0), 0);
    }
    fs::permissions(holder->dir, fs::perms::owner_all);
    fs::permissions(holder->path, fs::perms::owner_read | fs::perms::owner_write);
    delete holder;
  });
}

// Both values differ from what UserData answers without stored progress, 0 coins and level 1, so a
// run on defaults cannot be mistaken for one that read the file.
inline constexpr std::int32_t COINS = 1234;
inline constexpr std::int32_t LEVEL = 57;

// The player's progress, written and read as the game does.
void StoreProgress(SettingsStore& store) {
  // UserData takes no store as an argument; it works on the currently provided one, so the store
  // is put in place for the length of this call.
  ScopedService<SettingsStore> provided(&store);
  UserData::SetCoinsNumber(COINS);
  UserData::SetLevelNumber(LEVEL);
}

std::pair<std::int32_t, std::int32_t> ReadProgress(SettingsStore& store) {
  ScopedService<SettingsStore> provided(&store);
  // The pair is built before provided is destroyed, so both reads still go to the given store.
  return {UserData::CoinsNumber(), UserData::LevelNumber()};
}

// Two copies of the game starting at the same moment on an empty folder, several times over: each must end up on
// the file, with no line, and the progress both store must be there afterwards.
void RaceTwoStarts(const fs::path& path) {
  constexpr int ROUNDS = 12;
  for (int round = 0; round < ROUNDS; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::error_code ec;
    // The -wal and -shm companions go together with the database, since a leftover journal from
    // the previous round would keep the folder from being a fresh start.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix, ec);
    // A starting gate: both children block on reading this pipe and are released together when its
    // last write end closes.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Each child drops its own write end, or its read would never end even after the parent
        // has let go.
        close(start[1]);
        char ignored;
        while (read(start[0], &ignored, 1) > 0) {
        }
        int lines = 0;
        // Counts warnings and errors alike. A start that loses the race must handle it quietly, so
        // one line is enough to fail the round.
        const int listener = Log::AddListener([&lines](LogLevel level, std::string_view) {
          if (level != LogLevel::Info) ++lines;
        });
        SettingsStore store;
        const bool onFile = store.Open(path.string()) && !store.IsInMemory();
        StoreProgress(store);
        Log::RemoveListener(listener);
        // The verdict travels as the exit code, as a failed expectation in a child would not reach
        // the parent's results. The store is not closed here, so what it wrote has to be on the
        // file already.
        _exit(onFile && lines == 0 ? 0 : 1);
      }
    }
    // Closing the pipe lets both children go at once.
    close(start[0]);
    close(start[1]);
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The first half separates a normal exit from a crash, whose status carries no usable exit
      // code.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a start did not end up on the file";
    }
  }
}

// Where a run ends up after Open.
enum class Outcome {
  OnFile,            // the store runs on its file
  CopyInMemory,      // the file is left alone; the run plays on a copy of its values
  DefaultsInMemory,  // the file is left alone and could not be read; the run plays on defaults
  MovedAside         // the file was not a store of ours: kept beside, a fresh store made
};

// One row of the table below. arrange runs once, between two runs of the game, and changes the
// file itself; during returns an object whose lifetime is that of the fault. Leaving both empty
// gives the plain restart.
struct OpenCase {
  const char* name;
  // Changes the stored progress's file into the case's file (nothing: the file as the game left it).
  std::function<void(const fs::path& path)> arrange;
  // What holds while the store opens and runs (nothing: no condition).
  std::function<Condition(const fs::path& dir, const fs::path& path)> during;
  Outcome outcome;
  // The one line Open logs, if any: a warning only for a newer store.
  LogLevel line = LogLevel::Error;
};

// GoogleTest finds this by argument type and prints the case's name where it would otherwise print
// the raw bytes of the structure.
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class SettingsStoreOpenTest : public SettingsStoreTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(SettingsStoreOpenTest, ProgressSurvivesAndOnlyForeignFilesAreMovedAside) {
  const OpenCase& c = GetParam();
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(StorePath().string()));
    StoreProgress(store);
  }
  if (c.arrange) c.arrange(StorePath());
  // A failed ASSERT inside arrange returns from that helper alone, so the test has to stop here by
  // itself and not judge a half-prepared file.
  if (::testing::Test::HasFatalFailure()) return;
  // Taken after arrange and before Open, so it is the exact content that must still be there, or
  // lie beside the store, afterwards.
  const std::string before = ReadBytes(StorePath());
  errors_.clear();
  warnings_.clear();

  {
    // Declared before the store, so it is destroyed after it: the fault is still in force while
    // the store closes.
    Condition condition = c.during ? c.during(dir_, StorePath()) : nullptr;
    SettingsStore store;
    const bool onFile = store.Open(StorePath().string());
    // A moved-aside file also counts as running on file, because the fresh store made in its place
    // is a real one.
    EXPECT_EQ(onFile, c.outcome == Outcome::OnFile || c.outcome == Outcome::MovedAside);
    EXPECT_EQ(store.IsInMemory(), !onFile);
    const auto [coins, level] = ReadProgress(store);
    const bool seen = c.outcome == Outcome::OnFile || c.outcome == Outcome::CopyInMemory;
    EXPECT_EQ(coins, seen ? COINS : 0);
    EXPECT_EQ(level, seen ? LEVEL : 1) << "lines: " << ::testing::PrintToString(errors_);

    // Exactly one line, naming the store, whenever the run is not simply on its file.
    const std::size_t lines = c.outcome == Outcome::OnFile ? 0 : 1;
    // Moves the expected count to the list that should hold it. For a newer store that is one
    // warning and no error; for the other troubled cases one error and no warning; for a plain run
    // neither.
    const bool warned = c.line == LogLevel::Warning;
    EXPECT_EQ(errors_.size(), warned ? 0 : lines) << ::testing::PrintToString(errors_);
    EXPECT_EQ(warnings_.size(), warned ? lines : 0) << ::testing::PrintToString(warnings_);
    for (const std::string& line : warned ? warnings_ : errors_) {
      EXPECT_NE(line.find(StorePath().string()), std::string::npos) << line;
    }
    // The run goes on either way; in memory, what it writes stays there.
    ASSERT_TRUE(store.SetInt(UserData::Coins_Number, 5));
    EXPECT_EQ(store.GetInt(UserData::Coins_Number, 0), 5);
  }

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), c.outcome == Outcome::MovedAside ? 1u : 0u) << "only a foreign file is moved aside";
  if (c.outcome == Outcome::MovedAside) {
    // Still the line from the run above. It has to name the new path too, so that the player's old
    // file can be found.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(aside[0].string()), std::string::npos) << errors_[0];
    // Compared inside EXPECT_TRUE, so that a mismatch does not print whole binary files.
    EXPECT_TRUE(ReadBytes(aside[0]) == before) << "the foreign file must be kept as it was";
  } else if (c.outcome != Outcome::OnFile) {
    EXPECT_TRUE(ReadBytes(StorePath()) == before) << "a file the store could not use must be left untouched";
  }

  // The next start, with the condition gone, finds the progress (or, after a move aside, the fresh store's value).
  errors_.clear();
  warnings_.clear();
  // The scope above has ended, so locks, permissions and faults are lifted and this store meets
  // the file as an ordinary start would.
  SettingsStore next;
  next.Open(StorePath().string());
  const auto [coins, level] = ReadProgress(next);
  if (c.outcome == Outcome::MovedAside) {
    // 5 is what the run wrote after Open, now in the fresh store; the level was not written again,
    // so it is not checked.
    EXPECT_EQ(coins, 5);
  } else if (c.outcome == Outcome::OnFile) {
    EXPECT_EQ(coins, 5);
    EXPECT_EQ(level, LEVEL);
  } else if (c.outcome == Outcome::CopyInMemory || c.line == LogLevel::Error) {
    // Reached by runs on a copy, and by runs on defaults that logged an error: there a passing
    // condition hid the progress, which must now read as 1234 and 57 and not as the 5 written in
    // memory.
    EXPECT_EQ(coins, COINS) << "what the run wrote in memory must not have reached the file";
    EXPECT_EQ(level, LEVEL);
  } else {
    // A newer store this game cannot read stays as unreadable to it as it was, and as untouched.
    EXPECT_EQ(coins, 0);
    EXPECT_TRUE(ReadBytes(StorePath()) == before);
  }
  EXPECT_TRUE(errors_.empty()) << ::testing::PrintToString(errors_);
  // A newer version lasts beyond the run, so that store stays in memory again. The other causes
  // have been lifted or moved aside, and the next start is on its file.
  EXPECT_EQ(next.IsInMemory(), c.line == LogLevel::Warning);
}

void WriteGarbage(const fs::path& path) {
  std::string bytes(8192, '\0');
  // A fixed pattern, so that a failure can be repeated. It begins 7, 138, 18, which is not how a
  // SQLite file starts, so the file is not recognized as a database at all.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
  WriteBytes(path, bytes);
}

void DamagePage(const fs::path& path) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(path.string()));
    // 400 values of 100 characters need more than 40000 bytes, so the file is well past the 16384
    // that the check below asks for and the damaged stretch lies inside it.
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'v'));
  }
  // Overwrite the middle of the file: the header stays valid, a B-tree page does not.
  std::string bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 16384u);
  // Replaces 4096 bytes, from 8192 up to 12287. The value follows the low byte of the position:
  // 8192 gets A5 and 8193 gets A4.
  for (std::size_t i = 8192; i < 12288; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
  WriteBytes(path, bytes);
}

// Leaves the stored coins only in the WAL, as a game killed before its last connection closed does: the file
// itself holds other coins.
void ProgressOnlyInTheWal(const fs::path& path) {
  ExecRaw(path, std::string("UPDATE settings SET value = 1 WHERE key = '") + UserData::Coins_Number + "'");
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    const std::string sql = std::string("PRAGMA wal_autocheckpoint=0; UPDATE settings SET value = ") +
                            std::to_string(COINS) + " WHERE key = '" + UserData::Coins_Number + "'";
    const bool stored = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    _exit(stored ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GT(fs::file_size(path.string() + "-wal"), 0u);
}

const fs::perms READ_ONLY = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// A folder needs the execute bit to be entered. Without it the file inside could not be reached,
// and the case would test an unreachable file instead of a folder that takes no new files.
const fs::perms READ_AND_ENTER = READ_ONLY | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsStoreOpenTest,
    ::testing::Values(
        OpenCase{"AsTheGameLeftIt", nullptr, nullptr, Outcome::OnFile},
        OpenCase{"ExtraTable", [](const fs::path& p) { ExecRaw(p, "CREATE TABLE notes (text TEXT)"); }, nullptr,
                 Outcome::OnFile},
        OpenCase{"ExtraIndex",
                 [](const fs::path& p) { ExecRaw(p, "CREATE INDEX settings_by_type ON settings (type)"); }, nullptr,
                 Outcome::OnFile},
        OpenCase{"TwoStartsAtOnceOnAnEmptyFolder", RaceTwoStarts, nullptr, Outcome::OnFile},
        OpenCase{"WriteLockedByAnotherConnection", nullptr,
                 [](const fs::path&, const fs::path& p) { return WriteLockedByAnotherConnection(p); },
                 Outcome::CopyInMemory},
        OpenCase{"LockedByAnotherProcess", nullptr,
                 [](const fs::path&, const fs::path& p) { return ExclusivelyLockedByAnotherProcess(p); },
                 Outcome::DefaultsInMemory},
        OpenCase{"ReadOnlyFile", nullptr,
                 [](const fs::path& d, const fs::path& p) { return Permissions(d, p, fs::perms::all, READ_ONLY); },
                 Outcome::CopyInMemory},
        OpenCase{"ReadOnlyFolder", nullptr,
                 [](const fs::path& d, const fs::path& p) {
                   return Permissions(d, p, READ_AND_ENTER, READ_ONLY | fs::perms::owner_write |
                                                                fs::perms::group_write | fs::perms::others_write);
                 },
                 Outcome::CopyInMemory},
        OpenCase{"DiskFull", nullptr,
                 [](const fs::path&, const fs::path&) { return std::make_shared<FaultyDisk>(DiskFault::Full); },
                 Outcome::CopyInMemory},
        // Too little room for the WAL's index beside the file: the file is still read.
        OpenCase{"DiskNearlyFull", nullptr,
                 [](const fs::path&, const fs::path&) { return std::make_shared<FaultyDisk>(DiskFault::NearlyFull); },
                 Outcome::CopyInMemory},
        OpenCase{"DiskNearlyFullWithProgressOnlyInTheWal", ProgressOnlyInTheWal,
                 [](const fs::path&, const fs::path&) { return std::make_shared<FaultyDisk>(DiskFault::NearlyFull); },
                 Outcome::CopyInMemory},
        OpenCase{"ReadOnlyFileWithProgressOnlyInTheWal", ProgressOnlyInTheWal,
                 [](const fs::path& d, const fs::path& p) { return Permissions(d, p, fs::perms::all, READ_ONLY); },
                 Outcome::CopyInMemory},
        OpenCase{"DiskReadError", nullptr,
                 [](const fs::path&, const fs::path&) { return std::make_shared<FaultyDisk>(DiskFault::ReadError); },
                 Outcome::DefaultsInMemory},
        OpenCase{"NewerVersion", [](const fs::path& p) { ExecRaw(p, "PRAGMA user_version=2"); }, nullptr,
                 Outcome::CopyInMemory, LogLevel::Warning},
        OpenCase{"NewerVersionWithAnotherSchema",
                 [](const fs::path& p) { ExecRaw(p, "ALTER TABLE settings RENAME TO settings_v1; PRAGMA user_version=3"); },
                 nullptr, Outcome::DefaultsInMemory, LogLevel::Warning},
        OpenCase{"GarbageBytes", WriteGarbage, nullptr, Outcome::MovedAside},
        OpenCase{"DamagedPage", DamagePage, nullptr, Outcome::MovedAside},
        OpenCase{"SettingsTableMissing",
                 [](const fs::path& p) { ExecRaw(p, "ALTER TABLE settings RENAME TO old_settings"); }, nullptr,
                 Outcome::MovedAside},
        OpenCase{"AnotherProgramsDatabase",
                 [](const fs::path& p) {
                   fs::remove(p);
                   ExecRaw(p, "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO scores (name) "
                              "VALUES ('x');");
                 },
                 nullptr, Outcome::MovedAside},
        OpenCase{"SettingsTableWithOtherColumns",
                 [](const fs::path& p) {
                   fs::remove(p);
                   ExecRaw(p, "CREATE TABLE settings (key TEXT PRIMARY KEY, number REAL); PRAGMA user_version=1; "
                              "INSERT INTO settings VALUES ('a', 1.0);");
                 },
                 nullptr, Outcome::MovedAside}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// A file the player made read-only and then writable again: the next start must write it, whatever SQLite left
// beside it while it was read-only. Every start runs as one user that is not root (root ignores read-only modes),
// who owns the files, as a player does.
struct ReadOnlySpell {
  const char* name;
  // What the file holds beyond the stored progress (nothing: the file as the game left it).
  void (*arrange)(const fs::path& path);
  // A plain SQLite read while the file is read-only, as an older game made, which leaves a read-only WAL and index.
  bool readPlainly;
  friend void PrintTo(const ReadOnlySpell& c, std::ostream* out) { *out << c.name; }
};

// Reads the store with SQLite's defaults, as any program would.
void ReadPlainly(const fs::path& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM settings", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

class ReadOnlyThenWritable : public SettingsStoreTest, public ::testing::WithParamInterface<ReadOnlySpell> {};

TEST_P(ReadOnlyThenWritable, TheNextStartWritesTheFileAgain) {
  const ReadOnlySpell& c = GetParam();
  fs::permissions(dir_, fs::perms::all);
  const uid_t user = geteuid();
  if (user == 0) {
    ASSERT_EQ(seteuid(65534), 0);
  }
  struct BackToUser {
    uid_t user;
    ~BackToUser() {
      if (user == 0 && seteuid(0) != 0) std::abort();
    }
  } back{user};
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(StorePath().string()));
    StoreProgress(store);
  }
  if (c.arrange) c.arrange(StorePath());
  if (::testing::Test::HasFatalFailure()) return;

  fs::permissions(StorePath(), READ_ONLY);
  if (c.readPlainly) ReadPlainly(StorePath());
  {
    SettingsStore store;
    EXPECT_FALSE(store.Open(StorePath().string()));
    EXPECT_EQ(ReadProgress(store).first, COINS);
  }
  // The player gives the file its write permission back, and only the file.
  fs::permissions(StorePath(), fs::perms::owner_read | fs::perms::owner_write);
  errors_.clear();
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(StorePath().string())) << ::testing::PrintToString(errors_);
    EXPECT_FALSE(store.IsInMemory());
    EXPECT_EQ(ReadProgress(store).first, COINS);
    ASSERT_TRUE(store.SetInt(UserData::Coins_Number, 5));
  }
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  EXPECT_EQ(store.GetInt(UserData::Coins_Number, 0), 5);
  EXPECT_TRUE(errors_.empty()) << ::testing::PrintToString(errors_);
}

INSTANTIATE_TEST_SUITE_P(SettingsStoreTest, ReadOnlyThenWritable,
                         ::testing::Values(ReadOnlySpell{"AsTheGameLeftIt", nullptr, false},
                                           ReadOnlySpell{"ProgressOnlyInTheWal", ProgressOnlyInTheWal, false},
                                           ReadOnlySpell{"ReadPlainlyWhileReadOnly", nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreTest, UnusablePathFallsBackToMemoryWithOneError) {
  // A regular file where the store's folder should be: nothing can be created there.
  WriteBytes(dir_ / "blocker", "not a folder");
  const fs::path path = dir_ / "blocker" / "prefs.db";
  SettingsStore store;
  EXPECT_FALSE(store.Open(path.string()));
  EXPECT_TRUE(store.IsInMemory());
  ASSERT_EQ(errors_.size(), 1u);
  // The one error has to name the path that was asked for, which tells the reader which store is
  // running in memory.
  EXPECT_NE(errors_[0].find(path.string()), std::string::npos) << errors_[0];
  ASSERT_TRUE(store.SetInt("coins", 3));
  EXPECT_EQ(store.GetInt("coins", 0), 3);
  EXPECT_EQ(ReadBytes(dir_ / "blocker"), "not a folder");
}

TEST_F(SettingsStoreTest, EveryAcknowledgedWriteSurvivesSigkill) {
  // Far more writes than the child can finish before the signal, so that it dies while writing and
  // not after its loop.
  constexpr std::int32_t RUN_LENGTH = 10000000;
  // Reports come with index 0 first, so the signal goes out after at least 3001 acknowledged
  // writes.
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
      const bool stored =
          i % 2 == 0 ? store.SetInt(keyOf(i), i) : store.SetString(keyOf(i), "value " + std::to_string(i));
      if (!stored) _exit(3);
      // Sent after the set has returned true, so an index in the pipe stands for a write the store
      // has promised to keep. Four bytes are written to a pipe in one piece, so the parent never
      // reads half an index, even when the child is killed.
      if (write(acks[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
    _exit(0);
  }
  // The parent's own write end must be closed, or the read loop below would not end when the child
  // dies.
  close(acks[1]);
  std::int32_t lastAcknowledged = -1;
  bool killed = false;
  std::int32_t index = 0;
  // After the kill, keep reading: indices already in the pipe were acknowledged too.
  while (read(acks[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index)) {
    // Indices have to arrive without gaps, because the final check takes all numbers up to the
    // last one as acknowledged.
    ASSERT_EQ(index, lastAcknowledged + 1);
    lastAcknowledged = index;
    if (!killed && index >= KILL_AFTER) {
      // SIGKILL cannot be caught, so the child gets no chance to close its store. Sending it once
      // is enough; the loop then drains the pipe.
      kill(child, SIGKILL);
      killed = true;
    }
  }
  close(acks[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // An exit code of 2, 3, 4 or 0 would mean that the child stopped by itself, and nothing would
  // have been learned about a sudden death.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child must die in the middle of its run";
  ASSERT_GE(lastAcknowledged, KILL_AFTER);

  // Checked before the store opens the file, so a repair or a move aside by Open could not hide
  // damage.
  EXPECT_EQ(IntegrityCheck(StorePath()), "ok");
  SettingsStore store;
  ASSERT_TRUE(store.Open(path));
  EXPECT_TRUE(errors_.empty());
  std::int32_t missing = 0;
  // Even indices were stored as integers and odd ones as text: k4 holds 4 and k5 holds "value 5".
  // The child may have completed one more write without reporting it, and that one is not judged.
  for (std::int32_t i = 0; i <= lastAcknowledged; ++i) {
    const bool present =
        i % 2 == 0 ? store.GetInt(keyOf(i), -1) == i : store.GetString(keyOf(i), "") == "value " + std::to_string(i);
    if (!present) ++missing;
  }
  EXPECT_EQ(missing, 0) << "of " << lastAcknowledged + 1 << " acknowledged writes";
}

// The value under KEY as another program reading the file sees it, -1 when absent.
int IntOnFile(const fs::path& path, const char* key) {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

TEST_F(SettingsStoreTest, ATransactionReachesTheFileAtItsOutermostEndAndAnExceptionDropsIt) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  ASSERT_TRUE(store.SetInt("coins", 1));
  {
    const SettingsStore::Transaction outer(store);
    ASSERT_TRUE(store.SetInt("coins", 2));
    {
      const SettingsStore::Transaction inner(store);
      ASSERT_TRUE(store.SetInt("level", 5));
    }
    EXPECT_EQ(store.GetInt("coins", 0), 2) << "the store reads its own group";
    EXPECT_EQ(IntOnFile(StorePath(), "coins"), 1) << "nothing reaches the file before the outermost scope ends";
    EXPECT_EQ(IntOnFile(StorePath(), "level"), -1);
  }
  EXPECT_EQ(IntOnFile(StorePath(), "coins"), 2);
  EXPECT_EQ(IntOnFile(StorePath(), "level"), 5);
  EXPECT_TRUE(errors_.empty());

  // An exception out of an inner scope drops the whole group, the outer scope's changes too.
  try {
    const SettingsStore::Transaction outer(store);
    store.SetInt("coins", 3);
    const SettingsStore::Transaction inner(store);
    store.SetInt("level", 6);
    throw std::runtime_error("the event failed half way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(store.GetInt("coins", 0), 2);
  EXPECT_EQ(store.GetInt("level", 0), 5);
  EXPECT_EQ(errors_.size(), 1u) << ::testing::PrintToString(errors_);

  // Outside a group every set is its own committed transaction again.
  ASSERT_TRUE(store.SetInt("coins", 4));
  EXPECT_EQ(IntOnFile(StorePath(), "coins"), 4);
}

// The browser build copies the user folder to the page's storage from this listener, so it
// must hear each commit once the file holds it, and nothing that never reached the file.
TEST_F(SettingsStoreTest, TheCommitListenerHearsEveryCommitOnceTheFileHoldsIt) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  std::vector<int> coinsOnFileAtEachCommit;
  store.SetCommitListener([&] { coinsOnFileAtEachCommit.push_back(IntOnFile(StorePath(), "coins")); });

  ASSERT_TRUE(store.SetInt("coins", 1));
  {
    const SettingsStore::Transaction outer(store);
    store.SetInt("coins", 2);
    const SettingsStore::Transaction inner(store);
    store.SetInt("level", 3);
  }
  try {
    const SettingsStore::Transaction dropped(store);
    store.SetInt("coins", 9);
    throw std::runtime_error("the event failed half way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(store.SetFloat("coins", std::nanf(""))) << "a refused value commits nothing";
  ASSERT_TRUE(store.DeleteKey("coins"));
  EXPECT_EQ(coinsOnFileAtEachCommit, (std::vector<int>{1, 2, -1}));

  // A store that fell back to memory has no file to copy.
  WriteBytes(dir_ / "blocker", "not a folder");
  SettingsStore inMemory;
  ASSERT_FALSE(inMemory.Open((dir_ / "blocker" / "prefs.db").string()));
  int heard = 0;
  inMemory.SetCommitListener([&] { ++heard; });
  inMemory.SetInt("coins", 5);
  EXPECT_EQ(heard, 0);
}

TEST_F(SettingsStoreTest, TheCurrentStoreIsTheProvidedOneElseAnInMemoryStandIn) {
  SettingsStore store;
  ASSERT_TRUE(store.Open(StorePath().string()));
  {
    ScopedService<SettingsStore> provided(&store);
    // Written through the service and read back through the store itself, which shows that the two
    // are the same object.
    Services::Current<SettingsStore>().SetInt("level", 12);
    EXPECT_EQ(store.GetInt("level", 0), 12);
  }
  // The stand-in keeps the façades working but is not the app's store.
  EXPECT_EQ(Services::Current<SettingsStore>().GetInt("level", 0), 0);
  EXPECT_TRUE(Services::Current<SettingsStore>().IsInMemory());
}

}  // namespace
}  // namespace game
