#pragma once

#include "platform/base/log.h"
#include "services/sdk_prefs.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace game {

/// Stores a whole record as JSON text under one settings-store key. A record
/// type T takes part through nlohmann-json's to_json/from_json (for example
/// NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT), one member per field.
/// Main thread only.
class SaveHelper {
 public:
  /// Stores OBJ's fields, by name, as a JSON object under the key FILENAME.
  template <class T>
  static void Save(const T& obj, std::string_view fileName) {
    SDKPrefs::SetString(fileName, nlohmann::json(obj).dump());
  }

  /// A new T with the fields stored under FILENAME; T's defaults when nothing
  /// (or nothing readable) is stored.
  template <class T>
  static T Load(std::string_view fileName) {
    T obj{};
    Load(obj, fileName);
    return obj;
  }

  /// Overwrites the fields of OBJ that are stored under FILENAME and keeps
  /// the others. A text that is not such a record leaves OBJ unchanged and
  /// logs one warning; the stored text is kept.
  template <class T>
  static void Load(T& obj, std::string_view fileName) {
    const std::string text = SDKPrefs::GetString(fileName);
    if (text.empty()) return;
    const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
    if (stored.is_object()) {
      try {
        nlohmann::json merged = obj;
        merged.update(stored);
        T decoded = merged.template get<T>();
        obj = std::move(decoded);
        return;
      } catch (const nlohmann::json::exception&) {
        // Falls through to the warning: a field holds the wrong kind of value.
      }
    }
    Log::Warning("settings: the text under \"" + std::string(fileName) +
                 "\" is not a readable record; keeping the defaults");
  }
};

}  // namespace game
