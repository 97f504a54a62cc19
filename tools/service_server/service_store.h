#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game::service {

/// A registered player as the makers' registration answers it.
struct PlayerRecord {
  std::int64_t playerId = -1;
  std::string deviceId;
  std::string name;
};

/// One event of an intake batch, already checked.
struct IntakeEvent {
  std::string id;
  std::string sink;
  /// A JSON object's text.
  std::string payload;
};

/// One stored event, as the read endpoint answers it.
struct StoredEvent {
  std::int64_t seq = 0;
  std::string id;
  std::string sink;
  std::string payload;
  std::int64_t receivedMs = 0;
};

struct ServiceCounts {
  std::int64_t players = 0;
  /// Registration requests answered, a device's repeats included.
  std::int64_t registrations = 0;
  std::int64_t events = 0;
  /// Events received again under an id already stored, and so not stored again.
  std::int64_t duplicates = 0;
};

/// Everything the service server keeps. The server holds no state of its own
/// beside it, so several servers over one shared database serve as one; every
/// operation must be safe to call from many request threads at once.
class ServiceStore {
 public:
  virtual ~ServiceStore() = default;

  /// The player of the device DEVICEIDENTIFIER, made on its first
  /// registration (named NAME, or "Player<id>" when NAME is empty); a device
  /// that registers again (a lost answer, a reinstall) gets the same player.
  /// Empty with ERROR when the store failed.
  virtual std::optional<PlayerRecord> RegisterPlayer(const std::string& deviceIdentifier, const std::string& name,
                                                     std::string& error) = 0;
  virtual bool HasPlayer(std::int64_t playerId) = 0;
  /// Stores every event whose id is not stored yet, all in one commit; false
  /// with ERROR when nothing could be stored.
  virtual bool StoreEvents(const std::vector<IntakeEvent>& events, std::string& error) = 0;
  /// Up to LIMIT stored events after AFTERSEQ in the order they arrived, of
  /// SINK only unless it is empty.
  virtual std::vector<StoredEvent> ReadEvents(const std::string& sink, std::int64_t afterSeq, std::size_t limit) = 0;
  virtual ServiceCounts Counts() = 0;
};

}  // namespace game::service
