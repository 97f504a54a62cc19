/*
 * Runs the attribution interface on the local machine: events, the customer id and the uninstall
 * token go to the event outbox as JSON, and the listener gets a fixed organic-install result.
 * Start takes effect once, creating the device id and, if given a listener, the thread that calls
 * it. Two mutexes keep the plain state apart from the listener call, so a long callback does not
 * block DeviceId or started.
 */
#include "platform/system/attribution_service.h"

#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/system/device.h"
#include "platform/system/event_outbox.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

void Report(const char* kind, std::string_view name, const nlohmann::ordered_json& values) {
  const nlohmann::ordered_json payload = {{"kind", kind}, {"name", name}, {"values", values}};
  Services::Current<EventOutbox>().Append("attribution", payload.dump());
}

}  // namespace

// Text that does not parse gives an empty map, with no exception. For {"a":null,"b":1,"c":"x"} the
// result has "a" without a value, "b" as "1" and "c" as "x".
std::map<std::string, std::optional<std::string>> AttributionService::ParseCallbackData(std::string_view text) {
  std::map<std::string, std::optional<std::string>> out;
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) return out;
  for (const auto& [key, value] : document.items()) {
    if (value.is_null()) {
      out[key] = std::nullopt;
    } else {
      out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
  }
  return out;
}

LocalAttributionService::~LocalAttributionService() {
  // The thread is joinable only if Start was given a listener.
  if (listenerThread_.joinable()) listenerThread_.join();
}

void LocalAttributionService::SetIsDebug(bool debug) {
  const std::lock_guard lock(mutex_);
  debug_ = debug;
}

void LocalAttributionService::Start(const std::string& devKey, const std::string& appId,
                                    AttributionListener* listener) {
  {
    const std::lock_guard lock(mutex_);
    // Tested and set under one lock, so of several concurrent calls one goes on and the thread is
    // created at most once. A later call is ignored, its listener included.
    if (started_) return;
    started_ = true;
    // The id the service gives a device: stable for it, told apart from the device's own identifier.
    deviceId_ = "local-" + Device::DeviceUniqueIdentifier().substr(0, 16);
  }
  // Logs only the lengths, which keeps the key itself out of the log.
  Log::Info("attribution service started (key of " + std::to_string(devKey.size()) + " characters, app id of " +
            std::to_string(appId.size()) + " digits)");
  if (!listener) return;
  {
    const std::lock_guard lock(listenerMutex_);
    listener_ = listener;
  }
  listenerThread_ = std::thread([this] {
    // Held through the whole call: a RemoveListener that comes first prevents the call, and one
    // that comes later waits for it. The listener must therefore not call RemoveListener from
    // inside the callback, as the mutex is not recursive.
    const std::lock_guard lock(listenerMutex_);
    if (listener_)
      listener_->onConversionDataSuccess(R"({"af_status":"Organic","media_source":null,"campaign_id":null})");
  });
}

void LocalAttributionService::RemoveListener(AttributionListener* listener) {
  const std::lock_guard lock(listenerMutex_);
  // A pointer other than the registered one changes nothing.
  if (listener_ == listener) listener_ = nullptr;
}

void LocalAttributionService::SendEvent(std::string_view name, const std::map<std::string, std::string>& values) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values) payload[key] = value;
  Report("event", name, payload);
}

void LocalAttributionService::SetCustomerUserId(std::string_view id) {
  Report("customer_user_id", "customer_user_id", {{"value", id}});
}

void LocalAttributionService::SetUninstallToken(std::string_view token) {
  Report("uninstall_token", "uninstall_token", {{"value", token}});
}

std::string LocalAttributionService::DeviceId() {
  const std::lock_guard lock(mutex_);
  return deviceId_;
}

void LocalAttributionService::HandleLog(std::string_view tag, std::string_view text) {
  bool debug = false;
  {
    const std::lock_guard lock(mutex_);
    // Copied so that the lock is not held while the line is logged.
    debug = debug_;
  }
  // With debug output off the service keeps only the tag; the data may say who referred the install.
  Log::Info(debug ? "AppsFlyer " + std::string(tag) + ": " + std::string(text) : "AppsFlyer " + std::string(tag));
}

bool LocalAttributionService::started() const {
  const std::lock_guard lock(mutex_);
  return started_;
}

}  // namespace game
