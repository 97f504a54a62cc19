/*
 * Answers typed reads of the remote settings out of stored text. A read asks Remote first; while
 * the ready flag is unset, or with no AnalyticsPlatform, it takes the caller's fallback or the
 * table's default instead, and text is converted to the wanted type on each read.
 * InitializeRemoteConfig hands the same table to the service before it starts the fetch; the end
 * of the fetch activates the values, sets the completion flag and runs the registered listeners.
 * The two flags are atomics, while the listener list has its own mutex.
 */
#include "services/remote_config_manager.h"

#include "ads/ads_types.h"
#include "platform/base/log.h"
#include "platform/base/number_text.h"
#include "platform/base/service_locator.h"
#include "platform/system/analytics_platform.h"
#include "services/string_constants.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <vector>

namespace game {
namespace {

using Table = std::map<std::string, RemoteConfigManager::Value, std::less<>>;

// Guards the list behind Listeners(): a listener may be added on one thread while the fetch ends
// on another, so hold it for every use of that list.
std::mutex listenersMutex;
std::vector<std::function<void()>>& Listeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}

// The form the service keeps every value in. A float is written in its shortest exact form, so that the
// single-precision default 1e-5 reads back as the double 1e-5.
std::string TextOf(const RemoteConfigManager::Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&value)) return ShortestText(*f);
  // Text is the one alternative left here. A type added to Value without a branch above would make
  // std::get throw std::bad_variant_access.
  return std::get<std::string>(value);
}

std::optional<double> ParseDouble(std::string_view text) { return ParseDoubleText(text); }

// The service's conversions: a text that is not of the type reads as the type's zero.
std::int64_t ToLong(std::string_view text) {
  std::int64_t out = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (problem == std::errc() && end == text.data() + text.size()) return out;
  // Reached when the text is not wholly an integer in range: "2.7" stops from_chars at the point,
  // is read as a double and ends up as 2.
  const std::optional<double> real = ParseDouble(text);
  // The bounds lie just inside the 64-bit range (about 9.22e18), because casting a double outside
  // it is undefined. NaN fails both comparisons and so gives 0.
  return real && *real > -9.2e18 && *real < 9.2e18 ? static_cast<std::int64_t>(*real) : 0;
}

bool ToBool(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "true" || lower == "1" || lower == "yes" || lower == "on" || lower == "t" || lower == "y";
}

double ToDouble(std::string_view text) { return ParseDouble(text).value_or(0.0); }

// The service's text for KEY, when it is ready and knows the key.
std::optional<std::string> Remote(std::string_view key) {
  // An empty optional means "use the default", which differs from an empty text: that one counts
  // as the service's answer and is converted as it stands.
  if (!RemoteConfigManager::isFirebaseInitialized()) return std::nullopt;
  AnalyticsPlatform* platform = Services::Find<AnalyticsPlatform>();
  if (!platform) return std::nullopt;
  // A ready service answers every key: the type's zero for one it does not know.
  return platform->GetValue(key).value_or("");
}

std::optional<std::string> DefaultText(std::string_view key) {
  const Table& table = RemoteConfigManager::defaults();
  const auto it = table.find(key);
  if (it == table.end()) return std::nullopt;
  return TextOf(it->second);
}

std::string LocalDateTime() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // The fetch may end on any thread, so the time is written to a local struct and not to the
  // buffer localtime shares. The text takes 19 characters and a terminator, which fits the 32.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

const Table& RemoteConfigManager::defaults() {
  // Built on the first call, which the language makes thread-safe, and constant afterwards, so
  // reads need no lock. The explicit std::string and std::int64_t fix which alternative of Value
  // each entry holds, and so how TextOf writes it.
  static const Table table = {
      {StringConstants::RC_NETWORK_CONFIG, AdsNetworksConfig::DefaultJson()},
      {StringConstants::RC_CHECK_INTERNET_CONNECT, true},
      {StringConstants::RC_ENABLE_SERVER_ANALYTICS, false},
      {StringConstants::RC_ENABLE_SPLASH_ADS, true},
      {StringConstants::RC_ENABLE_FORCE_UPDATE, true},
      {StringConstants::RC_CURRENT_LASTEST_VERSION, std::string("1.0.5")},
      {StringConstants::RC_APP_UPDATE_TYPE, std::string("Flexible")},
      {StringConstants::RC_VERSION_UPDATE_MESSAGE, std::string("Please update the latest version!")},
      {StringConstants::RC_KPI_PER_USER, 1e-5f},
      {StringConstants::RC_CHECKING_LEVEL_AMOUNT, std::int64_t{50}},
  };
  return table;
}

void RemoteConfigManager::InitializeRemoteConfig() {
  AnalyticsPlatform* platform = Services::Find<AnalyticsPlatform>();
  if (!platform) {
    Log::Warning("remote configuration: no service; the defaults stay in force");
    return;
  }
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : defaults()) texts[key] = TextOf(value);
  platform->SetDefaults(std::move(texts));
  // The callback keeps the raw platform pointer, so the platform must outlive the fetch.
  platform->Fetch(0.0, [platform](bool) {
    // Ended, whether it brought anything or not: a failed fetch activates nothing new.
    platform->Activate();
    // Set after the Activate call and before the listeners run, so a listener that checks the flag
    // finds it true.
    fetchComplete_.store(true);
    Log::Info("FirebaseFetchComplete: " + LocalDateTime());
    std::vector<std::function<void()>> listeners;
    {
      const std::lock_guard lock(listenersMutex);
      // Swapping empties the shared list, so each listener runs once. They are called after the
      // lock is released: one that calls OnRemoteConfigDone would otherwise block on the mutex its
      // own thread holds.
      listeners.swap(Listeners());
    }
    for (const auto& listener : listeners) listener();
  });
}

// The overloads with a fallback do not look at defaults(). The fallback stands in only for a
// service that is not ready; a ready one whose text is no number gives 0, not defaultValue.
std::int64_t RemoteConfigManager::GetLong(std::string_view key, std::int64_t defaultValue) {
  const auto remote = Remote(key);
  return remote ? ToLong(*remote) : defaultValue;
}

bool RemoteConfigManager::GetBool(std::string_view key, bool defaultValue) {
  const auto remote = Remote(key);
  return remote ? ToBool(*remote) : defaultValue;
}

double RemoteConfigManager::GetDouble(std::string_view key, double defaultValue) {
  const auto remote = Remote(key);
  return remote ? ToDouble(*remote) : defaultValue;
}

std::string RemoteConfigManager::GetString(std::string_view key, std::string_view defaultValue) {
  const auto remote = Remote(key);
  return remote ? *remote : std::string(defaultValue);
}

// The table's default takes the same path through text as a remote value, so the type asked for
// matters: the default 1e-5 read as a long is 0.
std::int64_t RemoteConfigManager::GetLong(std::string_view key) {
  const auto text = Remote(key).value_or(DefaultText(key).value_or(""));
  return ToLong(text);
}

bool RemoteConfigManager::GetBool(std::string_view key) {
  return ToBool(Remote(key).value_or(DefaultText(key).value_or("")));
}

double RemoteConfigManager::GetDouble(std::string_view key) {
  return ToDouble(Remote(key).value_or(DefaultText(key).value_or("")));
}

std::string RemoteConfigManager::GetString(std::string_view key) {
  return Remote(key).value_or(DefaultText(key).value_or(""));
}

// The fallbacks here and in the next two methods repeat the literals of defaults(), which these
// overloads do not read; change both places together.
std::string RemoteConfigManager::lastestVersion() {
  return GetString(StringConstants::RC_CURRENT_LASTEST_VERSION, "1.0.5");
}

std::string RemoteConfigManager::appUpdateType() { return GetString(StringConstants::RC_APP_UPDATE_TYPE, "Flexible"); }

std::string RemoteConfigManager::updateMessage() {
  return GetString(StringConstants::RC_VERSION_UPDATE_MESSAGE, "Please update the latest version!");
}

bool RemoteConfigManager::enableForceUpdate() { return GetBool(StringConstants::RC_ENABLE_FORCE_UPDATE, false); }

void RemoteConfigManager::OnRemoteConfigDone(std::function<void()> listener) {
  const std::lock_guard lock(listenersMutex);
  Listeners().push_back(std::move(listener));
}

void RemoteConfigManager::Reset() {
  ready_.store(false);
  fetchComplete_.store(false);
  const std::lock_guard lock(listenersMutex);
  Listeners().clear();
}

}  // namespace game
