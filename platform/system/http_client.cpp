#include "platform/system/http_client.h"

#include "platform/base/main_thread_queue.h"
#include "platform/system/detail/http_checks.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <signal.h>
#include <thread>
#include <unordered_map>

namespace game {

#ifdef __EMSCRIPTEN__
// The browser build's HTTP client: the page's own fetch, through Emscripten's fetch API.
// The browser makes the connection, follows redirects, verifies TLS and keeps to the page's
// origin rules; what the client adds is what the curl client promises the game: a time-out
// on every request, refused methods and headers refused the same way, a body limit, and
// every answer handed over on the main-thread queue, so callers see no difference.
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
    response.error =
        status == 0 ? "the request failed or timed out (the browser gives no reason)" : "the transfer was cut short";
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

#else
// Natively: libcurl's multi interface on one worker thread.
namespace {

using detail::KnownMethod;
using detail::Trim;
using detail::ValidHeader;

inline constexpr long MAX_REDIRECTS = 5;
inline constexpr int IDLE_POLL_MS = 1000;
inline constexpr const char* USER_AGENT = "physicsshooter-http/1";

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Request {
  std::string method = "GET";
  std::string url;
  std::string body;
  HttpFields headers;
  HttpClient::Callback callback;
  long timeoutMs = 0;
  long connectTimeoutMs = 0;
  std::size_t maxBodyBytes = HttpClient::MAX_BODY_BYTES;

  // Filled by the worker.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpResponse response;
  bool bodyTooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Request() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const std::size_t bytes = size * count;
  if (request->response.body.size() + bytes > request->maxBodyBytes) {
    request->bodyTooLarge = true;
    // Any count other than BYTES makes curl end the transfer with a write error.
    return 0;
  }
  request->response.body.append(data, bytes);
  return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  const std::size_t bytes = size * count;
  const std::string_view line(data, bytes);
  HttpFields& headers = request->response.headers;
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line: the headers so far belonged to a redirect or a 100 Continue.
    headers.clear();
  } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    // An obsolete folded continuation of the previous header's value.
    if (!headers.empty()) headers.back().second += " " + std::string(Trim(line));
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
  }
  return bytes;
}

// Makes REQUEST's transfer with every option the client insists on; false
// (with the response's error set) when it cannot be made.
bool Prepare(Request& request) {
  if (!KnownMethod(request.method)) {
    request.response.error = "unsupported HTTP method '" + request.method + "'";
    return false;
  }
  for (const auto& header : request.headers) {
    if (!ValidHeader(header)) {
      request.response.error = "invalid request header '" + header.first + "'";
      return false;
    }
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    request.response.error = "cannot create a transfer";
    return false;
  }
  request.easy = easy;
  for (const auto& [name, value] : request.headers) {
    // "Name;" is curl's way to send a header with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    request.headerList = curl_slist_append(request.headerList, line.c_str());
  }
  const bool sendsBody = request.method != "GET";
  // Without this curl holds back bodies over 1 KiB for a 100 Continue that
  // many servers never send, costing a second per POST.
  if (sendsBody) request.headerList = curl_slist_append(request.headerList, "Expect:");

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, MAX_REDIRECTS);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  // No signals from a library running on a worker thread (the resolver is threaded).
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, USER_AGENT);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request.headerList);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request);
  if (sendsBody) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  return true;
}

// Fills REQUEST's response from the ended transfer's RESULT.
void Conclude(Request& request, CURLcode result) {
  HttpResponse& response = request.response;
  if (result == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return;
  }
  // A half-received answer is no answer.
  response.status = 0;
  response.body.clear();
  response.headers.clear();
  if (request.bodyTooLarge) {
    response.error = "response body larger than " + std::to_string(request.maxBodyBytes) + " bytes";
  } else {
    response.error = request.errorBuffer[0] != '\0' ? request.errorBuffer : curl_easy_strerror(result);
  }
}

}  // namespace

struct HttpClient::Impl {
  MainThreadQueue& queue;
  // Shared with every posted completion; cleared by the destructor so that a
  // completion still waiting in the queue finds it false and drops its callback.
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  std::chrono::milliseconds timeout = DEFAULT_TIMEOUT;
  std::chrono::milliseconds connectTimeout = DEFAULT_CONNECT_TIMEOUT;
  CURLM* multi = nullptr;

  std::mutex mutex;
  std::vector<std::unique_ptr<Request>> incoming;
  bool stopping = false;

  // Worker thread only.
  std::unordered_map<CURL*, std::unique_ptr<Request>> active;
  std::thread worker;

  explicit Impl(MainThreadQueue& q) : queue(q) {
    InitCurlOnce();
    multi = curl_multi_init();
    worker = std::thread([this] { Run(); });
  }

  ~Impl() {
    alive->store(false);
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    if (multi) curl_multi_wakeup(multi);
    worker.join();
    if (multi) curl_multi_cleanup(multi);
  }

  void Submit(std::unique_ptr<Request> request) {
    if (!multi) {
      request->response.error = "the HTTP client could not be initialised";
      Complete(*request);
      return;
    }
    request->timeoutMs = static_cast<long>(timeout.count());
    request->connectTimeoutMs = static_cast<long>(connectTimeout.count());
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(request));
    }
    curl_multi_wakeup(multi);
  }

  void Complete(Request& request) {
    if (!request.callback) return;
    queue.Post([alive = alive, callback = std::move(request.callback), response = std::move(request.response)] {
      if (alive->load()) callback(response);
    });
  }

  void Run() {
    // Writing to a socket the server has closed raises SIGPIPE in the writing
    // thread; blocked here, the write fails with EPIPE and curl reports it.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    if (!multi) return;

    for (;;) {
      std::vector<std::unique_ptr<Request>> fresh;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        fresh.swap(incoming);
      }
      for (auto& request : fresh) Start(std::move(request));
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
      }
      // Sleeps until a socket is ready, a timeout is due, or Submit/the destructor wakes it.
      if (curl_multi_poll(multi, nullptr, 0, IDLE_POLL_MS, nullptr) != CURLM_OK) {
        // Polling itself failed (out of memory); back off rather than spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    // Abandon what is in flight: no completion is posted for it.
    for (auto& [easy, request] : active) curl_multi_remove_handle(multi, easy);
    active.clear();
  }

  void Start(std::unique_ptr<Request> request) {
    if (!Prepare(*request)) {
      Complete(*request);
      return;
    }
    const CURLMcode added = curl_multi_add_handle(multi, request->easy);
    if (added != CURLM_OK) {
      request->response.error = curl_multi_strerror(added);
      Complete(*request);
      return;
    }
    CURL* easy = request->easy;
    active.emplace(easy, std::move(request));
  }

  void Finish(CURL* easy, CURLcode result) {
    curl_multi_remove_handle(multi, easy);
    const auto it = active.find(easy);
    if (it == active.end()) return;
    std::unique_ptr<Request> request = std::move(it->second);
    active.erase(it);
    Conclude(*request, result);
    Complete(*request);
  }
};

HttpClient::HttpClient(MainThreadQueue& queue) : impl_(std::make_unique<Impl>(queue)) {}

HttpClient::~HttpClient() = default;

void HttpClient::SetTimeout(std::chrono::milliseconds timeout) { impl_->timeout = timeout; }

void HttpClient::SetConnectTimeout(std::chrono::milliseconds timeout) { impl_->connectTimeout = timeout; }

void HttpClient::Send(HttpRequest request, Callback callback) {
  auto pending = std::make_unique<Request>();
  pending->method = std::move(request.method);
  pending->url = std::move(request.url);
  pending->headers = std::move(request.headers);
  pending->body = std::move(request.body);
  pending->maxBodyBytes = std::min(request.maxBodyBytes, MAX_BODY_BYTES);
  pending->callback = std::move(callback);
  impl_->Submit(std::move(pending));
}

void HttpClient::Get(const std::string& url, const HttpFields& headers, Callback callback) {
  Send({"GET", url, headers, {}, MAX_BODY_BYTES}, std::move(callback));
}

void HttpClient::Post(const std::string& url, const HttpFields& headers, std::string body, Callback callback) {
  Send({"POST", url, headers, std::move(body), MAX_BODY_BYTES}, std::move(callback));
}

HttpResponse HttpClient::SendBlocking(const HttpRequest& request, std::chrono::milliseconds timeout,
                                      std::chrono::milliseconds connectTimeout, const std::atomic<bool>* cancel) {
  InitCurlOnce();
  // SIGPIPE on a closed socket must not end the caller's process; curl's own
  // guard covers only its calls, so the thread blocks it for good.
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  Request pending;
  pending.method = request.method;
  pending.url = request.url;
  pending.headers = request.headers;
  pending.body = request.body;
  pending.maxBodyBytes = std::min(request.maxBodyBytes, MAX_BODY_BYTES);
  pending.timeoutMs = static_cast<long>(timeout.count());
  pending.connectTimeoutMs = static_cast<long>(connectTimeout.count());
  if (!Prepare(pending)) return pending.response;
  if (cancel) {
    // curl calls this several times a second even while nothing moves; non-zero aborts.
    curl_xferinfo_callback onProgress = [](void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
      return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
    };
    curl_easy_setopt(pending.easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(pending.easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    curl_easy_setopt(pending.easy, CURLOPT_NOPROGRESS, 0L);
  }
  Conclude(pending, curl_easy_perform(pending.easy));
  return std::move(pending.response);
}

#endif  // __EMSCRIPTEN__

std::string HttpResponse::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (detail::EqualsIgnoringCase(key, name)) return value;
  }
  return {};
}

std::string HttpClient::BuildQuery(const HttpFields& fields) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string query;
  const auto append = [&query](std::string_view text) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      // ASCII ranges rather than isalnum, whose answer for bytes >= 0x80 depends on the locale.
      const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                              c == '.' || c == '_' || c == '~';
      if (unreserved) {
        query += c;
      } else {
        query += '%';
        query += HEX[byte >> 4];
        query += HEX[byte & 0x0F];
      }
    }
  };
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& [key, value] = fields[i];
    if (i > 0) query += '&';
    append(key);
    query += '=';
    append(value);
  }
  return query;
}

}  // namespace game
