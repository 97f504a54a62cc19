#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace game {

class HttpClient;
class MainThreadQueue;

/// Whether the device can reach the internet now, as one request answers it. Provided with
/// Services::Provide<ConnectivityProbe>; the game checks nothing while none is.
class ConnectivityProbe {
 public:
  virtual ~ConnectivityProbe() = default;
  /// DONE gets the answer on the main thread, later or before Check returns.
  virtual void Check(std::function<void(bool connected)> done) = 0;
};

/// Connected when an HTTP GET of one page succeeds (a 2xx answer), within TIMEOUT; with no address it never
/// is, and the answer comes through the queue all the same. Create, use and destroy on the main thread.
class HttpConnectivityProbe final : public ConnectivityProbe {
 public:
  /// QUEUE receives the answers and must outlive the probe.
  HttpConnectivityProbe(MainThreadQueue& queue, std::string url, std::chrono::milliseconds timeout);
  ~HttpConnectivityProbe() override;
  HttpConnectivityProbe(const HttpConnectivityProbe&) = delete;
  HttpConnectivityProbe& operator=(const HttpConnectivityProbe&) = delete;
  void Check(std::function<void(bool connected)> done) override;

 private:
  MainThreadQueue& queue_;
  std::string url_;
  std::unique_ptr<HttpClient> http_;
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
