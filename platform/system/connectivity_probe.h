#pragma once

#include <functional>
#include <string>

namespace game {

class HttpClient;

/// Whether the device can reach the internet now, as one request answers it. Provided with
/// Services::Provide<ConnectivityProbe>; the game checks nothing while none is.
class ConnectivityProbe {
 public:
  virtual ~ConnectivityProbe() = default;
  /// DONE gets the answer on the main thread, later or before Check returns.
  virtual void Check(std::function<void(bool connected)> done) = 0;
};

/// Connected when an HTTP GET of one page succeeds (a 2xx answer); an empty address never is.
class HttpConnectivityProbe final : public ConnectivityProbe {
 public:
  /// CLIENT must outlive the probe; null answers false.
  HttpConnectivityProbe(HttpClient* client, std::string url) : client_(client), url_(std::move(url)) {}
  void Check(std::function<void(bool connected)> done) override;

 private:
  HttpClient* client_;
  std::string url_;
};

/// Always the same answer, at once: a device known to be offline, or a run that must not depend on the network.
class FixedConnectivityProbe final : public ConnectivityProbe {
 public:
  explicit FixedConnectivityProbe(bool connected) : connected_(connected) {}
  void Check(std::function<void(bool connected)> done) override { done(connected_); }

 private:
  bool connected_;
};

}  // namespace game
