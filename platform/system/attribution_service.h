#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace game {

/// Who hears what the attribution service learns about the install. The texts are the service's JSON;
/// the calls come on the service's own thread.
class AttributionListener {
 public:
  virtual ~AttributionListener() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

/// The attribution service: started once with its key and the store's application id, it sends events with
/// text parameters, carries the customer user id and the uninstall-tracking token, and tells its listener the
/// install's conversion data. Any thread may call it. The key is a secret: nothing logs it.
class AttributionService {
 public:
  virtual ~AttributionService() = default;
  virtual void SetIsDebug(bool debug) = 0;
  /// LISTENER may be null; it is called until RemoveListener takes it away.
  virtual void Start(const std::string& devKey, const std::string& appId, AttributionListener* listener) = 0;
  /// Calls LISTENER no more; returns once a call to it still running has ended.
  virtual void RemoveListener(AttributionListener* listener) = 0;
  virtual void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) = 0;
  virtual void SetCustomerUserId(std::string_view id) = 0;
  virtual void SetUninstallToken(std::string_view token) = 0;
  /// The service's id of this device; empty before it has one.
  virtual std::string DeviceId() = 0;
  /// The service's own log line for a callback: TAG and the callback's text.
  virtual void HandleLog(std::string_view tag, std::string_view text) = 0;

  /// A callback's JSON object as keys and text values; a null value is present without text. Not an object: empty.
  static std::map<std::string, std::optional<std::string>> ParseCallbackData(std::string_view text);
};

/// The service as it runs on this machine: events, the customer user id and the token are appended to the
/// EventOutbox in force for the "attribution" sink, as {"kind", "name", "values"} objects; once started with a listener
/// it tells it, on a thread of its own, the conversion data of an organic install (no campaign, no media source), as
/// the service does for an install nobody referred. The device id is made from the device's identifier.
class LocalAttributionService final : public AttributionService {
 public:
  LocalAttributionService() = default;
  /// Waits for the listener's call still running.
  ~LocalAttributionService() override;
  LocalAttributionService(const LocalAttributionService&) = delete;
  LocalAttributionService& operator=(const LocalAttributionService&) = delete;

  void SetIsDebug(bool debug) override;
  void Start(const std::string& devKey, const std::string& appId, AttributionListener* listener) override;
  void RemoveListener(AttributionListener* listener) override;
  void SendEvent(std::string_view name, const std::map<std::string, std::string>& values) override;
  void SetCustomerUserId(std::string_view id) override;
  void SetUninstallToken(std::string_view token) override;
  std::string DeviceId() override;
  void HandleLog(std::string_view tag, std::string_view text) override;

  bool started() const;

 private:
  mutable std::mutex mutex_;
  bool debug_ = true;
  bool started_ = false;
  std::string deviceId_;
  /// Held while the listener is called, so that RemoveListener waits for the call to end.
  std::mutex listenerMutex_;
  AttributionListener* listener_ = nullptr;
  std::thread listenerThread_;
};

}  // namespace game
