/*
 * Answers whether the internet can be reached by sending one GET per check and turning the
 * response into a yes or no.
 */
#include "platform/system/connectivity_probe.h"

#include "platform/base/main_thread_queue.h"
#include "platform/system/http_client.h"

namespace game {

HttpConnectivityProbe::HttpConnectivityProbe(MainThreadQueue& queue, std::string url, std::chrono::milliseconds timeout)
    : queue_(queue), url_(std::move(url)) {
  if (url_.empty()) return;
  http_ = std::make_unique<HttpClient>(queue_);
  http_->SetTimeout(timeout);
  http_->SetConnectTimeout(timeout);
}

HttpConnectivityProbe::~HttpConnectivityProbe() = default;

void HttpConnectivityProbe::Check(std::function<void(bool connected)> done) {
  // http_ is null exactly when the address was empty, so nothing is ever sent in that case.
  if (!http_) {
    queue_.Post([done = std::move(done)] { done(false); });
    return;
  }
  http_->Get(url_, {}, [done = std::move(done)](const HttpResponse& response) { done(response.Succeeded()); });
}

}  // namespace game
