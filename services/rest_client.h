#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// The small client of the makers' server. Each request goes through the
/// app's service client, so it runs off the main thread, is ended by the
/// transport time-out, and completes on the main thread at the end of a
/// frame; offline it completes at once with status 0 and the reason.
class RestClient {
 public:
  /// The HTTP status (0 when the request failed in the network), the transport
  /// error text when it did (else empty), and the answer's body.
  using OnRequestFinished =
      std::function<void(std::int64_t statusCode, const std::string& message, const std::string& responseStr)>;
  /// Query parameters in order, form-encoded into the address.
  using QueryParams = std::vector<std::pair<std::string, std::string>>;

  static void SendGetRequest(const std::string& path, const QueryParams& queryParams,
                             OnRequestFinished onRequestFinished);
  /// POSTs the JSON text SJSON.
  static void SendPostRequest(const std::string& path, const std::string& sJson, OnRequestFinished onRequestFinished);
  /// The common form: the app's package identifier in header "pn" and "p" = "1" on
  /// every request, and "Content-Type: application/json" on a POST or PUT with a body.
  static void SendRequest(const std::string& method, const std::string& path, const QueryParams& queryParams,
                          const std::string& sJson, OnRequestFinished onRequestFinished);
};

}  // namespace game
