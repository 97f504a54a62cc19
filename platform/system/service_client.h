#pragma once

#include "platform/system/http_client.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace game {

class MainThreadQueue;

/// Where the game's online services live and how long a request may take:
/// the settings of data/services.json. One server answers every service
/// path (the makers' REST paths, the remote configuration, the event intake
/// and the probe page); with no address the game is offline.
struct ServiceSettings {
  /// Paths of our service server below the address.
  static constexpr const char* EVENTS_PATH = "/v1/events";
  static constexpr const char* REMOTE_CONFIG_PATH = "/v1/remote-config";
  static constexpr const char* PROBE_PATH = "/probe";
  /// The largest answer a service sends is a few kilobytes; anything past
  /// this is a fault, refused before it fills memory.
  static constexpr std::size_t MAX_ANSWER_BYTES = std::size_t{1} << 20;

  /// "https://host[:port][/prefix]" without a trailing "/"; empty: offline.
  std::string serverAddress;
  /// The connectivity probe's page; empty: the server's PROBE_PATH, or none offline.
  std::string probeAddress;
  /// Whole-request limit of every request, connection included.
  std::chrono::milliseconds requestTimeout{10000};
  /// Limit on making the connection (TCP and TLS).
  std::chrono::milliseconds connectTimeout{5000};

  /// Reads the settings file at PATH whole (absent addresses mean offline);
  /// false with ERROR naming the file and field, OUT untouched.
  static bool Load(const std::string& path, ServiceSettings& out, std::string& error);
  /// Checks a service address: https to any host, plain http only to this
  /// machine (127.0.0.1, localhost, [::1]), since answers that steer ads and
  /// carry the player's id must not travel unprotected; no user, query or
  /// fragment. Answers the address without a trailing "/" in NORMALISED.
  static bool CheckAddress(std::string_view address, std::string& normalised, std::string& error);
  /// The probe's page: probeAddress, else the server's probe path, else "".
  std::string ProbeUrl() const;
};

/// Requests to the game's service server. Every request runs off the main
/// thread with the settings' time-outs, and its outcome comes back on the
/// MainThreadQueue, which the frame loop drains once per frame, so no frame
/// ever waits on the network. Offline (no address), every request fails at
/// once without touching the network: status 0 and OFFLINE_ERROR, delivered
/// through the queue like any answer. Create, use and destroy on the main
/// thread; no callback runs after destruction.
class ServiceClient {
 public:
  static constexpr const char* OFFLINE_ERROR = "offline: no service address is set";

  /// QUEUE must outlive the client. SETTINGS' addresses must have passed CheckAddress.
  ServiceClient(MainThreadQueue& queue, ServiceSettings settings);
  ~ServiceClient();
  ServiceClient(const ServiceClient&) = delete;
  ServiceClient& operator=(const ServiceClient&) = delete;

  bool IsOnline() const { return http_ != nullptr; }
  const ServiceSettings& settings() const { return settings_; }
  /// The address of PATH (starting with "/") with QUERY form-encoded after a
  /// "?" when it is not empty; "" offline.
  std::string Url(std::string_view path, const HttpFields& query = {}) const;
  /// Sends METHOD ("GET", "POST", "PUT", "DELETE") to PATH with QUERY, HEADERS and BODY.
  void Send(std::string method, std::string_view path, const HttpFields& query, HttpFields headers, std::string body,
            HttpClient::Callback callback);

 private:
  MainThreadQueue& queue_;
  ServiceSettings settings_;
  std::unique_ptr<HttpClient> http_;
  // Shared with queued offline failures, which find it false once the client is gone.
  std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace game
