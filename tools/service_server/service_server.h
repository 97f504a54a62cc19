#pragma once

#include "tools/service_server/service_store.h"

#include <cstddef>
#include <memory>
#include <string>

namespace game::service {

/// How the server is reached and what it serves.
struct ServiceServerOptions {
  /// The address to listen on; loopback unless told otherwise.
  std::string host = "127.0.0.1";
  /// 0: a free port of the system's choice (see ServiceServer::port).
  int port = 0;
  /// The audience pacing data an operator edits, read again at every request:
  /// {"interstitials": [...], "players": {"<playerId>": {"interstitials": [...]}}}.
  std::string audienceFile;
  /// The remote configuration: a JSON object of key to value with the "ads_config" record.
  std::string remoteConfigFile;
  /// Request bodies above this are refused with 413.
  std::size_t maxBodyBytes = std::size_t{1} << 20;
  /// Most events in one intake batch.
  std::size_t maxBatchEvents = 1000;
};

/// The game's service server: the makers' registration and audience
/// endpoints, the remote configuration, the analytics and attribution event
/// intake (idempotent by event id) with its read endpoint, and the probe page.
/// Every bad request gets a 4xx with {"error": reason}. All it keeps lives in
/// the store, so servers sharing one store answer alike.
class ServiceServer {
 public:
  /// STORE must outlive the server.
  ServiceServer(ServiceStore& store, ServiceServerOptions options);
  ~ServiceServer();
  ServiceServer(const ServiceServer&) = delete;
  ServiceServer& operator=(const ServiceServer&) = delete;

  /// Binds the address; false with ERROR when it cannot.
  bool Bind(std::string& error);
  /// The bound port.
  int port() const;
  /// Serves until Stop; call after Bind, from the thread that is to serve.
  void Run();
  /// Ends Run; safe from any thread, also before Run starts.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game::service
