#include "services/prefs/sdk_prefs.h"

#include "platform/base/log.h"
#include "platform/base/service_locator.h"
#include "platform/system/settings_store.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace game {
namespace {

SettingsStore& Store() { return Services::Current<SettingsStore>(); }

// The store answers its default both for a missing key and for another type,
// so a value is of a type when two different defaults both give way to it.
bool HoldsInt(std::string_view key) { return Store().GetInt(key, 0) != 0 || Store().GetInt(key, 1) != 1; }

bool HoldsFloat(std::string_view key) {
  return Store().GetFloat(key, 0.0f) != 0.0f || Store().GetFloat(key, 1.0f) != 1.0f;
}

bool HoldsText(std::string_view key) {
  return Store().GetString(key, "a") != "a" || Store().GetString(key, "b") != "b";
}

// Reading never writes, so the value stays until its key is next written; for
// most keys (the level in progress, say) that write follows at once.
void WarnUndecodable(std::string_view key, std::string_view form) {
  Log::Warning("settings: the value under \"" + std::string(key) + "\" is not " + std::string(form) +
               "; reading the default until the next write replaces it");
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

template <class Int>
std::optional<Int> ParseWhole(std::string_view text) {
  Int value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Splits at every "|" and drops the last piece, which the trailing "|" of
// the written form leaves empty: "3|5|" gives 3 and 5, "" nothing. A text
// without the trailing "|" loses its last element the same way ("3|5" gives
// 3): the form is defined by that reading, so the same text reads the same
// wherever it was written.
std::vector<std::string_view> SplitElements(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
    pieces.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return pieces;
}

// The stored text of an array or date key: absent keys and other types give
// nothing, the latter with a warning.
std::optional<std::string> StoredText(std::string_view key, std::string_view form) {
  if (!Store().HasKey(key)) return std::nullopt;
  if (!HoldsText(key)) {
    WarnUndecodable(key, form);
    return std::nullopt;
  }
  return Store().GetString(key);
}

}  // namespace

SDKPrefs::Transaction::Transaction() : transaction_(Store()) {}

void SDKPrefs::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }

std::int32_t SDKPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  if (HoldsInt(key)) return Store().GetInt(key, defaultValue);
  if (Store().HasKey(key)) WarnUndecodable(key, "an integer");
  return defaultValue;
}

void SDKPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }

float SDKPrefs::GetFloat(std::string_view key, float defaultValue) {
  if (HoldsFloat(key)) return Store().GetFloat(key, defaultValue);
  if (Store().HasKey(key)) WarnUndecodable(key, "a float");
  return defaultValue;
}

void SDKPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }

std::string SDKPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  if (HoldsText(key)) return Store().GetString(key, defaultValue);
  if (Store().HasKey(key)) WarnUndecodable(key, "a text");
  return std::string(defaultValue);
}

void SDKPrefs::SetBoolean(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }

bool SDKPrefs::GetBoolean(std::string_view key, bool defaultValue) {
  if (!Store().HasKey(key)) {
    SetBoolean(key, defaultValue);
    return defaultValue;
  }
  return GetBoolWithoutStoring(key, defaultValue);
}

bool SDKPrefs::GetBoolWithoutStoring(std::string_view key, bool defaultValue) {
  if (HoldsInt(key)) return Store().GetInt(key) == 1;
  if (Store().HasKey(key)) WarnUndecodable(key, "a boolean (1 or 0)");
  return defaultValue;
}

void SDKPrefs::SetDateTime(std::string_view key, DateTime value) {
  Store().SetString(key, std::to_string(value.ToBinary()));
}

DateTime SDKPrefs::GetDateTime(std::string_view key, DateTime defaultValue) {
  const std::optional<std::string> text = StoredText(key, "a date");
  if (!text || text->empty()) return defaultValue;
  if (const auto binary = ParseWhole<std::int64_t>(*text)) {
    if (const auto date = DateTime::FromBinary(*binary)) return *date;
  }
  WarnUndecodable(key, "a date");
  return defaultValue;
}

void SDKPrefs::SetBoolArray(std::string_view key, const std::vector<bool>& value) {
  std::string text;
  for (const bool element : value) text += element ? "True|" : "False|";
  Store().SetString(key, text);
}

std::vector<bool> SDKPrefs::GetBoolArray(std::string_view key) {
  const std::optional<std::string> text = StoredText(key, "a bool array");
  if (!text) return {};
  std::vector<bool> out;
  const auto pieces = SplitElements(*text);
  for (const std::string_view piece : pieces) {
    if (EqualsIgnoringCase(piece, "True")) {
      out.push_back(true);
    } else if (EqualsIgnoringCase(piece, "False")) {
      out.push_back(false);
    } else {
      break;
    }
  }
  if (out.size() == pieces.size()) return out;
  WarnUndecodable(key, "a bool array");
  return {};
}

void SDKPrefs::SetIntArray(std::string_view key, const std::vector<std::int32_t>& value) {
  std::string text;
  for (const std::int32_t element : value) text += std::to_string(element) + "|";
  Store().SetString(key, text);
}

std::vector<std::int32_t> SDKPrefs::GetIntArray(std::string_view key) {
  const std::optional<std::string> text = StoredText(key, "an int array");
  if (!text) return {};
  std::vector<std::int32_t> out;
  const auto pieces = SplitElements(*text);
  for (const std::string_view piece : pieces) {
    const auto element = ParseWhole<std::int32_t>(piece);
    if (!element) break;
    out.push_back(*element);
  }
  if (out.size() == pieces.size()) return out;
  WarnUndecodable(key, "an int array");
  return {};
}

bool SDKPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

bool SDKPrefs::HoldsString(std::string_view key) { return HoldsText(key); }

}  // namespace game
