#pragma once

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string_view>
#include <utility>

namespace game {

/// Stores a whole record as JSON text under one settings-store key. A record
/// type T takes part through to_json/from_json functions found beside it,
/// one member per field (for example NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT
/// in the record's .cpp, declared in its header over <nlohmann/json_fwd.hpp>),
/// so neither this header nor the record's pulls in the whole JSON library.
/// Main thread only.
class SaveHelper {
 public:
  /// Stores OBJ's fields, by name, as a JSON object under the key FILENAME.
  template <class T>
  static void Save(const T& obj, std::string_view fileName) {
    SaveRecord(fileName, [&obj](nlohmann::json& out) { to_json(out, obj); });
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
    LoadRecord(
        fileName, [&obj](nlohmann::json& out) { to_json(out, obj); },
        [&obj](const nlohmann::json& merged) {
          T decoded{};
          from_json(merged, decoded);
          obj = std::move(decoded);
        });
  }

 private:
  using Encode = std::function<void(nlohmann::json&)>;
  using Decode = std::function<void(const nlohmann::json&)>;

  static void SaveRecord(std::string_view key, const Encode& encode);
  /// Decodes the stored fields laid over those CURRENT gives; DECODE may throw
  /// nlohmann's exceptions, which mean the stored text does not fit the record.
  static void LoadRecord(std::string_view key, const Encode& current, const Decode& decode);
};

}  // namespace game
