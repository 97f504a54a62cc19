#pragma once

#include "tools/service_server/service_store.h"

#include <memory>
#include <string>

namespace game::service {

/// The embedded store: one SQLite file in WAL mode, one connection shared by
/// the request threads under a lock. Right for one machine; past one, the
/// same interface sits on a shared database (docs/architecture.md).
class SqliteServiceStore final : public ServiceStore {
 public:
  SqliteServiceStore();
  ~SqliteServiceStore() override;
  SqliteServiceStore(const SqliteServiceStore&) = delete;
  SqliteServiceStore& operator=(const SqliteServiceStore&) = delete;

  /// Opens (creating) the database at PATH; false with ERROR when it cannot be used.
  bool Open(const std::string& path, std::string& error);

  std::optional<PlayerRecord> RegisterPlayer(const std::string& deviceIdentifier, const std::string& name,
                                             std::string& error) override;
  bool HasPlayer(std::int64_t playerId) override;
  bool StoreEvents(const std::vector<IntakeEvent>& events, std::string& error) override;
  std::vector<StoredEvent> ReadEvents(const std::string& sink, std::int64_t afterSeq, std::size_t limit) override;
  ServiceCounts Counts() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game::service
