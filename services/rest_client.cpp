/*
 * Sends requests to the server through the ServiceClient found in Services. The GET and POST
 * helpers both end in SendRequest, which adds the common headers and wraps the caller's callback.
 * Without a client it posts an offline answer to the engine's main-thread queue, and without an
 * engine it drops the request.
 */
#include "services/rest_client.h"

#include "platform/base/log.h"
#include "platform/base/main_thread_queue.h"
#include "platform/base/service_locator.h"
#include "platform/scene/engine.h"
#include "platform/system/device.h"
#include "platform/system/service_client.h"

namespace game {

void RestClient::SendGetRequest(const std::string& path, const QueryParams& queryParams,
                                OnRequestFinished onRequestFinished) {
  SendRequest("GET", path, queryParams, {}, std::move(onRequestFinished));
}

void RestClient::SendPostRequest(const std::string& path, const std::string& sJson,
                                 OnRequestFinished onRequestFinished) {
  SendRequest("POST", path, {}, sJson, std::move(onRequestFinished));
}

void RestClient::SendRequest(const std::string& method, const std::string& path, const QueryParams& queryParams,
                             const std::string& sJson, OnRequestFinished onRequestFinished) {
  HttpFields headers;
  if ((method == "POST" || method == "PUT") && !sJson.empty()) headers.emplace_back("Content-Type", "application/json");
  headers.emplace_back("pn", Device::PackageIdentifier());
  headers.emplace_back("p", "1");
  for (const auto& [name, value] : headers) Log::Info("Request Header " + value);
  // Adapts the transport's response to the three callback arguments; an empty callback is allowed
  // and the answer is then ignored.
  auto finished = [callback = std::move(onRequestFinished)](const HttpResponse& response) {
    if (callback) callback(response.status, response.error, response.body);
  };
  if (ServiceClient* client = Services::Find<ServiceClient>()) {
    client->Send(method, path, queryParams, std::move(headers), sJson, std::move(finished));
    return;
  }
  // No client was provided (a test, a tool): the request fails as it would offline, still never inside the call.
  Engine* engine = Engine::CurrentOrNull();
  // With no queue to deliver through, the callback is never run, so a caller in such a run must
  // not wait for it.
  if (!engine) {
    Log::Warning("RestClient: no service client and no frame loop; " + method + " " + path + " is dropped");
    return;
  }
  // Posting keeps the callback from running before SendRequest has returned to its caller.
  engine->mainThreadQueue().Post([finished = std::move(finished)] {
    HttpResponse offline;
    offline.error = ServiceClient::OFFLINE_ERROR;
    finished(offline);
  });
}

}  // namespace game
