#include "platform/system/settings_store.h"

#include "platform/base/log.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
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

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    *error = message ? message : sqlite3_errstr(rc);
  }
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

// Runs a query and collects the first column of every row as text.
bool QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>* rows, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    rows->emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

bool ReadColumns(sqlite3* db, std::vector<ColumnInfo>* columns, std::string* error) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &statement, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(statement, 1);
    const unsigned char* type = sqlite3_column_text(statement, 2);
    columns->push_back(ColumnInfo{name ? reinterpret_cast<const char*>(name) : "",
                                  type ? reinterpret_cast<const char*>(type) : "", sqlite3_column_int(statement, 5)});
  }
  if (rc != SQLITE_DONE) *error = sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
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

}  // namespace

struct SettingsStore::Impl {
  // Why a file could not serve as the store.
  enum class OpenResult { Ok, Unusable, CannotOpen };

  sqlite3* db = nullptr;
  std::string path;
  bool inMemory = false;
  sqlite3_stmt* setStatement = nullptr;
  sqlite3_stmt* getStatement = nullptr;
  sqlite3_stmt* hasStatement = nullptr;
  sqlite3_stmt* deleteStatement = nullptr;
  sqlite3_stmt* deleteAllStatement = nullptr;

  ~Impl() { Close(); }

  void Close() {
    for (sqlite3_stmt** statement :
         {&setStatement, &getStatement, &hasStatement, &deleteStatement, &deleteAllStatement}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    if (db) {
      // Closing the last connection checkpoints the WAL into the main file.
      sqlite3_close(db);
      db = nullptr;
    }
    inMemory = false;
  }

  OpenResult OpenFile(const std::string& file, std::string* reason) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(file, ec);
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      Close();
      // A file that is there but cannot be read is treated as a broken store;
      // a path where nothing can be created is not something to move aside.
      return existed && std::filesystem::is_regular_file(file, ec) ? OpenResult::Unusable : OpenResult::CannotOpen;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    if (sqlite3_db_readonly(db, "main") == 1) {
      *reason = "the file is read-only";
      Close();
      return OpenResult::Unusable;
    }
    // quick_check reads every page, so garbage and damaged pages show up now
    // rather than as failed reads in the middle of a game.
    std::vector<std::string> check;
    if (!QueryColumn(db, "PRAGMA quick_check", &check, reason)) {
      Close();
      return OpenResult::Unusable;
    }
    if (check.empty() || check.front() != "ok") {
      *reason = "quick check failed: " + (check.empty() ? std::string("no answer") : check.front());
      Close();
      return OpenResult::Unusable;
    }
    // Everything up to here only read the file: one that is not ours must be
    // moved aside exactly as it was found.
    bool fresh = false;
    if (!CheckSchema(&fresh, reason)) {
      Close();
      return OpenResult::Unusable;
    }
    std::vector<std::string> mode;
    if (!QueryColumn(db, "PRAGMA journal_mode=WAL", &mode, reason) || mode.empty() || mode.front() != "wal") {
      // Still a working store, only with a rollback journal; say so once.
      Log::Warning("Settings store " + file + " could not switch to WAL mode; using its journal mode instead");
    }
    // With WAL, NORMAL syncs only at checkpoints: a commit is in the WAL file
    // (in the OS page cache) when the set returns, which survives the process
    // being killed at any point. Only a power loss or kernel crash can drop the
    // last commits, which is what FULL (an fsync per commit, far slower) adds;
    // for player preferences that trade is not worth it.
    if (!Exec(db, "PRAGMA synchronous=NORMAL", reason) || (fresh && !CreateSchema(reason)) ||
        !PrepareStatements(reason)) {
      Close();
      return OpenResult::Unusable;
    }
    path = file;
    return OpenResult::Ok;
  }

  bool OpenMemory(std::string* reason) {
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !CreateSchema(reason) || !PrepareStatements(reason)) {
      if (reason->empty()) *reason = db ? sqlite3_errmsg(db) : "out of memory";
      Close();
      return false;
    }
    inMemory = true;
    return true;
  }

  // An empty database is FRESH; otherwise it must hold exactly our table at our version.
  bool CheckSchema(bool* fresh, std::string* reason) {
    std::vector<std::string> objects;
    std::vector<std::string> version;
    if (!QueryColumn(db, "SELECT name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'", &objects,
                     reason) ||
        !QueryColumn(db, "PRAGMA user_version", &version, reason)) {
      return false;
    }
    const std::string userVersion = version.empty() ? "0" : version.front();
    *fresh = objects.empty() && userVersion == "0";
    if (*fresh) return true;
    if (userVersion != std::to_string(SCHEMA_VERSION) || objects.size() != 1 || objects.front() != TABLE_NAME) {
      *reason = "schema mismatch (version " + userVersion + ", " + std::to_string(objects.size()) + " objects)";
      return false;
    }
    std::vector<ColumnInfo> columns;
    if (!ReadColumns(db, &columns, reason)) return false;
    const bool matches = columns.size() == 3 && columns[0].name == "key" && columns[0].type == "TEXT" &&
                         columns[0].primaryKey == 1 && columns[1].name == "type" && columns[1].type == "INTEGER" &&
                         columns[2].name == "value" && columns[2].type.empty();
    if (!matches) *reason = "schema mismatch (unexpected columns in the settings table)";
    return matches;
  }

  bool CreateSchema(std::string* reason) {
    return Exec(db, "BEGIN IMMEDIATE", reason) && Exec(db, CREATE_TABLE_SQL, reason) &&
           Exec(db, ("PRAGMA user_version=" + std::to_string(SCHEMA_VERSION)).c_str(), reason) &&
           Exec(db, "COMMIT", reason);
  }

  bool PrepareStatements(std::string* reason) {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&setStatement, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)"},
        {&getStatement, "SELECT value FROM settings WHERE key = ?1 AND type = ?2"},
        {&hasStatement, "SELECT 1 FROM settings WHERE key = ?1"},
        {&deleteStatement, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAllStatement, "DELETE FROM settings"},
    };
    for (const auto& [statement, sql] : statements) {
      if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
        *reason = sqlite3_errmsg(db);
        return false;
      }
    }
    return true;
  }

  // Binds the key and runs a statement that changes the table; one statement
  // outside an explicit transaction is its own committed transaction.
  bool Change(sqlite3_stmt* statement, std::string_view key, const char* what) {
    ResetOnExit reset(statement);
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    Log::Error(std::string("Settings store cannot ") + what + " '" + std::string(key) + "': " + sqlite3_errmsg(db));
    return false;
  }

  template <typename Bind>
  bool Set(std::string_view key, ValueType type, Bind bindValue) {
    if (!db) {
      Log::Error("Settings store is not open; cannot store '" + std::string(key) + "'");
      return false;
    }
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

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::Open(const std::string& path) {
  impl_->Close();
  impl_->path.clear();
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  std::string reason;
  const Impl::OpenResult first = impl_->OpenFile(path, &reason);
  if (first == Impl::OpenResult::Ok) return true;

  // Every way of failing below ends in exactly one error line naming what happened.
  std::string message = "Settings store " + path + " is unusable (" + reason + ")";
  if (first == Impl::OpenResult::Unusable) {
    const std::string aside = AsidePath(path);
    std::string moveError;
    if (MoveAside(path, aside, &moveError)) {
      message += "; moved it aside to " + aside;
      std::string freshReason;
      if (impl_->OpenFile(path, &freshReason) == Impl::OpenResult::Ok) {
        Log::Error(message + " and started a fresh store");
        return true;
      }
      message += ", but a fresh store could not be created (" + freshReason + ")";
    } else {
      message += " and could not be moved aside to " + aside + " (" + moveError + ")";
    }
  }
  std::string memoryReason;
  if (impl_->OpenMemory(&memoryReason)) {
    Log::Error(message + "; keeping settings in memory for this run");
  } else {
    Log::Error(message + "; settings cannot be kept even in memory (" + memoryReason + ")");
  }
  return false;
}

void SettingsStore::Close() {
  impl_->Close();
  impl_->path.clear();
}

bool SettingsStore::IsOpen() const { return impl_->db != nullptr; }

bool SettingsStore::IsInMemory() const { return impl_->inMemory; }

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
    const char code = type == static_cast<int>(ValueType::Int) ? 'i' : type == static_cast<int>(ValueType::Float) ? 'f' : 's';
    visit(key ? key : "", code, value ? value : "");
  }
  sqlite3_finalize(statement);
}

bool SettingsStore::DeleteKey(std::string_view key) {
  if (!impl_->db) return false;
  sqlite3_bind_text(impl_->deleteStatement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return impl_->Change(impl_->deleteStatement, key, "delete");
}

bool SettingsStore::DeleteAll() {
  if (!impl_->db) return false;
  return impl_->Change(impl_->deleteAllStatement, "*", "delete");
}

namespace {
SettingsStore* defaultStore = nullptr;
}  // namespace

SettingsStore& SettingsStore::Default() {
  if (defaultStore) return *defaultStore;
  // Never destroyed: static façades may still be used while the process exits.
  static SettingsStore* fallback = [] {
    auto* store = new SettingsStore();
    std::string reason;
    store->impl_->OpenMemory(&reason);
    Log::Warning("No settings store was set; preferences are kept in memory for this run");
    return store;
  }();
  return *fallback;
}

void SettingsStore::SetDefault(SettingsStore* store) { defaultStore = store; }

}  // namespace game
