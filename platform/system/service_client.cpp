/*
 * Reads and checks the addresses of the online services, then builds and sends requests to them.
 * Load runs each address that is set through CheckAddress, and ServiceClient takes the resulting
 * settings: a server address makes its constructor create the HttpClient, and without one the
 * client stays offline for life. Url and Send both branch on that, and an offline Send still
 * answers through the main-thread queue.
 */
#include "platform/system/service_client.h"

#include "platform/base/data_reader.h"
#include "platform/base/log.h"
#include "platform/base/main_thread_queue.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cmath>
#include <utility>

namespace game {
namespace {

inline constexpr double MAX_TIMEOUT_SECONDS = 600.0;

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Taken as unsigned char because std::tolower is undefined for the negative values a signed char
  // gives non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Only names that cannot resolve off this machine: a host merely starting
// with "127." ("127.0.0.1.example.com") is anybody's.
bool IsLoopbackHost(std::string_view host) {
  const std::string lower = Lower(host);
  if (lower == "localhost" || lower == "[::1]") return true;
  in_addr address{};
  return inet_pton(AF_INET, lower.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// Rounds to the nearest millisecond: 0.0126 s becomes 13 ms, not 12.
std::chrono::milliseconds Milliseconds(double seconds) {
  return std::chrono::milliseconds(std::llround(seconds * 1000.0));
}

}  // namespace

bool ServiceSettings::CheckAddress(std::string_view address, std::string& normalised, std::string& error) {
  const std::string shown = "\"" + std::string(address) + "\"";
  const std::size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string_view::npos) {
    error = "service address " + shown + " has no http:// or https:// scheme";
    return false;
  }
  const std::string scheme = Lower(address.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") {
    error = "service address " + shown + " must use http or https";
    return false;
  }
  const std::string_view rest = address.substr(schemeEnd + 3);
  if (rest.find_first_of("?#@ \t\r\n") != std::string_view::npos) {
    error = "service address " + shown + " may hold no user, query, fragment or spaces";
    return false;
  }
  const std::string_view authority = rest.substr(0, rest.find('/'));
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    // An IPv6 host has colons of its own, so it is cut after the bracket, not at a port's colon.
    // With no "]", npos + 1 wraps to 0 and the empty host is refused below.
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host.empty()) {
    error = "service address " + shown + " names no host";
    return false;
  }
  if (scheme == "http" && !IsLoopbackHost(host)) {
    error = "service address " + shown + " must use https: plain http is allowed only to this machine";
    return false;
  }
  normalised = std::string(address);
  while (normalised.size() > schemeEnd + 3 && normalised.back() == '/') normalised.pop_back();
  return true;
}

bool ServiceSettings::Load(const std::string& path, ServiceSettings& out, std::string& error) {
  ServiceSettings read;
  double requestSeconds = 10.0;
  double connectSeconds = 5.0;
  const bool ok = DataReader::ReadFile(
      path,
      [&](DataRecord& root) {
        root.Read("serverAddress", read.serverAddress, Presence::Optional);
        root.Read("probeAddress", read.probeAddress, Presence::Optional);
        root.Read("requestTimeoutSeconds", requestSeconds, NumberLimits::Above(0.0, MAX_TIMEOUT_SECONDS));
        root.Read("connectTimeoutSeconds", connectSeconds, NumberLimits::Above(0.0, MAX_TIMEOUT_SECONDS));
        std::string problem;
        // An empty address means offline and skips the check, which would refuse it for lacking a
        // scheme.
        if (!read.serverAddress.empty() && !CheckAddress(read.serverAddress, read.serverAddress, problem)) {
          root.Fail("serverAddress", problem);
        }
        if (!read.probeAddress.empty() && !CheckAddress(read.probeAddress, read.probeAddress, problem)) {
          root.Fail("probeAddress", problem);
        }
      },
      error);
  if (!ok) return false;
  read.requestTimeout = Milliseconds(requestSeconds);
  read.connectTimeout = Milliseconds(connectSeconds);
  out = std::move(read);
  return true;
}

std::string ServiceSettings::ProbeUrl() const {
  if (!probeAddress.empty()) return probeAddress;
  if (!serverAddress.empty()) return serverAddress + PROBE_PATH;
  return {};
}

ServiceClient::ServiceClient(MainThreadQueue& queue, ServiceSettings settings)
    : queue_(queue), settings_(std::move(settings)), alive_(std::make_shared<std::atomic<bool>>(true)) {
  if (settings_.serverAddress.empty()) {
    Log::Info("no service address is set: the online services are off for this run");
    return;
  }
  http_ = std::make_unique<HttpClient>(queue_);
  http_->SetTimeout(settings_.requestTimeout);
  http_->SetConnectTimeout(settings_.connectTimeout);
}

// Queued offline failures hold their own reference to the flag, so they can still read it after
// the client is gone.
ServiceClient::~ServiceClient() { alive_->store(false); }

std::string ServiceClient::Url(std::string_view path, const HttpFields& query) const {
  if (!IsOnline()) return {};
  std::string url = settings_.serverAddress + std::string(path);
  if (!query.empty()) url += "?" + HttpClient::BuildQuery(query);
  return url;
}

void ServiceClient::Send(std::string method, std::string_view path, const HttpFields& query, HttpFields headers,
                         std::string body, HttpClient::Callback callback) {
  if (!IsOnline()) {
    if (!callback) return;
    // Posted, not called here, so the callback never runs inside the caller's own Send.
    queue_.Post([alive = alive_, callback = std::move(callback)] {
      if (!alive->load()) return;
      HttpResponse offline;
      offline.error = OFFLINE_ERROR;
      callback(offline);
    });
    return;
  }
  http_->Send(
      {std::move(method), Url(path, query), std::move(headers), std::move(body), ServiceSettings::MAX_ANSWER_BYTES},
      std::move(callback));
}

}  // namespace game
