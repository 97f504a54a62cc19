#include "platform/system/connectivity_probe.h"

#include "platform/system/http_client.h"

namespace game {

void HttpConnectivityProbe::Check(std::function<void(bool connected)> done) {
  if (!client_ || url_.empty()) {
    done(false);
    return;
  }
  client_->Get(url_, {}, [done = std::move(done)](const HttpResponse& response) { done(response.Succeeded()); });
}

}  // namespace game
