/*
 * Keeps records as JSON text in SDKPrefs. Loading lays the stored fields over the object's present
 * ones before decoding, so a field missing from the stored text keeps its value.
 */
#include "core/save_helper.h"

#include "platform/base/log.h"
#include "services/prefs/sdk_prefs.h"

#include <nlohmann/json.hpp>

#include <string>

namespace game {

void SaveHelper::SaveRecord(std::string_view key, const Encode& encode) {
  nlohmann::json record;
  encode(record);
  SDKPrefs::SetString(key, record.dump());
}

void SaveHelper::LoadRecord(std::string_view key, const Encode& current, const Decode& decode) {
  const std::string text = SDKPrefs::GetString(key);
  if (text.empty()) return;
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends at the warning.
  const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
  if (stored.is_object()) {
    try {
      nlohmann::json merged;
      current(merged);
      merged.update(stored);
      decode(merged);
      return;
    } catch (const nlohmann::json::exception&) {
      // Falls through to the warning: a field holds the wrong kind of value.
    }
  }
  Log::Warning("settings: the text under \"" + std::string(key) + "\" is not a readable record; keeping the defaults");
}

}  // namespace game
