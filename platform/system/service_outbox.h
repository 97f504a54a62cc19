#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace game {

/// One report of a local outside service: an analytics event, a user property, a user id, an attribution
/// event... SERVICE names the service ("analytics" or "attribution"), KIND what it is ("event",
/// "user_property", "user_id", "customer_user_id", "uninstall_token"), NAME the event or property, and
/// PAYLOAD a JSON object of the parameters in the order they were given.
struct ServiceReport {
  std::string service;
  std::string kind;
  std::string name;
  std::string payload;
};

/// Where the local analytics and attribution services hand their reports to be delivered. The one provided
/// with Services::Provide<ServiceOutbox> is used; while none is, reports are kept in memory (the newest
/// MAX_KEPT) so that nothing reported in the run is lost before one is. Any thread may call it.
class ServiceOutbox {
 public:
  virtual ~ServiceOutbox() = default;
  virtual void Enqueue(ServiceReport report) = 0;

  static constexpr std::size_t MAX_KEPT = 1000;
  /// Hands REPORT to the provided outbox, or keeps it locally.
  static void Send(ServiceReport report);
  /// The reports kept while no outbox was provided, oldest first.
  static std::vector<ServiceReport> KeptLocally();
  static void ClearKeptLocally();
};

}  // namespace game
