#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace game {

/// What the dependency check of the analytics family answers.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

/// A typed parameter of an analytics event: text, 64-bit integer or double.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
};

/// Where the remote-configuration document comes from: one JSON object of key to value.
class RemoteConfigSource {
 public:
  virtual ~RemoteConfigSource() = default;
  /// Starts one fetch; DONE gets whether it succeeded and the document. It may run before Fetch returns.
  virtual void Fetch(std::function<void(bool ok, std::string body)> done) = 0;
};

/// The document of the service server's remote-configuration path, through the ServiceClient provided with
/// Services, answered on the main thread. Offline, or with no client, every fetch fails.
class ServiceRemoteConfigSource final : public RemoteConfigSource {
 public:
  void Fetch(std::function<void(bool ok, std::string body)> done) override;
};

/// The analytics family of services: the dependency check, the default app, remote configuration, analytics
/// events with user properties and a user id, and the dynamic links, push tokens and push messages it
/// receives. Any thread may call it; callbacks may come on other threads, as each operation says.
class AnalyticsPlatform {
 public:
  virtual ~AnalyticsPlatform() = default;

  /// DONE gets the status on a worker thread.
  virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
  /// Tries to repair what the check found missing; DONE runs on a worker thread when that has ended.
  virtual void FixDependencies(std::function<void()> done) = 0;
  /// The name of the default app the family's services belong to.
  virtual std::string DefaultApp() = 0;

  /// Values of keys that no fetch has set, in their text form.
  virtual void SetDefaults(std::map<std::string, std::string> defaults) = 0;
  /// Fetches the document, going to the source when the last fetch is older than CACHEAGESECONDS (0: always).
  /// ENDED runs once the fetch has ended, failed or not, on whatever thread the source answered on.
  virtual void Fetch(double cacheAgeSeconds, std::function<void(bool ok)> ended) = 0;
  /// Puts the last fetched values in force.
  virtual void Activate() = 0;
  /// The value in force for KEY in its text form, else its default; nothing for a key neither knows.
  virtual std::optional<std::string> GetValue(std::string_view key) = 0;

  virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  virtual void SetUserId(std::string_view id) = 0;

  /// HANDLER gets the address of each dynamic link received.
  virtual void OnDynamicLinkReceived(std::function<void(const std::string& url)> handler) = 0;
  /// HANDLER gets each new push token.
  virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
  /// HANDLER gets the text of each push message.
  virtual void OnMessageReceived(std::function<void(const std::string& message)> handler) = 0;
};

/// The family as it runs on this machine: the dependency check answers on a worker thread; remote
/// configuration fetches its document from a RemoteConfigSource; events, user properties and the user id are
/// appended to the EventOutbox in force for the "analytics" sink, as {"kind", "name", "values"} objects. No links,
/// tokens or messages arrive on a desktop unless a test delivers them.
class LocalAnalyticsPlatform final : public AnalyticsPlatform {
 public:
  /// SOURCE may be null (every fetch fails) and must outlive the platform.
  explicit LocalAnalyticsPlatform(RemoteConfigSource* source, DependencyStatus status = DependencyStatus::Available);
  /// Waits for the dependency checks still answering.
  ~LocalAnalyticsPlatform() override;
  LocalAnalyticsPlatform(const LocalAnalyticsPlatform&) = delete;
  LocalAnalyticsPlatform& operator=(const LocalAnalyticsPlatform&) = delete;

  void CheckDependencies(std::function<void(DependencyStatus)> done) override;
  void FixDependencies(std::function<void()> done) override;
  std::string DefaultApp() override { return "[DEFAULT]"; }
  void SetDefaults(std::map<std::string, std::string> defaults) override;
  void Fetch(double cacheAgeSeconds, std::function<void(bool ok)> ended) override;
  void Activate() override;
  std::optional<std::string> GetValue(std::string_view key) override;
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SetUserId(std::string_view id) override;
  void OnDynamicLinkReceived(std::function<void(const std::string& url)> handler) override;
  void OnTokenReceived(std::function<void(const std::string& token)> handler) override;
  void OnMessageReceived(std::function<void(const std::string& message)> handler) override;

  /// The status a later fix leaves (a fix that repairs nothing when left as it is).
  void SetStatusAfterFix(DependencyStatus status);
  /// Delivers, as the services would, a dynamic link, a push token or a push message to the handlers.
  void DeliverDynamicLink(const std::string& url);
  void DeliverToken(const std::string& token);
  void DeliverMessage(const std::string& message);

 private:
  void RunOnWorker(std::function<void()> work);

  RemoteConfigSource* source_;
  mutable std::mutex mutex_;
  DependencyStatus status_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> fetched_;
  std::map<std::string, std::string, std::less<>> active_;
  bool hasFetched_ = false;
  std::function<void(const std::string&)> onLink_;
  std::function<void(const std::string&)> onToken_;
  std::function<void(const std::string&)> onMessage_;
  std::vector<std::thread> workers_;
};

}  // namespace game
