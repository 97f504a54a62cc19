/*
 * Keeps events in a SQLite table until their receiver has acknowledged them. Append checks an
 * event, then within one transaction deletes the oldest rows if the table is full and inserts the
 * new one; Peek reads from the oldest end without changing anything, and Remove deletes by id. One
 * mutex guards the database handle, the cached row count and the wait counters, so these calls
 * take turns. Open must come first: until then, and after Close, appends are refused and reads
 * come back empty. WaitForAppend sleeps on a condition variable that Append and Interrupt signal.
 */
#include "platform/system/event_outbox.h"

#include "platform/base/log.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <random>

namespace game {
namespace {

inline constexpr int BUSY_TIMEOUT_MS = 2000;
inline constexpr std::size_t MAX_SINK_LENGTH = 64;
// seq orders the events as they were appended, even across runs and a
// changed clock; AUTOINCREMENT never reuses the number of a removed event.
inline constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS outbox ("
    "seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, sink TEXT NOT NULL, "
    "payload TEXT NOT NULL, created_ms INTEGER NOT NULL)";

bool ValidSink(std::string_view sink) {
  if (sink.empty() || sink.size() > MAX_SINK_LENGTH) return false;
  return std::all_of(sink.begin(), sink.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
  });
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A prepared statement finalised when it leaves scope.
class Statement {
 public:
  // A failed prepare leaves statement_ null, so callers test the object before using it;
  // finalising null does nothing.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return statement_; }
  explicit operator bool() const { return statement_ != nullptr; }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not live until the statement is
  // stepped.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The byte count is asked for after the text, so it measures the same UTF-8 form; a NULL column
  // reads as an empty string.
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

}  // namespace

// The methods expect the caller to hold the mutex. The destructor takes no lock, so no other
// thread may still be using the outbox by then.
struct EventOutbox::Impl {
  mutable std::mutex mutex;
  mutable std::condition_variable appended;
  std::uint64_t appendCount = 0;
  // A counter rather than a flag: each waiter compares it with the value it saw on entry, so
  // nobody has to clear it.
  std::uint64_t interrupts = 0;
  sqlite3* db = nullptr;
  bool inMemory = false;
  std::size_t capacity = DEFAULT_CAPACITY;
  // Mirrors the number of rows, which spares a COUNT query on each append.
  std::size_t count = 0;
  std::size_t dropped = 0;
  bool warnedFull = false;
  std::mt19937_64 idBits{std::random_device{}()};

  ~Impl() { CloseLocked(); }

  void CloseLocked() {
    // Also needed after a failed open, since SQLite usually hands out a handle even then.
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    inMemory = false;
    count = 0;
  }

  bool Exec(const char* sql, std::string* failure = nullptr) const {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && failure) *failure = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
  }

  // Opens FILE and makes the table; on failure DB is closed and FAILURE says why.
  bool OpenFile(const std::string& file, std::string& failure) {
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      failure = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      CloseLocked();
      return false;
    }
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    // WAL with NORMAL sync: a commit is in the WAL when the append returns, which a killed process cannot undo.
    const bool ok = (file == ":memory:" || Exec("PRAGMA journal_mode=WAL", &failure)) &&
                    Exec("PRAGMA synchronous=NORMAL", &failure) && Exec(SCHEMA_SQL, &failure) && LoadCount(failure);
    // Closing also resets the count, so a half-prepared database leaves no trace in the state.
    if (!ok) CloseLocked();
    return ok;
  }

  bool LoadCount(std::string& failure) {
    Statement select(db, "SELECT COUNT(*) FROM outbox");
    if (!select || sqlite3_step(select.get()) != SQLITE_ROW) {
      failure = sqlite3_errmsg(db);
      return false;
    }
    count = static_cast<std::size_t>(sqlite3_column_int64(select.get(), 0));
    return true;
  }

  std::string NewId() {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string id;
    for (int half = 0; half < 2; ++half) {
      std::uint64_t bits = idBits();
      // Takes four bits at a time, lowest first: bits ending in 0x2F start the half with "f2". Two
      // halves of 16 digits make the 32.
      for (int i = 0; i < 16; ++i, bits >>= 4) id += HEX[bits & 0xF];
    }
    return id;
  }

  // Drops the oldest events until ROOM more fit; inside the append's transaction.
  bool MakeRoom(std::size_t room) {
    if (count + room <= capacity) return true;
    // A file reopened with a smaller capacity is trimmed here, not in Open. With capacity 3, count
    // 5 and room 1, excess is 3: two events stay and the new one makes three.
    const std::size_t excess = count + room - capacity;
    Statement remove(db, "DELETE FROM outbox WHERE seq IN (SELECT seq FROM outbox ORDER BY seq LIMIT ?)");
    if (!remove) return false;
    sqlite3_bind_int64(remove.get(), 1, static_cast<sqlite3_int64>(excess));
    if (sqlite3_step(remove.get()) != SQLITE_DONE) return false;
    const auto gone = static_cast<std::size_t>(sqlite3_changes(db));
    count -= std::min(count, gone);
    dropped += gone;
    if (!warnedFull) {
      warnedFull = true;
      Log::Warning("Event outbox is full (" + std::to_string(capacity) +
                   " events not yet acknowledged): dropping the oldest to make room");
    }
    return true;
  }
};

EventOutbox::EventOutbox() : impl_(std::make_unique<Impl>()) {}

EventOutbox::~EventOutbox() = default;

bool EventOutbox::Open(const std::string& path, std::size_t capacity) {
  std::lock_guard lock(impl_->mutex);
  impl_->CloseLocked();
  // At least 1, so that making room for one event never asks for more rows than there are.
  impl_->capacity = std::max<std::size_t>(1, capacity);
  impl_->dropped = 0;
  impl_->warnedFull = false;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // The error code is not looked at: if the folder is missing, opening the file fails and reports
  // it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string failure;
  if (impl_->OpenFile(path, failure)) {
    impl_->inMemory = path == ":memory:";
    return true;
  }
  Log::Error("Event outbox " + path + " cannot be used (" + failure +
             "); events are kept in memory for this run and the file is left as it is");
  std::string memoryFailure;
  // Set only after OpenFile succeeds. If memory fails too, db stays null and IsOpen answers false.
  if (impl_->OpenFile(":memory:", memoryFailure)) impl_->inMemory = true;
  return false;
}

void EventOutbox::Close() {
  std::lock_guard lock(impl_->mutex);
  impl_->CloseLocked();
}

bool EventOutbox::IsOpen() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->db != nullptr;
}

bool EventOutbox::IsInMemory() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->inMemory;
}

std::string EventOutbox::Append(std::string_view sink, std::string_view payload) {
  if (!ValidSink(sink)) {
    Log::Error("Event outbox refused an event: sink \"" + std::string(sink.substr(0, MAX_SINK_LENGTH)) +
               "\" is not 1 to 64 of a-z, 0-9, _, - and .");
    return {};
  }
  if (payload.size() > MAX_PAYLOAD_BYTES) {
    Log::Error("Event outbox refused a " + std::string(sink) + " event of " + std::to_string(payload.size()) +
               " bytes (at most " + std::to_string(MAX_PAYLOAD_BYTES) + ")");
    return {};
  }
  // Parsed without exceptions and before the lock is taken, so a long payload does not hold up
  // other threads. The result serves only as a check; the text is stored as it was given.
  const nlohmann::json parsed = nlohmann::json::parse(payload, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    Log::Error("Event outbox refused a " + std::string(sink) + " event: its payload is not a JSON object");
    return {};
  }
  std::string id;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->db) {
      Log::Error("Event outbox is closed: a " + std::string(sink) + " event is not stored");
      return {};
    }
    std::string failure;
    // Takes the write lock at the start, so waiting for another connection happens before any row
    // is touched.
    if (!impl_->Exec("BEGIN IMMEDIATE", &failure)) {
      Log::Error("Event outbox cannot store a " + std::string(sink) + " event: " + failure);
      return {};
    }
    // Shares the insert's transaction: if the insert fails, the rollback brings the deleted events
    // back.
    bool ok = impl_->MakeRoom(1);
    Statement insert(impl_->db, "INSERT INTO outbox (id, sink, payload, created_ms) VALUES (?, ?, ?, ?)");
    ok = ok && static_cast<bool>(insert);
    if (ok) {
      id = impl_->NewId();
      BindText(insert.get(), 1, id);
      BindText(insert.get(), 2, sink);
      BindText(insert.get(), 3, payload);
      sqlite3_bind_int64(insert.get(), 4, NowMs());
      ok = sqlite3_step(insert.get()) == SQLITE_DONE;
    }
    if (!ok || !impl_->Exec("COMMIT", &failure)) {
      // Empty when a statement failed rather than Exec. The message must be read before ROLLBACK,
      // which would replace it.
      if (failure.empty()) failure = sqlite3_errmsg(impl_->db);
      impl_->Exec("ROLLBACK");
      // The rolled-back drops are back; count them again.
      std::string ignored;
      impl_->LoadCount(ignored);
      Log::Error("Event outbox cannot store a " + std::string(sink) + " event: " + failure);
      return {};
    }
    // Both counters move only after the commit, so a waiter never wakes for an event that was not
    // stored.
    ++impl_->count;
    ++impl_->appendCount;
  }
  impl_->appended.notify_all();
  return id;
}

std::vector<OutboxEvent> EventOutbox::Peek(std::size_t maxCount) const {
  std::vector<OutboxEvent> events;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db || maxCount == 0) return events;
  Statement select(impl_->db, "SELECT id, sink, payload, created_ms FROM outbox ORDER BY seq LIMIT ?");
  if (!select) return events;
  // The clamp keeps the value from turning negative in the cast, which SQLite would read as no
  // limit.
  sqlite3_bind_int64(select.get(), 1, static_cast<sqlite3_int64>(std::min<std::size_t>(maxCount, INT64_MAX)));
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    events.push_back({ColumnText(select.get(), 0), ColumnText(select.get(), 1), ColumnText(select.get(), 2),
                      sqlite3_column_int64(select.get(), 3)});
  }
  return events;
}

std::size_t EventOutbox::Remove(const std::vector<std::string>& ids) {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->db || ids.empty()) return 0;
  std::string failure;
  if (!impl_->Exec("BEGIN IMMEDIATE", &failure)) {
    Log::Error("Event outbox cannot remove acknowledged events: " + failure);
    return 0;
  }
  std::size_t removed = 0;
  bool ok = true;
  {
    Statement remove(impl_->db, "DELETE FROM outbox WHERE id = ?");
    ok = static_cast<bool>(remove);
    for (std::size_t i = 0; ok && i < ids.size(); ++i) {
      BindText(remove.get(), 1, ids[i]);
      ok = sqlite3_step(remove.get()) == SQLITE_DONE;
      // An unknown or repeated id deletes no row and adds 0: for ids a, a, x with only a stored,
      // the total is 1.
      removed += static_cast<std::size_t>(sqlite3_changes(impl_->db));
      // The statement must be reset before the next id can be bound to it.
      sqlite3_reset(remove.get());
    }
  }
  if (!ok || !impl_->Exec("COMMIT", &failure)) {
    if (failure.empty()) failure = sqlite3_errmsg(impl_->db);
    impl_->Exec("ROLLBACK");
    // Still there, so they are sent again; the server counts them once.
    Log::Error("Event outbox cannot remove acknowledged events: " + failure);
    return 0;
  }
  // Lowered only after the commit, so a failed removal leaves it right; the min keeps the unsigned
  // value from wrapping.
  impl_->count -= std::min(impl_->count, removed);
  return removed;
}

std::size_t EventOutbox::Count() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->count;
}

std::size_t EventOutbox::Dropped() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->dropped;
}

bool EventOutbox::WaitForAppend(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // Only changes after this point count. With 7 appends on entry, an eighth answers true, while a
  // timeout or an interrupt that leaves it at 7 answers false. The predicate also sends spurious
  // wakeups back to sleep.
  const std::uint64_t appends = impl_->appendCount;
  const std::uint64_t interrupts = impl_->interrupts;
  impl_->appended.wait_for(lock, timeout,
                           [&] { return impl_->appendCount != appends || impl_->interrupts != interrupts; });
  return impl_->appendCount != appends;
}

void EventOutbox::Interrupt() {
  {
    // Changed under the mutex, so a waiter cannot miss it between testing its predicate and
    // falling asleep.
    std::lock_guard lock(impl_->mutex);
    ++impl_->interrupts;
  }
  impl_->appended.notify_all();
}

EventOutbox& EventOutbox::BuiltIn() {
  // A local static is initialised once even when several threads make the first call together, so
  // there is one warning and one database.
  static EventOutbox* builtIn = [] {
    auto* outbox = new EventOutbox();  // NOLINT: never destroyed, as worker threads may still append at exit
    Log::Warning("Event outbox used before the app opened its file: events are kept in memory");
    outbox->Open(":memory:");
    return outbox;
  }();
  return *builtIn;
}

}  // namespace game
