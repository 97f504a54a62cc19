/*
 * Keeps players, received events and a duplicate counter in a SQLite database reached through one
 * connection. Open sets up that connection and the tables, and has to succeed before the other
 * calls. Each database method holds the same mutex from start to end, so calls from several
 * threads run one after another. The two writing methods wrap their statements in a transaction,
 * so a failed call rolls back rather than leaving half its rows behind.
 */
#include "tools/service_server/sqlite_service_store.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <random>

namespace game::service {
namespace {

inline constexpr int BUSY_TIMEOUT_MS = 5000;
// Runs on each Open, so it must be repeatable: existing tables stay, and OR IGNORE keeps the
// duplicate count already reached. The UNIQUE columns are what the ON CONFLICT clauses below rely
// on. AUTOINCREMENT never reuses a seq, so a reader's position stays valid.
inline constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS players ("
    "  player_id INTEGER PRIMARY KEY AUTOINCREMENT, device_identifier TEXT NOT NULL UNIQUE,"
    "  device_id TEXT NOT NULL, name TEXT NOT NULL, registrations INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS events ("
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, sink TEXT NOT NULL,"
    "  payload TEXT NOT NULL, received_ms INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO counters VALUES ('duplicates', 0);";

// Wall-clock time, which can be set back; events are therefore ordered by seq, not by this value.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Owns one prepared statement and finalizes it on scope exit, early returns included. A failed
// prepare leaves the pointer null, so test the object before binding or stepping.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return statement_; }
  explicit operator bool() const { return statement_ != nullptr; }
  void Text(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so a temporary string may be bound.
    // Parameter indices start at 1, while column indices start at 0.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  std::string ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // The byte count is read after the text call, so it measures the UTF-8 form. A NULL column
    // becomes an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

// Connection state and helpers. The helpers take no lock themselves: the calling method already
// holds the mutex, which is not recursive.
struct SqliteServiceStore::Impl {
  std::mutex mutex;
  sqlite3* db = nullptr;
  std::mt19937_64 deviceIds{std::random_device{}()};

  ~Impl() {
    if (db) sqlite3_close_v2(db);
  }

  bool Exec(const char* sql, std::string* error = nullptr) const {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error) *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
  }

  // Ends a failed transaction. The message is copied first because ROLLBACK, as the next call on
  // the connection, would replace it.
  std::string Fail(std::string* error) const {
    std::string message = sqlite3_errmsg(db);
    Exec("ROLLBACK");
    if (error) *error = message;
    return message;
  }

  std::string NewDeviceId() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id = "dev-";
    std::uint64_t bits = deviceIds();
    // Emits 16 hex digits, lowest four bits first: 0x1F becomes "dev-f100000000000000".
    for (int i = 0; i < 16; ++i, bits >>= 4) id += HEX[bits & 0xF];
    return id;
  }

  // First column of the first row as an integer; a failed query also gives 0, so the caller can't
  // tell it from a real zero.
  std::int64_t Single(const char* sql) const {
    Statement select(db, sql);
    return select && sqlite3_step(select.get()) == SQLITE_ROW ? sqlite3_column_int64(select.get(), 0) : 0;
  }
};

SqliteServiceStore::SqliteServiceStore() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete; unique_ptr could not delete it from the header's forward
// declaration.
SqliteServiceStore::~SqliteServiceStore() = default;

bool SqliteServiceStore::Open(const std::string& path, std::string& error) {
  std::lock_guard lock(impl_->mutex);
  if (sqlite3_open_v2(path.c_str(), &impl_->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // The handle is null only when SQLite could not allocate it; otherwise it carries the error
    // text.
    error = impl_->db ? sqlite3_errmsg(impl_->db) : "cannot open";
    return false;
  }
  // Lets a statement wait up to 5 seconds for a lock held by another connection before it fails as
  // busy.
  sqlite3_busy_timeout(impl_->db, BUSY_TIMEOUT_MS);
  // An acknowledged event must survive a crash of the server: the sender removes it once it hears the answer.
  return impl_->Exec("PRAGMA journal_mode=WAL", &error) && impl_->Exec("PRAGMA synchronous=NORMAL", &error) &&
         impl_->Exec(SCHEMA_SQL, &error);
}

std::optional<PlayerRecord> SqliteServiceStore::RegisterPlayer(const std::string& deviceIdentifier,
                                                               const std::string& name, std::string& error) {
  std::lock_guard lock(impl_->mutex);
  // Every failure after BEGIN must leave through here, or the shared connection would stay inside
  // the transaction and the next BEGIN would fail. A message Exec already stored, as from COMMIT,
  // is kept.
  const auto fail = [&]() -> std::optional<PlayerRecord> {
    const std::string message = impl_->Fail(nullptr);
    if (error.empty()) error = message;
    return std::nullopt;
  };
  // IMMEDIATE takes the write lock up front, so waiting for another writer happens here and not
  // halfway through.
  if (!impl_->Exec("BEGIN IMMEDIATE", &error)) return std::nullopt;
  {
    // A known device only has its count raised, say from 1 to 2; its stored device_id and name
    // stay, and the new ones bound below are dropped.
    Statement insert(impl_->db,
                     "INSERT INTO players (device_identifier, device_id, name, registrations) VALUES (?, ?, ?, 1) "
                     "ON CONFLICT(device_identifier) DO UPDATE SET registrations = registrations + 1");
    if (!insert) return fail();
    insert.Text(1, deviceIdentifier);
    insert.Text(2, impl_->NewDeviceId());
    insert.Text(3, name);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) return fail();
  }
  PlayerRecord player;
  {
    // Reads the row back because, for a known device, the stored values differ from those just
    // bound.
    Statement select(impl_->db, "SELECT player_id, device_id, name FROM players WHERE device_identifier = ?");
    if (!select) return fail();
    select.Text(1, deviceIdentifier);
    if (sqlite3_step(select.get()) != SQLITE_ROW) return fail();
    player.playerId = sqlite3_column_int64(select.get(), 0);
    player.deviceId = select.ColumnText(1);
    player.name = select.ColumnText(2);
  }
  if (player.name.empty()) {
    // A player who gave no name is called after the id, known only now.
    player.name = "Player" + std::to_string(player.playerId);
    // Same transaction as the insert, so no other connection sees the row while its name is empty.
    // Player 7 becomes "Player7".
    Statement rename(impl_->db, "UPDATE players SET name = ? WHERE player_id = ?");
    if (!rename) return fail();
    rename.Text(1, player.name);
    sqlite3_bind_int64(rename.get(), 2, player.playerId);
    if (sqlite3_step(rename.get()) != SQLITE_DONE) return fail();
  }
  if (!impl_->Exec("COMMIT", &error)) return fail();
  return player;
}

// False also when the query itself fails.
bool SqliteServiceStore::HasPlayer(std::int64_t playerId) {
  std::lock_guard lock(impl_->mutex);
  Statement select(impl_->db, "SELECT 1 FROM players WHERE player_id = ?");
  if (!select) return false;
  sqlite3_bind_int64(select.get(), 1, playerId);
  return sqlite3_step(select.get()) == SQLITE_ROW;
}

bool SqliteServiceStore::StoreEvents(const std::vector<IntakeEvent>& events, std::string& error) {
  std::lock_guard lock(impl_->mutex);
  const auto fail = [&] {
    const std::string message = impl_->Fail(nullptr);
    if (error.empty()) error = message;
    return false;
  };
  if (!impl_->Exec("BEGIN IMMEDIATE", &error)) return false;
  std::int64_t duplicates = 0;
  {
    // The id is the event's identity: a batch sent again after a lost answer stores nothing twice.
    Statement insert(
        impl_->db,
        "INSERT INTO events (id, sink, payload, received_ms) VALUES (?, ?, ?, ?) ON CONFLICT(id) DO NOTHING");
    if (!insert) return fail();
    // One timestamp for the whole batch.
    const std::int64_t now = NowMs();
    for (const IntakeEvent& event : events) {
      insert.Text(1, event.id);
      insert.Text(2, event.sink);
      insert.Text(3, event.payload);
      sqlite3_bind_int64(insert.get(), 4, now);
      if (sqlite3_step(insert.get()) != SQLITE_DONE) return fail();
      // DO NOTHING changes no row, which marks a repeat, whether the id came from an earlier batch
      // or this one. Three events with one known id store two rows and count one duplicate.
      if (sqlite3_changes(impl_->db) == 0) ++duplicates;
      // A stepped statement must be reset before it accepts new bindings.
      sqlite3_reset(insert.get());
    }
  }
  // Counted inside the same transaction, so a rolled-back batch, which the sender may repeat,
  // leaves the counter untouched.
  if (duplicates > 0) {
    Statement count(impl_->db, "UPDATE counters SET value = value + ? WHERE name = 'duplicates'");
    if (!count) return fail();
    sqlite3_bind_int64(count.get(), 1, duplicates);
    if (sqlite3_step(count.get()) != SQLITE_DONE) return fail();
  }
  if (!impl_->Exec("COMMIT", &error)) return fail();
  return true;
}

// Pages through events by seq, excluding afterSeq itself: with seqs 1 to 5, afterSeq 2 and limit 2
// give 3 and 4, and passing 4 next gives 5. A failure yields the rows read so far, possibly none,
// without an error.
std::vector<StoredEvent> SqliteServiceStore::ReadEvents(const std::string& sink, std::int64_t afterSeq,
                                                        std::size_t limit) {
  std::lock_guard lock(impl_->mutex);
  std::vector<StoredEvent> events;
  Statement select(impl_->db,
                   "SELECT seq, id, sink, payload, received_ms FROM events WHERE seq > ? AND (? = '' OR sink = ?) "
                   "ORDER BY seq LIMIT ?");
  if (!select) return events;
  sqlite3_bind_int64(select.get(), 1, afterSeq);
  select.Text(2, sink);
  select.Text(3, sink);
  sqlite3_bind_int64(select.get(), 4, static_cast<sqlite3_int64>(limit));
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    events.push_back({sqlite3_column_int64(select.get(), 0), select.ColumnText(1), select.ColumnText(2),
                      select.ColumnText(3), sqlite3_column_int64(select.get(), 4)});
  }
  return events;
}

// One lock spans the four queries, so no other call on this store can change the figures between
// them.
ServiceCounts SqliteServiceStore::Counts() {
  std::lock_guard lock(impl_->mutex);
  ServiceCounts counts;
  counts.players = impl_->Single("SELECT COUNT(*) FROM players");
  // SUM over an empty table is NULL; COALESCE turns it into 0.
  counts.registrations = impl_->Single("SELECT COALESCE(SUM(registrations), 0) FROM players");
  counts.events = impl_->Single("SELECT COUNT(*) FROM events");
  counts.duplicates = impl_->Single("SELECT value FROM counters WHERE name = 'duplicates'");
  return counts;
}

}  // namespace game::service
