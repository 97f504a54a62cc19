// The browser build's HTTP client: the page's own fetch, through Emscripten's fetch API.
// The browser makes the connection, follows redirects, verifies TLS and keeps to the page's
// origin rules; what the client adds is what the curl client promises the game: a time-out
// on every request, refused methods and headers refused the same way, a body limit, and
// every answer handed over on the main-thread queue, so callers see no difference.
#ifdef __EMSCRIPTEN__

#include "platform/base/main_thread_queue.h"
#include "platform/system/detail/http_checks.h"
#include "platform/system/http_client.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace game {
namespace {

// How often a blocking request looks at its cancel flag while it waits.
inline constexpr std::chrono::milliseconds CANCEL_POLL{5};

struct Request {
  std::string method;
  std::string url;
  std::string body;
  HttpFields headers;
  std::size_t maxBodyBytes = HttpClient::MAX_BODY_BYTES;
  unsigned long timeoutMs = 0;
  // The name/value array fetch reads the headers from, ending with a null pointer; it points
  // into HEADERS, which outlives the transfer.
  std::vector<const char*> headerArray;
  // Called once on the main thread with the outcome.
  std::function<void(HttpResponse)> done;
};

// Checks REQUEST as the curl client does; the error when it cannot be sent, else "".
std::string Refusal(const Request& request) {
  if (!detail::KnownMethod(request.method)) return "unsupported HTTP method '" + request.method + "'";
  for (const auto& header : request.headers) {
    if (!detail::ValidHeader(header)) return "invalid request header '" + header.first + "'";
  }
  return {};
}

HttpFields ResponseHeaders(emscripten_fetch_t* fetch) {
  HttpFields headers;
  const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return headers;
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  text.resize(length);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      headers.emplace_back(std::string(detail::Trim(line.substr(0, colon))),
                           std::string(detail::Trim(line.substr(colon + 1))));
    }
    start = end + 1;
  }
  return headers;
}

// The outcome of a finished fetch. The browser reports a failed connection, a refused
// origin and a time-out alike as status 0; a 2xx status seen by the error handler is a
// transfer cut short after its headers.
HttpResponse Outcome(emscripten_fetch_t* fetch, const Request& request, bool succeeded) {
  HttpResponse response;
  const int status = fetch->status;
  const bool answered = succeeded || (status != 0 && (status < 200 || status >= 300));
  if (!answered) {
    response.error = status == 0 ? "the request failed or timed out (the browser gives no reason)"
                                 : "the transfer was cut short";
    return response;
  }
  if (fetch->numBytes > request.maxBodyBytes) {
    response.error = "response body larger than " + std::to_string(request.maxBodyBytes) + " bytes";
    return response;
  }
  response.status = status;
  if (fetch->data && fetch->numBytes > 0) response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
  response.headers = ResponseHeaders(fetch);
  return response;
}

void Finished(emscripten_fetch_t* fetch, bool succeeded) {
  auto* request = static_cast<Request*>(fetch->userData);
  HttpResponse response = Outcome(fetch, *request, succeeded);
  emscripten_fetch_close(fetch);
  request->done(std::move(response));
  delete request;
}

void OnSuccess(emscripten_fetch_t* fetch) { Finished(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finished(fetch, false); }

// Main thread only: fetch answers on the thread that started it, and only the main thread
// goes back to the page's event loop between frames.
void Start(Request* request) {
  if (std::string refusal = Refusal(*request); !refusal.empty()) {
    HttpResponse response;
    response.error = std::move(refusal);
    request->done(std::move(response));
    delete request;
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, request->method.c_str(), sizeof attr.requestMethod - 1);
  // REPLACE: straight to the network, never to or from the fetch API's own IndexedDB cache.
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = request->timeoutMs;
  attr.userData = request;
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  for (const auto& [name, value] : request->headers) {
    request->headerArray.push_back(name.c_str());
    request->headerArray.push_back(value.c_str());
  }
  request->headerArray.push_back(nullptr);
  attr.requestHeaders = request->headerArray.data();
  if (request->method != "GET") {
    attr.requestData = request->body.data();
    attr.requestDataSize = request->body.size();
  }
  emscripten_fetch(&attr, request->url.c_str());
}

void StartOnMainThread(void* request) { Start(static_cast<Request*>(request)); }

// Starts REQUEST from any thread.
void Launch(Request* request) {
  if (emscripten_is_main_runtime_thread()) {
    Start(request);
  } else {
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, StartOnMainThread, request);
  }
}

std::unique_ptr<Request> MakeRequest(HttpRequest request, std::chrono::milliseconds timeout) {
  auto pending = std::make_unique<Request>();
  pending->method = std::move(request.method);
  pending->url = std::move(request.url);
  pending->headers = std::move(request.headers);
  pending->body = std::move(request.body);
  pending->maxBodyBytes = std::min(request.maxBodyBytes, HttpClient::MAX_BODY_BYTES);
  // Zero would mean no limit to the browser; every request has one.
  pending->timeoutMs = static_cast<unsigned long>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
  return pending;
}

}  // namespace

struct HttpClient::Impl {
  MainThreadQueue& queue;
  // Shared with every request in flight; cleared by the destructor so that an answer that
  // arrives later is dropped instead of reaching a callback of a client that is gone.
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  std::chrono::milliseconds timeout = DEFAULT_TIMEOUT;
  std::chrono::milliseconds connectTimeout = DEFAULT_CONNECT_TIMEOUT;

  explicit Impl(MainThreadQueue& q) : queue(q) {}
  ~Impl() { alive->store(false); }
};

HttpClient::HttpClient(MainThreadQueue& queue) : impl_(std::make_unique<Impl>(queue)) {}

HttpClient::~HttpClient() = default;

void HttpClient::SetTimeout(std::chrono::milliseconds timeout) { impl_->timeout = timeout; }

// The browser has no separate limit on making a connection; the whole-request one covers it.
void HttpClient::SetConnectTimeout(std::chrono::milliseconds timeout) { impl_->connectTimeout = timeout; }

void HttpClient::Send(HttpRequest request, Callback callback) {
  std::unique_ptr<Request> pending = MakeRequest(std::move(request), impl_->timeout);
  // The answer goes through the queue like the curl client's, so it reaches the game at the
  // frame's queue step and never in the middle of a frame.
  pending->done = [queue = &impl_->queue, alive = impl_->alive, callback = std::move(callback)](HttpResponse response) {
    if (!callback || !alive->load()) return;
    queue->Post([alive, callback, response = std::move(response)] {
      if (alive->load()) callback(response);
    });
  };
  Launch(pending.release());
}

void HttpClient::Get(const std::string& url, const HttpFields& headers, Callback callback) {
  Send({"GET", url, headers, {}, MAX_BODY_BYTES}, std::move(callback));
}

void HttpClient::Post(const std::string& url, const HttpFields& headers, std::string body, Callback callback) {
  Send({"POST", url, headers, std::move(body), MAX_BODY_BYTES}, std::move(callback));
}

HttpResponse HttpClient::SendBlocking(const HttpRequest& request, std::chrono::milliseconds timeout,
                                      std::chrono::milliseconds /*connectTimeout*/, const std::atomic<bool>* cancel) {
  if (emscripten_is_main_runtime_thread()) {
    HttpResponse refused;
    refused.error = "a blocking request cannot be made on the page's main thread";
    return refused;
  }
  // The transfer runs on the main thread; this worker waits for it, its time-out and its
  // cancel flag. An answer that comes after the wait gave up lands in the shared state.
  struct Shared {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    HttpResponse response;
  };
  auto shared = std::make_shared<Shared>();
  std::unique_ptr<Request> pending = MakeRequest(request, timeout);
  pending->done = [shared](HttpResponse response) {
    const std::lock_guard lock(shared->mutex);
    shared->response = std::move(response);
    shared->done = true;
    shared->ready.notify_all();
  };
  Launch(pending.release());
  // A little past the transfer's own time-out, which normally ends it first with its own error.
  const auto deadline = std::chrono::steady_clock::now() + timeout + std::chrono::seconds(1);
  std::unique_lock lock(shared->mutex);
  while (!shared->done) {
    if (cancel && cancel->load()) {
      HttpResponse cancelled;
      cancelled.error = "the request was cancelled";
      return cancelled;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      HttpResponse late;
      late.error = "no answer within " + std::to_string(timeout.count()) + " ms";
      return late;
    }
    shared->ready.wait_for(lock, CANCEL_POLL);
  }
  return std::move(shared->response);
}

}  // namespace game

#endif  // __EMSCRIPTEN__
