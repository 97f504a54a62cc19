#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

class MainThreadQueue;

/// Name and value pairs, in order: request headers, response headers, query fields.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

/// The outcome of one request. A transport failure (no connection, TLS
/// refused, timeout) has status 0 and curl's message in error; a server
/// answer of any status has an empty error.
struct HttpResponse {
  int status = 0;
  std::string body;
  /// As the server sent them (names unchanged), of the final answer after redirects.
  HttpFields headers;
  std::string error;

  /// The value of the first header called NAME, compared without regard to
  /// case; "" when there is none.
  std::string Header(std::string_view name) const;
  /// A 2xx answer.
  bool Succeeded() const { return error.empty() && status >= 200 && status < 300; }
};

/// One request. METHOD is "GET", "POST", "PUT" or "DELETE"; BODY is sent as
/// given for every method but GET (set Content-Type in HEADERS).
struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpFields headers;
  std::string body;
  /// An answer body larger than this ends as a transport error; at most MAX_BODY_BYTES.
  std::size_t maxBodyBytes = SIZE_MAX;
};

/// HTTP and HTTPS requests on libcurl, run by one worker thread owned by the
/// client (in the browser build, on the page's fetch, which the page runs). Get and Post return at once; the callback
/// runs later on the thread that runs the MainThreadQueue (the main thread). TLS peers and host names are always
/// verified. Create, configure and destroy on the main thread.
class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  inline static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT{15000};
  inline static constexpr std::chrono::milliseconds DEFAULT_CONNECT_TIMEOUT{5000};
  /// Bodies larger than this end as a transport error instead of filling memory.
  inline static constexpr std::size_t MAX_BODY_BYTES = std::size_t{16} * 1024 * 1024;

  /// QUEUE receives the completions and must outlive the client.
  explicit HttpClient(MainThreadQueue& queue);
  /// Stops the worker (woken at once, then joined) and abandons transfers in
  /// flight. Completions already posted to the queue but not yet run are
  /// dropped: each checks a shared flag that this clears before the queue can
  /// run it again, so no callback runs after destruction.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Whole-request limit, for requests started after the call.
  void SetTimeout(std::chrono::milliseconds timeout);
  /// Limit on making the connection (TCP and TLS), for requests started after the call.
  void SetConnectTimeout(std::chrono::milliseconds timeout);

  /// Starts REQUEST; the callback receives its outcome on the queue's thread.
  void Send(HttpRequest request, Callback callback);
  void Get(const std::string& url, const HttpFields& headers, Callback callback);
  /// BODY is sent as given; set Content-Type in HEADERS.
  void Post(const std::string& url, const HttpFields& headers, std::string body, Callback callback);

  /// Runs REQUEST on the calling thread and answers when it has ended, with
  /// the same verification, limits and outcome as Send. For worker threads
  /// that wait on purpose (a sender draining a queue); never on the main thread.
  /// Setting *CANCEL (when given) from another thread ends the transfer
  /// within a few milliseconds as a transport error.
  static HttpResponse SendBlocking(const HttpRequest& request, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT,
                                   std::chrono::milliseconds connectTimeout = DEFAULT_CONNECT_TIMEOUT,
                                   const std::atomic<bool>* cancel = nullptr);

  /// "k1=v1&k2=v2" with keys and values percent-encoded as UTF-8: letters,
  /// digits and "-._~" kept, every other byte as %XX (upper-case hex). No "?".
  static std::string BuildQuery(const HttpFields& fields);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game
