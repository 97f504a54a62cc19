#include "platform/system/settings_store.h"

#include "platform/base/log.h"

#include <sqlite3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace game {
namespace {

// Schema version kept in PRAGMA user_version; a file with any other version
// (or any other tables) is not ours.
inline constexpr int SCHEMA_VERSION = 1;
inline constexpr const char* TABLE_NAME = "settings";
inline constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
// Milliseconds a statement waits on a lock held by another connection
// (a second copy of the game, a developer's sqlite3 shell) before failing.
inline constexpr int BUSY_TIMEOUT_MS = 2000;
inline constexpr int JOURNAL_RETRY_MS = 5;

// The type tag stored next to each value: a key read as another type answers
// the default instead of a converted value.
enum class ValueType : int { Int = 0, Float = 1, Text = 2 };

struct ColumnInfo {
  std::string name;
  std::string type;
  int primaryKey;
};

// Resets a cached statement when a lookup leaves scope, which also ends the
// read transaction it holds (an open one would keep the WAL from being checkpointed).
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ~ResetOnExit() { sqlite3_reset(statement_); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* statement_;
};

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// "PATH.corrupt-<stamp>", with a counter when a file of that name already exists
// (two failures within one second must not overwrite the first one's evidence).
std::string AsidePath(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string candidate = base;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

// A failed SQLite call: its result code and the message that goes with it.
struct Failure {
  int code = SQLITE_OK;
  std::string message;
};

int Exec(sqlite3* db, const char* sql, Failure* failure) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) *failure = {rc, message ? message : sqlite3_errstr(rc)};
  sqlite3_free(message);
  return rc;
}

// Runs a query and collects the first column of every row as text.
int QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>* rows, Failure* failure) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    *failure = {rc, sqlite3_errmsg(db)};
    return rc;
  }
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  if (rc != SQLITE_DONE) *failure = {rc, sqlite3_errmsg(db)};
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int ReadColumns(sqlite3* db, std::vector<ColumnInfo>* columns, Failure* failure) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    *failure = {rc, sqlite3_errmsg(db)};
    return rc;
  }
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(statement, 1);
    const unsigned char* type = sqlite3_column_text(statement, 2);
    columns->push_back(ColumnInfo{name ? reinterpret_cast<const char*>(name) : "",
                                  type ? reinterpret_cast<const char*>(type) : "", sqlite3_column_int(statement, 5)});
  }
  if (rc != SQLITE_DONE) *failure = {rc, sqlite3_errmsg(db)};
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What a file found at the store's path is, and so what Open does with it.
enum class Verdict {
  Ok,          // the store runs on the file
  Corrupt,     // not a store of ours: it is moved aside and a fresh one made
  Newer,       // a newer game's store: read, never written
  Unavailable  // locked, full, read-only or failing: left as it is for the next start
};

// Only a file that SQLite itself calls damaged or not a database is corrupt; every other failure says something
// about the disk or another program, not about the file, and must not cost the player their progress.
Verdict VerdictOf(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? Verdict::Corrupt : Verdict::Unavailable;
}

// A store this process may not write (the file, or its folder for the WAL beside it).
bool IsPermissionFailure(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// Another program holds the file; reading around its lock could see its changes half made.
bool IsLockFailure(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The player-facing half of the one error line: what stops the store from using its file.
std::string Describe(const Failure& failure) {
  switch (failure.code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "is locked by another program (still after " + std::to_string(BUSY_TIMEOUT_MS / 1000) + " s)";
    case SQLITE_FULL:
      return "cannot be written because the disk is full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "cannot be written: the file or its folder is read-only for this user (" + failure.message + ")";
    case SQLITE_CANTOPEN:
      return "cannot be opened (" + failure.message + ")";
    case SQLITE_IOERR:
      return "cannot be used because of a disk error (" + failure.message + ")";
    default:
      return "cannot be used (" + failure.message + ")";
  }
}

// A WAL file and its index that SQLite made beside a file this user could only read carry the file's read-only
// mode; once the file may be written again they would still refuse every write of the store. They get the file's
// permissions back (as SQLite gives them when it makes them); one this user does not own is left to fail as before.
void RestoreJournalPermissions(const std::string& path) {
  // Asked as the user the process acts as, which is the one SQLite opens the files as.
  const auto writable = [](const std::string& file) {
    return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
  };
  struct stat file {};
  if (!writable(path) || stat(path.c_str(), &file) != 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string journal = path + suffix;
    if (faccessat(AT_FDCWD, journal.c_str(), F_OK, AT_EACCESS) == 0 && !writable(journal) &&
        chmod(journal.c_str(), file.st_mode & 0777) == 0) {
      Log::Info("Settings store gave " + journal + " the permissions of its file again");
    }
  }
}

// Whether the WAL beside PATH holds anything: commits a kill kept from being copied into the file.
bool HasWalContent(const std::string& path) {
  struct stat wal {};
  return stat((path + "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
}

// Moves PATH and its journal files to ASIDE; the shared-memory index is only a
// cache of the WAL and is removed so a fresh store does not pick it up.
bool MoveAside(const std::string& path, const std::string& aside, std::string* error) {
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-journal"}) {
    if (std::filesystem::exists(path + suffix, ec)) std::filesystem::rename(path + suffix, aside + suffix, ec);
  }
  std::filesystem::remove(path + "-shm", ec);
  return true;
}

#ifdef __EMSCRIPTEN__
// The page keeps the user folder in memory and copies it to its IndexedDB on request (the
// script the build links before the game mounts and loads it, and logs a failed copy). The
// copy runs on the main thread, where the file system lives, and nothing waits for it.
void SaveUserFolderToBrowserStorage() {
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module['gameSaveUserFolder']) Module['gameSaveUserFolder']();
  });
}
#endif

}  // namespace

struct SettingsStore::Impl {
  // What OpenFile found. On Newer and Unavailable, db stays open when the settings table could be read, so that
  // Open can copy the player's values into memory before closing it.
  struct Attempt {
    Verdict verdict = Verdict::Ok;
    Failure failure;
    bool readable = false;
    std::string userVersion;
  };

  sqlite3* db = nullptr;
  std::string path;
  bool inMemory = false;
  sqlite3_stmt* setStatement = nullptr;
  sqlite3_stmt* getStatement = nullptr;
  sqlite3_stmt* hasStatement = nullptr;
  sqlite3_stmt* deleteStatement = nullptr;
  sqlite3_stmt* deleteAllStatement = nullptr;
  // The open Transaction scopes, whether their group has failed (and was rolled back), and how many changes it
  // holds so far.
  int groupDepth = 0;
  bool groupFailed = false;
  int groupChanges = 0;
#ifdef __EMSCRIPTEN__
  std::function<void()> committed = SaveUserFolderToBrowserStorage;
#else
  std::function<void()> committed;
#endif

  ~Impl() { Close(); }

  // Every commit that reached the file comes through here.
  void Committed() const {
    if (committed && db && !inMemory) committed();
  }

  void Close() {
    // Closing rolls back an open group; scopes that end later find none.
    groupDepth = 0;
    groupFailed = false;
    FinalizeStatements();
    if (db) {
      // Closing the last connection checkpoints the WAL into the main file.
      sqlite3_close(db);
      db = nullptr;
    }
    inMemory = false;
  }

  void FinalizeStatements() {
    for (sqlite3_stmt** statement :
         {&setStatement, &getStatement, &hasStatement, &deleteStatement, &deleteAllStatement}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
  }

  // Closes the file unless READABLE says Open may still copy from it; a corrupt file is always closed, since it is
  // about to be moved.
  Attempt Fail(Verdict verdict, Failure failure, bool readable = false) {
    if (verdict == Verdict::Corrupt) readable = false;
    if (!readable) Close();
    Attempt attempt;
    attempt.verdict = verdict;
    attempt.failure = std::move(failure);
    attempt.readable = readable;
    return attempt;
  }

  Attempt OpenFile(const std::string& file) {
    Failure failure;
    // Opening reads nothing yet, so a file that cannot even be opened is never judged corrupt.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(Verdict::Unavailable, {rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)});
    // A file SQLite could open only to read would get a WAL and an index beside it, read-only like the file, at
    // the first read; with nothing in a WAL to read it is read as a file nothing changes, which needs neither.
    if (sqlite3_db_readonly(db, "main") == 1 && !HasWalContent(file) && !OpenUnchanging(file)) {
      return Fail(Verdict::Unavailable, {SQLITE_READONLY, "SQLite could not open it even to read"});
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    // quick_check reads every page, so garbage and damaged pages show up now
    // rather than as failed reads in the middle of a game.
    std::vector<std::string> check;
    if ((rc = QueryColumn(db, "PRAGMA quick_check", &check, &failure)) != SQLITE_OK) {
      return Fail(VerdictOf(rc), failure);
    }
    if (check.empty() || check.front() != "ok") {
      return Fail(Verdict::Corrupt, {SQLITE_CORRUPT, "quick check failed: " +
                                                         (check.empty() ? std::string("no answer") : check.front())});
    }
    // Everything up to here only read the file: one that is not ours must be
    // moved aside exactly as it was found, and a newer one left exactly as it is.
    bool fresh = false;
    std::string userVersion;
    Attempt found = Inspect(&fresh, &userVersion);
    found.userVersion = userVersion;
    if (found.verdict != Verdict::Ok) return found;
    if (sqlite3_db_readonly(db, "main") == 1) {
      return Fail(Verdict::Unavailable, {SQLITE_READONLY, "SQLite could open it only to read"}, !fresh);
    }
    // Switching a new file to WAL answers "busy" at once, without waiting, while another copy of the game is
    // switching it too; it is asked again until that one is done (the file is then already in WAL mode).
    std::vector<std::string> mode;
    for (int waited = 0;
         (rc = QueryColumn(db, "PRAGMA journal_mode=WAL", &mode, &failure)) == SQLITE_BUSY && waited < BUSY_TIMEOUT_MS;
         waited += JOURNAL_RETRY_MS) {
      mode.clear();
      sqlite3_sleep(JOURNAL_RETRY_MS);
    }
    if (rc != SQLITE_OK) return Fail(VerdictOf(rc), failure, !fresh);
    if (mode.empty() || mode.front() != "wal") {
      // Still a working store, only with a rollback journal; say so once.
      Log::Warning("Settings store " + file + " could not switch to WAL mode; using its journal mode instead");
    }
    // With WAL, NORMAL syncs only at checkpoints: a commit is in the WAL file
    // (in the OS page cache) when the set returns, which survives the process
    // being killed at any point. Only a power loss or kernel crash can drop the
    // last commits, which is what FULL (an fsync per commit, far slower) adds;
    // for player preferences that trade is not worth it.
    if ((rc = Exec(db, "PRAGMA synchronous=NORMAL", &failure)) != SQLITE_OK) {
      return Fail(VerdictOf(rc), failure, !fresh);
    }
    // One write at every start, under the write lock: it makes the schema when the file is new (a second copy
    // of the game creating it at the same moment waits here, then finds it made), and it shows a locked file,
    // a full disk or a read-only folder now, as one line, rather than at every later write.
    if ((rc = Exec(db, "BEGIN IMMEDIATE", &failure)) != SQLITE_OK) return Fail(VerdictOf(rc), failure, !fresh);
    found = Inspect(&fresh, &userVersion);
    found.userVersion = userVersion;
    if (found.verdict != Verdict::Ok) {
      Failure ignored;
      if (db) Exec(db, "ROLLBACK", &ignored);
      return found;
    }
    if ((fresh && (rc = Exec(db, CREATE_TABLE_SQL, &failure)) != SQLITE_OK) ||
        (rc = Exec(db, ("PRAGMA user_version=" + std::to_string(SCHEMA_VERSION)).c_str(), &failure)) != SQLITE_OK ||
        (rc = Exec(db, "COMMIT", &failure)) != SQLITE_OK) {
      Failure ignored;
      Exec(db, "ROLLBACK", &ignored);
      return Fail(VerdictOf(rc), failure, !fresh);
    }
    if ((rc = PrepareStatements(&failure)) != SQLITE_OK) return Fail(VerdictOf(rc), failure);
    path = file;
    return Attempt{};
  }

  // Judges the schema: an empty database is FRESH; a settings table of ours is fine next to anything else (a
  // developer's index or a tool's table); a newer user_version is a later game's store, whatever it holds.
  // Answers readable on Newer when the settings table can still be copied.
  Attempt Inspect(bool* fresh, std::string* userVersion) {
    Failure failure;
    std::vector<std::string> objects;
    std::vector<std::string> version;
    // One read transaction for both queries when the caller holds none: another copy of the game may commit the
    // schema between them, and a table missing from the first answer with the version in the second looks foreign.
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    int rc = ownTransaction ? Exec(db, "BEGIN", &failure) : SQLITE_OK;
    if (rc == SQLITE_OK) {
      rc = QueryColumn(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", &objects,
                       &failure);
    }
    if (rc == SQLITE_OK) rc = QueryColumn(db, "PRAGMA user_version", &version, &failure);
    if (ownTransaction) {
      Failure ignored;
      Exec(db, "COMMIT", &ignored);
    }
    if (rc != SQLITE_OK) return Fail(VerdictOf(rc), failure);
    *userVersion = version.empty() ? "0" : version.front();
    const long long versionNumber = std::strtoll(userVersion->c_str(), nullptr, 10);
    *fresh = objects.empty() && versionNumber == 0;
    if (*fresh) return Attempt{};
    const bool hasTable = std::find(objects.begin(), objects.end(), TABLE_NAME) != objects.end();
    std::vector<ColumnInfo> columns;
    if (hasTable && (rc = ReadColumns(db, &columns, &failure)) != SQLITE_OK) return Fail(VerdictOf(rc), failure);
    const bool ours = hasTable && columns.size() == 3 && columns[0].name == "key" && columns[0].type == "TEXT" &&
                      columns[0].primaryKey == 1 && columns[1].name == "type" && columns[1].type == "INTEGER" &&
                      columns[2].name == "value" && columns[2].type.empty();
    if (versionNumber > SCHEMA_VERSION) return Fail(Verdict::Newer, {}, hasTable);
    if (!ours) {
      return Fail(Verdict::Corrupt, {SQLITE_CORRUPT, hasTable ? "its settings table has other columns"
                                                              : "another program's database (version " + *userVersion +
                                                                    ", no settings table)"});
    }
    return Attempt{};
  }

  // Opens FILE to read only, as a file nothing changes: SQLite then needs neither a lock nor the WAL's index
  // beside it, which a read-only folder cannot hold. Only for a store this process may not write; a file being
  // written by someone else could be read half-changed this way.
  bool OpenUnchanging(const std::string& file) {
    Close();
    std::string uri = "file:";
    for (const char c : file) {
      // The URI form keeps these three for itself.
      if (c == '?' || c == '#' || c == '%') {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
        uri += escaped;
      } else {
        uri += c;
      }
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) return true;
    Close();
    return false;
  }

  // Opens FILE with the WAL's index in this process's memory instead of in the shared file beside it, which a
  // nearly full disk may not have room for: SQLite does so under an exclusive lock. The WAL is still read, and
  // nothing is written, not even the checkpoint a last connection makes when it closes. Only for a file that the
  // usual way could not read for lack of room or a disk error, never for one another program holds.
  bool OpenWithIndexInMemory(const std::string& file) {
    Close();
    Failure failure;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) == SQLITE_OK &&
        Exec(db, "PRAGMA locking_mode=EXCLUSIVE", &failure) == SQLITE_OK &&
        Exec(db, "PRAGMA query_only=1", &failure) == SQLITE_OK) {
      return true;
    }
    Close();
    return false;
  }

  bool OpenMemory(Failure* failure) {
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        Exec(db, CREATE_TABLE_SQL, failure) != SQLITE_OK || PrepareStatements(failure) != SQLITE_OK) {
      if (failure->message.empty()) *failure = {SQLITE_NOMEM, db ? sqlite3_errmsg(db) : "out of memory"};
      Close();
      return false;
    }
    inMemory = true;
    return true;
  }

  // Replaces the open file connection with an in-memory store holding a copy of its settings table, so the run
  // goes on with the player's progress while the file stays as it was. Answers whether the copy is complete; a
  // partial one is emptied, since half a player's state is worse than the defaults.
  bool CopyToMemory(Failure* failure) {
    sqlite3* file = db;
    FinalizeStatements();
    db = nullptr;
    if (!OpenMemory(failure)) {
      sqlite3_close(file);
      return false;
    }
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(file, "SELECT key, type, value FROM settings", -1, &rows, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
      for (int column = 0; column < 3; ++column)
        sqlite3_bind_value(setStatement, column + 1, sqlite3_column_value(rows, column));
      rc = sqlite3_step(setStatement) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
      sqlite3_reset(setStatement);
    }
    const bool complete = rc == SQLITE_DONE;
    if (!complete) {
      *failure = {rc, sqlite3_errmsg(file)};
      sqlite3_step(deleteAllStatement);
      sqlite3_reset(deleteAllStatement);
    }
    sqlite3_finalize(rows);
    sqlite3_clear_bindings(setStatement);
    sqlite3_close(file);
    return complete;
  }

  int PrepareStatements(Failure* failure) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&setStatement, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
        {&getStatement, "SELECT value FROM settings WHERE key = ?1 AND type = ?2"},
        {&hasStatement, "SELECT 1 FROM settings WHERE key = ?1"},
        {&deleteStatement, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAllStatement, "DELETE FROM settings"},
    };
    for (const auto& [statement, sql] : statements) {
      const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
      if (rc != SQLITE_OK) {
        *failure = {rc, sqlite3_errmsg(db)};
        return rc;
      }
    }
    return SQLITE_OK;
  }

  // A change inside a group that has already failed: the rest of the group must not reach the file on its own.
  bool RefusedInGroup() const { return groupDepth > 0 && groupFailed; }

  // Rolls back the open group, if SQLite has not already done so on the failure, and refuses its later changes.
  void DropGroup() {
    if (db && sqlite3_get_autocommit(db) == 0) {
      Failure ignored;
      Exec(db, "ROLLBACK", &ignored);
    }
    groupFailed = true;
  }

  void BeginGroup() {
    if (groupDepth++ > 0) return;
    groupFailed = false;
    groupChanges = 0;
    if (!db) return;
    // IMMEDIATE takes the write lock now, so no change of the group can meet another writer half way.
    Failure failure;
    if (Exec(db, "BEGIN IMMEDIATE", &failure) != SQLITE_OK) {
      Log::Error("Settings store " + path + " " + Describe(failure) +
                 "; the group of changes starting now is not stored");
      groupFailed = true;
    }
  }

  // DROP: the scope is left by an exception, so its group is incomplete.
  void EndGroup(bool drop) {
    if (groupDepth == 0) return;
    const bool outermost = --groupDepth == 0;
    if (groupFailed || !db) return;
    if (drop) {
      DropGroup();
      Log::Error("Settings store dropped a group of " + std::to_string(groupChanges) +
                 " changes that an error interrupted");
      return;
    }
    if (!outermost) return;
    Failure failure;
    if (Exec(db, "COMMIT", &failure) != SQLITE_OK) {
      DropGroup();
      Log::Error("Settings store " + path + " cannot store a group of " + std::to_string(groupChanges) +
                 " changes: " + Describe(failure) + "; none of them is kept");
      return;
    }
    Committed();
  }

  // Runs a bound statement that changes the table; one statement outside a
  // group is its own committed transaction.
  bool Change(sqlite3_stmt* statement, std::string_view key, const char* what) {
    ResetOnExit reset(statement);
    if (sqlite3_step(statement) == SQLITE_DONE) {
      if (groupDepth > 0) {
        ++groupChanges;
      } else {
        Committed();
      }
      return true;
    }
    std::string line =
        std::string("Settings store cannot ") + what + " '" + std::string(key) + "': " + sqlite3_errmsg(db);
    if (groupDepth > 0) {
      line += "; none of the " + std::to_string(groupChanges) + " changes stored with it is kept";
      DropGroup();
    }
    Log::Error(line);
    return false;
  }

  template <typename Bind>
  bool Set(std::string_view key, ValueType type, Bind bindValue) {
    if (!db) {
      Log::Error("Settings store is not open; cannot store '" + std::string(key) + "'");
      return false;
    }
    if (RefusedInGroup()) return false;
    sqlite3_bind_text(setStatement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(setStatement, 2, static_cast<int>(type));
    bindValue(setStatement);
    return Change(setStatement, key, "store");
  }

  // Steps the lookup of KEY with TYPE; READ is called on the row when there is one.
  template <typename Read>
  void Get(std::string_view key, ValueType type, Read read) const {
    if (!db) return;
    ResetOnExit reset(getStatement);
    sqlite3_bind_text(getStatement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(getStatement, 2, static_cast<int>(type));
    const int rc = sqlite3_step(getStatement);
    if (rc == SQLITE_ROW) {
      read(getStatement);
    } else if (rc != SQLITE_DONE) {
      Log::Error("Settings store cannot read '" + std::string(key) + "': " + sqlite3_errmsg(db));
    }
  }
};

SettingsStore::Transaction::Transaction(SettingsStore& store)
    : store_(store), exceptionsAtStart_(std::uncaught_exceptions()) {
  store_.impl_->BeginGroup();
}

SettingsStore::Transaction::~Transaction() { store_.impl_->EndGroup(std::uncaught_exceptions() > exceptionsAtStart_); }

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::Open(const std::string& path) {
  impl_->Close();
  impl_->path.clear();
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  RestoreJournalPermissions(path);
  Impl::Attempt attempt = impl_->OpenFile(path);
  if (attempt.verdict == Verdict::Ok) return true;

  // Every way of failing below ends in exactly one line saying what happened and what the game does about it.
  const std::string store = "Settings store " + path;
  if (attempt.verdict != Verdict::Corrupt) {
    Failure copyFailure;
    bool copied = attempt.readable && impl_->CopyToMemory(&copyFailure);
    // A file that is readable is read whatever stopped the store from using it, except another program's lock.
    if (!copied && !IsPermissionFailure(attempt.failure.code) && !IsLockFailure(attempt.failure.code) &&
        impl_->OpenWithIndexInMemory(path)) {
      copied = impl_->CopyToMemory(&copyFailure);
    }
    if (!copied && IsPermissionFailure(attempt.failure.code) && impl_->OpenUnchanging(path)) {
      copied = impl_->CopyToMemory(&copyFailure);
    }
    if (!impl_->db) impl_->OpenMemory(&copyFailure);
    const std::string run = std::string("this run plays on ") +
                            (copied ? "a copy of its settings" : "default settings") +
                            " in memory and nothing it changes will be saved";
    if (attempt.verdict == Verdict::Newer) {
      Log::Warning(store + " was written by a newer version of the game (store version " + attempt.userVersion +
                   ", this one knows " + std::to_string(SCHEMA_VERSION) + "); the file is left unchanged and " + run);
    } else {
      Log::Error(store + " " + Describe(attempt.failure) + "; " + run +
                 "; the file is left as it is and will be tried again at the next start");
    }
    return false;
  }

  std::string message = store + " is damaged or not a settings store (" + attempt.failure.message + ")";
  const std::string aside = AsidePath(path);
  std::string moveError;
  if (MoveAside(path, aside, &moveError)) {
    message += "; moved it aside to " + aside;
    const Impl::Attempt fresh = impl_->OpenFile(path);
    if (fresh.verdict == Verdict::Ok) {
      Log::Error(message + " and started a fresh store");
      return true;
    }
    impl_->Close();
    message += ", but a fresh store could not be created (" + fresh.failure.message + ")";
  } else {
    message += " and could not be moved aside to " + aside + " (" + moveError + ")";
  }
  Failure memoryFailure;
  if (impl_->OpenMemory(&memoryFailure)) {
    Log::Error(message + "; keeping settings in memory for this run");
  } else {
    Log::Error(message + "; settings cannot be kept even in memory (" + memoryFailure.message + ")");
  }
  return false;
}

void SettingsStore::Close() {
  impl_->Close();
  impl_->path.clear();
}

bool SettingsStore::IsOpen() const { return impl_->db != nullptr; }

bool SettingsStore::IsInMemory() const { return impl_->inMemory; }

void SettingsStore::SetCommitListener(std::function<void()> listener) { impl_->committed = std::move(listener); }

const std::string& SettingsStore::Path() const { return impl_->path; }

bool SettingsStore::SetInt(std::string_view key, std::int32_t value) {
  return impl_->Set(key, ValueType::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

bool SettingsStore::SetFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    // SQLite would store NaN as NULL and the key would read back as its default.
    Log::Warning("Settings store refuses NaN for '" + std::string(key) + "'");
    return false;
  }
  return impl_->Set(key, ValueType::Float, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Set(key, ValueType::Text, [value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::int32_t result = defaultValue;
  impl_->Get(key, ValueType::Int, [&](sqlite3_stmt* s) {
    // A value edited from outside may not fit; the default is safer than a wrapped number.
    if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;
    const sqlite3_int64 stored = sqlite3_column_int64(s, 0);
    if (stored >= std::numeric_limits<std::int32_t>::min() && stored <= std::numeric_limits<std::int32_t>::max()) {
      result = static_cast<std::int32_t>(stored);
    }
  });
  return result;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  float result = defaultValue;
  impl_->Get(key, ValueType::Float, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) == SQLITE_FLOAT) result = static_cast<float>(sqlite3_column_double(s, 0));
  });
  return result;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::string result(defaultValue);
  impl_->Get(key, ValueType::Text, [&](sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    result.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  });
  return result;
}

bool SettingsStore::HasKey(std::string_view key) const {
  if (!impl_->db) return false;
  sqlite3_stmt* statement = impl_->hasStatement;
  ResetOnExit reset(statement);
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    Log::Error("Settings store cannot look up '" + std::string(key) + "': " + sqlite3_errmsg(impl_->db));
  }
  return rc == SQLITE_ROW;
}

void SettingsStore::ForEachEntry(
    const std::function<void(std::string_view key, char type, std::string_view value)>& visit) const {
  if (!impl_->db) return;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(impl_->db, "SELECT key, type, CAST(value AS TEXT) FROM settings ORDER BY key", -1, &statement,
                         nullptr) != SQLITE_OK) {
    Log::Error(std::string("Settings store cannot list its entries: ") + sqlite3_errmsg(impl_->db));
    return;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int type = sqlite3_column_int(statement, 1);
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 2));
    const char code = type == static_cast<int>(ValueType::Int)     ? 'i'
                      : type == static_cast<int>(ValueType::Float) ? 'f'
                                                                   : 's';
    visit(key ? key : "", code, value ? value : "");
  }
  sqlite3_finalize(statement);
}

bool SettingsStore::DeleteKey(std::string_view key) {
  if (!impl_->db || impl_->RefusedInGroup()) return false;
  sqlite3_bind_text(impl_->deleteStatement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return impl_->Change(impl_->deleteStatement, key, "delete");
}

bool SettingsStore::DeleteAll() {
  if (!impl_->db || impl_->RefusedInGroup()) return false;
  return impl_->Change(impl_->deleteAllStatement, "*", "delete");
}

SettingsStore& SettingsStore::BuiltIn() {
  // Never destroyed: static façades may still be used while the process exits.
  static SettingsStore* standIn = [] {
    auto* store = new SettingsStore();
    Failure failure;
    store->impl_->OpenMemory(&failure);
    Log::Warning("No settings store was provided; preferences are kept in memory for this run");
    return store;
  }();
  return *standIn;
}

}  // namespace game
