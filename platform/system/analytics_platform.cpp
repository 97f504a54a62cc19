/*
 * Runs the analytics interface on the local machine: reports become JSON entries in the event
 * outbox, and dependency callbacks run on worker threads. Remote configuration moves in two steps,
 * from the source into fetched_ and, on Activate, into active_, which GetValue consults before the
 * defaults. One mutex guards this state and the handlers. Callbacks are invoked after it is
 * released, so they may call back into the platform.
 */
#include "platform/system/analytics_platform.h"

#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/system/event_outbox.h"
#include "platform/system/service_client.h"

#include <nlohmann/json.hpp>

#include <array>

namespace game {
namespace {

// Indexed by the enum's numeric value, so the order must match DependencyStatus; a new enumerator
// needs its name at the same position.
constexpr std::array<const char*, 8> STATUS_NAMES = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther"};

void Report(const char* kind, std::string_view name, const nlohmann::ordered_json& values) {
  // The ordered JSON type writes the keys in the order given here, where the plain one would sort
  // them.
  const nlohmann::ordered_json payload = {{"kind", kind}, {"name", name}, {"values", values}};
  Services::Current<EventOutbox>().Append("analytics", payload.dump());
}

// A fetched value in the text form every typed read starts from: texts as they are, the rest as JSON writes them.
std::string TextForm(const nlohmann::json& value) {
  // Calling dump() on a string would add quotes and escapes, so strings are taken directly; true
  // becomes "true" and 1.5 becomes "1.5".
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) { return STATUS_NAMES[static_cast<std::size_t>(status)]; }

void ServiceRemoteConfigSource::Fetch(std::function<void(bool ok, std::string body)> done) {
  ServiceClient* client = Services::Find<ServiceClient>();
  if (!client) {
    // Without a client the failure is reported at once, on the calling thread, before Fetch
    // returns.
    done(false, {});
    return;
  }
  client->Send("GET", ServiceSettings::REMOTE_CONFIG_PATH, {}, {{"Accept", "application/json"}}, {},
               [done = std::move(done)](const HttpResponse& response) { done(response.Succeeded(), response.body); });
}

LocalAnalyticsPlatform::LocalAnalyticsPlatform(RemoteConfigSource* source, DependencyStatus status)
    : source_(source), status_(status) {}

LocalAnalyticsPlatform::~LocalAnalyticsPlatform() {
  // A worker may start another (a fix after a failed check): join until none is left.
  for (;;) {
    std::vector<std::thread> workers;
    {
      const std::lock_guard lock(mutex_);
      // Takes the threads out under the lock but joins them without it. A worker may need the
      // mutex to read the status or start another worker, so joining while holding it would
      // deadlock.
      workers.swap(workers_);
    }
    if (workers.empty()) return;
    for (std::thread& worker : workers) worker.join();
  }
}

void LocalAnalyticsPlatform::RunOnWorker(std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  // Finished threads stay in the list until the destructor joins them; destroying a std::thread
  // that is still joinable would terminate the program.
  workers_.emplace_back(std::move(work));
}

void LocalAnalyticsPlatform::CheckDependencies(std::function<void(DependencyStatus)> done) {
  RunOnWorker([this, done = std::move(done)] {
    DependencyStatus status = DependencyStatus::Available;
    {
      const std::lock_guard lock(mutex_);
      // Read when the worker runs, not when the check is requested, so a status set in between is
      // the one reported.
      status = status_;
    }
    done(status);
  });
}

// Leaves status_ alone: a check made from DONE reports whatever SetStatusAfterFix last set, or the
// constructor's status.
void LocalAnalyticsPlatform::FixDependencies(std::function<void()> done) { RunOnWorker(std::move(done)); }

void LocalAnalyticsPlatform::SetStatusAfterFix(DependencyStatus status) {
  const std::lock_guard lock(mutex_);
  status_ = status;
}

void LocalAnalyticsPlatform::SetDefaults(std::map<std::string, std::string> defaults) {
  const std::lock_guard lock(mutex_);
  defaults_.clear();
  // Copied entry by entry because defaults_ has another comparator and is thus another map type.
  // The new set replaces the old one entirely.
  defaults_.insert(defaults.begin(), defaults.end());
}

void LocalAnalyticsPlatform::Fetch(double /*cacheAgeSeconds*/, std::function<void(bool ok)> ended) {
  // Nothing is cached between runs on this machine, so every fetch goes to the source whatever age is allowed.
  if (!source_) {
    ended(false);
    return;
  }
  // The callback uses this object, so the platform must still exist when the source answers.
  source_->Fetch([this, ended = std::move(ended)](bool ok, std::string body) {
    if (ok) {
      // With exceptions turned off, malformed text yields a discarded value, which is not an
      // object either, so it takes the same path as an array or a bare number.
      const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
      if (!document.is_object()) {
        Log::Warning("remote configuration: the fetched document is not a JSON object; it is ignored");
        ok = false;
      } else {
        const std::lock_guard lock(mutex_);
        // Each good document replaces the previous one, so keys it no longer has disappear. Values
        // in force do not change yet: with "1" active and "2" fetched, GetValue returns "1" until
        // Activate. A failed fetch keeps the earlier document.
        fetched_.clear();
        for (const auto& [key, value] : document.items()) fetched_[key] = TextForm(value);
        hasFetched_ = true;
      }
    }
    // Called outside the lock so that ENDED can call Activate, which takes the same non-recursive
    // mutex.
    ended(ok);
  });
}

void LocalAnalyticsPlatform::Activate() {
  const std::lock_guard lock(mutex_);
  // The flag tells "nothing fetched yet", which leaves active_ alone, from a fetched empty object,
  // which clears it and lets the defaults show through.
  if (hasFetched_) active_ = fetched_;
}

std::optional<std::string> LocalAnalyticsPlatform::GetValue(std::string_view key) {
  const std::lock_guard lock(mutex_);
  if (const auto it = active_.find(key); it != active_.end()) return it->second;
  if (const auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return std::nullopt;
}

void LocalAnalyticsPlatform::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json payload = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters) {
    // Stores the value in its own type, so an integer 3 is written as 3, not "3". If a name occurs
    // twice, the later value wins.
    std::visit([&](const auto& value) { payload[p.name] = value; }, p.value);
  }
  Report("event", name, payload);
}

void LocalAnalyticsPlatform::SetUserProperty(std::string_view name, std::string_view value) {
  Report("user_property", name, {{"value", value}});
}

void LocalAnalyticsPlatform::SetUserId(std::string_view id) { Report("user_id", "user_id", {{"value", id}}); }

void LocalAnalyticsPlatform::OnDynamicLinkReceived(std::function<void(const std::string& url)> handler) {
  const std::lock_guard lock(mutex_);
  // There is one slot per kind of delivery, so a new handler replaces the previous one.
  onLink_ = std::move(handler);
}

void LocalAnalyticsPlatform::OnTokenReceived(std::function<void(const std::string& token)> handler) {
  const std::lock_guard lock(mutex_);
  onToken_ = std::move(handler);
}

void LocalAnalyticsPlatform::OnMessageReceived(std::function<void(const std::string& message)> handler) {
  const std::lock_guard lock(mutex_);
  onMessage_ = std::move(handler);
}

namespace {

void Deliver(std::mutex& mutex, const std::function<void(const std::string&)>& slot, const std::string& text) {
  std::function<void(const std::string&)> handler;
  {
    const std::lock_guard lock(mutex);
    // The handler is copied under the lock and called after it, so it may register a replacement
    // while running. With none registered, the text is dropped.
    handler = slot;
  }
  if (handler) handler(text);
}

}  // namespace

void LocalAnalyticsPlatform::DeliverDynamicLink(const std::string& url) { Deliver(mutex_, onLink_, url); }
void LocalAnalyticsPlatform::DeliverToken(const std::string& token) { Deliver(mutex_, onToken_, token); }
void LocalAnalyticsPlatform::DeliverMessage(const std::string& message) { Deliver(mutex_, onMessage_, message); }

}  // namespace game
