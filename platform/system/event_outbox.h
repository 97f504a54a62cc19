#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One stored event, as the sender takes it.
struct OutboxEvent {
  /// Unique for the installation (32 lower-case hex digits); the server counts an id once.
  std::string id;
  /// Which service the event is for ("analytics", "attribution"...).
  std::string sink;
  /// A JSON object's text.
  std::string payload;
  /// Milliseconds since 1970-01-01 when it was appended.
  std::int64_t createdMs = 0;
};

/// The events the game has reported and the server has not yet acknowledged,
/// kept in a SQLite file of their own (beside the settings store, whose file
/// holds nothing but its own table). Every append is committed before it
/// returns, and an event leaves only through Remove, which the sender calls
/// once the server has acknowledged it; so a kill at any moment loses nothing,
/// and a batch sent again after a kill is counted once by the server, by id.
/// The outbox is bounded: appending past the capacity drops the oldest events
/// first, with one warning line per run. Safe to use from any thread (the
/// main thread and the ad SDK's threads append, the sender takes and removes).
class EventOutbox {
 public:
  static constexpr std::size_t DEFAULT_CAPACITY = 20000;
  /// Longest payload text accepted, in bytes.
  static constexpr std::size_t MAX_PAYLOAD_BYTES = std::size_t{64} * 1024;

  EventOutbox();
  ~EventOutbox();
  EventOutbox(const EventOutbox&) = delete;
  EventOutbox& operator=(const EventOutbox&) = delete;

  /// Opens the outbox file at PATH (creating it and its folder), holding at
  /// most CAPACITY events (at least 1). When the file cannot be used (locked,
  /// damaged, read-only) it is left as it is, one error line says so, the
  /// outbox runs in memory for the run and the call answers false.
  bool Open(const std::string& path, std::size_t capacity = DEFAULT_CAPACITY);
  void Close();
  bool IsOpen() const;
  bool IsInMemory() const;

  /// Stores an event for SINK (1 to 64 of a-z, 0-9, "_", "-", ".") with
  /// PAYLOAD, which must be a JSON object's text of at most
  /// MAX_PAYLOAD_BYTES. Answers the new event's id, or "" when it was refused
  /// or could not be stored (one error line).
  std::string Append(std::string_view sink, std::string_view payload);
  /// Up to MAXCOUNT events, oldest first; they stay until removed.
  std::vector<OutboxEvent> Peek(std::size_t maxCount) const;
  /// Removes the events with these IDS (unknown ones are ignored) in one
  /// commit; answers how many went.
  std::size_t Remove(const std::vector<std::string>& ids);
  /// Events held now.
  std::size_t Count() const;
  /// Events dropped for room since Open.
  std::size_t Dropped() const;
  /// Blocks until an event is appended after the call or TIMEOUT passes, or
  /// Interrupt is called; answers whether an event was appended.
  bool WaitForAppend(std::chrono::milliseconds timeout) const;
  /// Wakes every WaitForAppend at once (a sender stopping).
  void Interrupt();

  /// What Services::Current<EventOutbox>() answers until the app provides
  /// its opened outbox: one in memory (with a warning on first use), so that
  /// events reported early are still sent in this run. Never destroyed.
  static EventOutbox& BuiltIn();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game
