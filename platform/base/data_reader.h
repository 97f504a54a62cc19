#pragma once

#include "util/rect.h"
#include "util/vector.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

/// The range a number must lie in. NaN and infinities never pass, and by
/// default neither does a number a float cannot hold.
struct NumberLimits {
  double min = -std::numeric_limits<float>::max();
  double max = std::numeric_limits<float>::max();
  /// Refuses MIN itself: a size must be above 0, not merely at least 0.
  bool aboveMin = false;

  static constexpr NumberLimits Between(double min, double max) { return {min, max, false}; }
  static constexpr NumberLimits Above(double min, double max) { return {min, max, true}; }
  static constexpr NumberLimits Ints() {
    return Between(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  }
};

/// Whether a field must be there. An optional field that is absent leaves
/// its target as it was, so the target's value is the default.
enum class Presence { Required, Optional };

/// What the records of one document share while it is read (data_reader.cpp).
class DataDocument;

/// One JSON object of a data document, read field by field into the caller's
/// values. Each read checks the field's type and range; the first fault of the
/// document is kept, naming the record by its path ("levelInfos[3].enemies[1]")
/// and the field, and every later read of the document then does nothing.
/// Fields the reading code never asked for are faults as well, so a misspelt
/// field is never silently ignored. Made by DataReader only.
class DataRecord {
 public:
  DataRecord(const DataRecord&) = delete;
  DataRecord& operator=(const DataRecord&) = delete;

  void Read(std::string_view field, int& out, NumberLimits limits = NumberLimits::Ints(),
            Presence presence = Presence::Required);
  void Read(std::string_view field, float& out, NumberLimits limits = {}, Presence presence = Presence::Required);
  void Read(std::string_view field, double& out, NumberLimits limits = {}, Presence presence = Presence::Required);
  void Read(std::string_view field, bool& out, Presence presence = Presence::Required);
  /// A non-empty text.
  void Read(std::string_view field, std::string& out, Presence presence = Presence::Required);
  /// [x, y], each within LIMITS.
  void Read(std::string_view field, Vector2& out, NumberLimits limits = {}, Presence presence = Presence::Required);
  /// [x, y, z], each within LIMITS.
  void Read(std::string_view field, Vector3& out, NumberLimits limits = {}, Presence presence = Presence::Required);
  /// [x, y, width, height], each within LIMITS, the width and height above 0.
  void Read(std::string_view field, Rect& out, NumberLimits limits = {}, Presence presence = Presence::Required);
  /// An array of numbers, each within LIMITS; replaces OUT's elements.
  void Read(std::string_view field, std::vector<float>& out, NumberLimits limits = {},
            Presence presence = Presence::Required);
  /// An array of [x, y], each number within LIMITS; replaces OUT's elements.
  void Read(std::string_view field, std::vector<Vector2>& out, NumberLimits limits = {},
            Presence presence = Presence::Required);

  /// A text that must be one of NAMES; OUT becomes the enumerator whose value
  /// is the name's index.
  template <class E, std::size_t N>
  void Choice(std::string_view field, E& out, const std::array<const char*, N>& names,
              Presence presence = Presence::Required) {
    int index = static_cast<int>(out);
    ChoiceIndex(field, index, names.data(), N, presence);
    out = static_cast<E>(index);
  }

  /// The object under FIELD, read by READ; its unknown fields are faults too.
  void Object(std::string_view field, const std::function<void(DataRecord&)>& read,
              Presence presence = Presence::Required);
  /// The array of objects under FIELD, each read by READ with its index; it
  /// must hold at least MINCOUNT of them.
  void Records(std::string_view field, const std::function<void(DataRecord&, std::size_t)>& read,
               std::size_t minCount = 0, Presence presence = Presence::Required);

  /// Records a fault the caller found in FIELD (a rule across fields), in the
  /// same form as the reader's own.
  void Fail(std::string_view field, std::string problem);
  /// Notes something legal but worth a line about FIELD; the notes are logged
  /// as warnings only when the whole document has been read.
  void Warn(std::string_view field, std::string note);
  /// Names the record in its lines and its children's besides its path, such
  /// as clip "Boom" for clips[4].
  void SetLabel(std::string label);

  /// False once any fault of the document has been found.
  bool ok() const;
  /// "" for the document's root.
  const std::string& path() const { return path_; }

 private:
  friend class DataReader;
  DataRecord(DataDocument& document, const nlohmann::json& object, std::string path, std::string label);

  /// The field's value for a read, or null when it is absent or the document already failed.
  const nlohmann::json* Find(std::string_view field, Presence presence);
  bool Number(std::string_view field, const nlohmann::json& value, NumberLimits limits, double& out);
  bool Numbers(std::string_view field, const nlohmann::json& value, std::size_t count, NumberLimits limits,
               const char* shape, double* out);
  void ChoiceIndex(std::string_view field, int& index, const char* const* names, std::size_t count, Presence presence);
  /// Faults on the first field nobody asked for.
  void RejectUnknown();
  std::string Where() const;

  DataDocument& document_;
  const nlohmann::json& object_;
  std::string path_;
  std::string label_;
  std::vector<std::string> asked_;
};

/// Reads whole data documents with DataRecord. A document is used whole or
/// not at all: on any fault the caller's target is left untouched and one
/// line names the file, the record and the field.
class DataReader {
 public:
  /// Reads the JSON document TEXT, named FILE in every line, by calling READ
  /// with its root object. False with ERROR set at the first fault; on success
  /// the warnings READ noted are logged.
  static bool Read(std::string_view text, const std::string& file, const std::function<void(DataRecord&)>& read,
                   std::string& error);
  /// As Read, from the file at PATH, which names it; a missing file is a fault.
  static bool ReadFile(const std::string& path, const std::function<void(DataRecord&)>& read, std::string& error);

  /// Reads TEXT into a fresh T with FILL(root, t) and moves it into TARGET
  /// only when the whole document passed.
  template <class T, class Fill>
  static bool ReadInto(std::string_view text, const std::string& file, T& target, Fill&& fill, std::string& error) {
    T scratch{};
    if (!Read(
            text, file, [&](DataRecord& root) { fill(root, scratch); }, error))
      return false;
    target = std::move(scratch);
    return true;
  }
  /// As ReadInto, from the file at PATH.
  template <class T, class Fill>
  static bool ReadFileInto(const std::string& path, T& target, Fill&& fill, std::string& error) {
    T scratch{};
    if (!ReadFile(
            path, [&](DataRecord& root) { fill(root, scratch); }, error))
      return false;
    target = std::move(scratch);
    return true;
  }
};

}  // namespace game
