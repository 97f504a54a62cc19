/*
 * Turns JSON text into typed values and reports the first fault as one line naming the file, the
 * place and, inside a record, the field. DataReader::Read checks the nesting, parses the text and
 * hands a root DataRecord to the caller's callback; nested objects and arrays of records get child
 * records that share one DataDocument. The reads here go through Find, which notes the field as
 * asked for and answers null once a fault is set, so later reads leave their outputs alone. After
 * a callback returns, RejectUnknown compares the object's keys with the noted ones, so a callback
 * must ask for every field it accepts, optional ones included.
 */
#include "platform/base/data_reader.h"

#include "platform/base/log.h"
#include "platform/base/number_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

namespace game {

using Json = nlohmann::json;

/// What the records of one document share: its name, its first fault and the
/// notes to log once it has passed.
class DataDocument {
 public:
  explicit DataDocument(std::string file) : file(std::move(file)) {}

  std::string file;
  // Empty while the document passes. Once set it is not replaced, and it makes ok() false for
  // every record of the document.
  std::optional<std::string> fault;
  std::vector<std::string> warnings;
};

namespace {

// A value quoted in a line is cut short, so a huge bad value still gives one readable line.
constexpr std::size_t SHOWN_VALUE_LENGTH = 40;
// Arrays and objects inside one another; the data files need fewer than ten.
constexpr std::size_t MAX_NESTING = 64;

std::string Shown(const Json& value) {
  // With the replace handler, invalid UTF-8 becomes a replacement character; the default handler
  // would throw in the middle of making an error line.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (text.size() > SHOWN_VALUE_LENGTH) text = text.substr(0, SHOWN_VALUE_LENGTH) + "...";
  return text;
}

// The shortest text that reads back as the same number: 0.1 stays 0.1, 10000 stays 10000.
std::string Format(double value) { return ShortestText(value); }

std::string LimitsText(NumberLimits limits) {
  constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
  // The full float range gets words, since its two bounds would print as unreadably long or odd
  // numbers. Otherwise 0 to 1 reads "between 0 and 1", or "above 0 and at most 1" when the minimum
  // itself is excluded.
  if (limits.min == -FLOAT_MAX && limits.max == FLOAT_MAX && !limits.aboveMin) return "within a float's range";
  if (limits.aboveMin) return "above " + Format(limits.min) + " and at most " + Format(limits.max);
  return "between " + Format(limits.min) + " and " + Format(limits.max);
}

// Numbers as read, so an infinity shows as inf rather than as the null JSON would write.
std::string ShownNumbers(const Json& array) {
  // Each element must already be known to be a number, as Numbers makes sure: get throws on any
  // other type.
  std::string text = "[";
  for (std::size_t i = 0; i < array.size(); ++i) text += (i ? ", " : "") + Format(array[i].get<double>());
  return text + "]";
}

// The parser refuses numbers beyond a double, and finite limits refuse
// infinities; written so that a NaN fails too, whatever made it.
bool Within(double value, NumberLimits limits) {
  // With a minimum of 0, the value 0 passes unless aboveMin is set; the maximum is allowed in both
  // cases.
  const bool low = limits.aboveMin ? value > limits.min : value >= limits.min;
  return low && value <= limits.max;
}

std::string Joined(const std::string& path, std::string_view field) {
  // The root's path is empty, so its fields get no leading dot: "clips[2]" at the root, then
  // "clips[2].layers[0]" below it.
  return path.empty() ? std::string(field) : path + "." + std::string(field);
}

std::string Indexed(std::string_view field, std::size_t index) {
  return std::string(field) + "[" + std::to_string(index) + "]";
}

// "line L, column C" of the byte at OFFSET (from 0) of TEXT, both from 1; the column counts bytes.
std::string PlaceOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n');
  // In a text of an opening brace, a newline, two spaces and an x, the x is at offset 4. One
  // newline lies before it, at offset 1, so the line is 2 and the column is 4 - 2 + 1 = 3.
  const std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the bracket that opens one array or object more than MAX_NESTING, or npos. Printing a value and
// copying one recurse once per level, so a document nested deeper than any data file needs is refused before it
// is parsed; brackets inside texts do not count.
std::size_t TooDeep(std::string_view text) {
  // Only the depth is counted, not whether brackets match, which is left to the parser. 64 open
  // brackets pass; the 65th open at once is the one whose offset is returned.
  std::size_t depth = 0;
  bool inText = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inText) {
      if (c == '\\') {
        // Skips the escaped character, so an escaped quote does not end the text, and the second
        // of two backslashes does not escape the quote after it.
        ++i;
      } else if (c == '"') {
        inText = false;
      }
    } else if (c == '"') {
      inText = true;
    } else if (c == '[' || c == '{') {
      if (++depth > MAX_NESTING) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // The depth test above keeps a stray closing bracket from wrapping the unsigned count round
      // to a huge depth.
      --depth;
    }
  }
  return std::string_view::npos;
}

// The parser's own document builder, also noting where the text stops being JSON (a syntax error, or a number
// beyond a double), which its plain parse drops.
class JsonBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  // False turns the parser's exceptions off: a syntax error makes sax_parse answer false instead
  // of throwing.
  explicit JsonBuilder(Json& root) : json_sax_dom_parser(root, false) {}

  // This hides the base's handler rather than overriding a virtual one. It is called because
  // sax_parse is a template on the builder's own type, so the builder must be passed as a
  // JsonBuilder. The base's handler must still run, as it marks the build as errored.
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& fault) {
    // POSITION counts the bytes read, the bad one included.
    faultOffset = position == 0 ? 0 : position - 1;
    return json_sax_dom_parser::parse_error(position, token, fault);
  }

  std::size_t faultOffset = 0;
};

}  // namespace

// The document is shared, not copied, so a fault met in a child also stops its parents and
// siblings. It must outlive each record made on it.
DataRecord::DataRecord(DataDocument& document, const Json& object, std::string path, std::string label)
    : document_(document), object_(object), path_(std::move(path)), label_(std::move(label)) {}

bool DataRecord::ok() const { return !document_.fault; }

// Children made afterwards start with this label; those already made keep their own.
void DataRecord::SetLabel(std::string label) { label_ = std::move(label); }

// Gives "sounds.json: " for the root and "sounds.json: clips[2] (boom): " for a labelled record
// below it. A label on the root is not shown, because its path is empty.
std::string DataRecord::Where() const {
  std::string where = document_.file + ": ";
  if (!path_.empty()) where += path_ + (label_.empty() ? "" : " (" + label_ + ")") + ": ";
  return where;
}

void DataRecord::Fail(std::string_view field, std::string problem) {
  // The first fault wins, so the line returned names the earliest problem and not one that
  // followed from it.
  if (document_.fault) return;
  document_.fault = Where() + "field \"" + std::string(field) + "\" " + problem;
}

// The place is worked out now, with the label the record has at this moment. The note is dropped
// if the document fails in the end.
void DataRecord::Warn(std::string_view field, std::string note) {
  document_.warnings.push_back(Where() + "field \"" + std::string(field) + "\" " + note);
}

// A field holding a JSON null counts as present, so even an optional one is then refused by the
// caller's type check. Null is returned for an absent field or after any fault; only an absent
// required field sets a fault here.
const Json* DataRecord::Find(std::string_view field, Presence presence) {
  asked_.emplace_back(field);
  if (!ok()) return nullptr;
  const auto it = object_.find(field);
  if (it == object_.end()) {
    if (presence == Presence::Required) Fail(field, "is missing");
    return nullptr;
  }
  return &*it;
}

// OUT is written only on success, so a caller's default survives a refused value.
bool DataRecord::Number(std::string_view field, const Json& value, NumberLimits limits, double& out) {
  if (!value.is_number()) {
    Fail(field, "must be a number, not " + Shown(value));
    return false;
  }
  const double number = value.get<double>();
  if (!Within(number, limits)) {
    Fail(field, "must be " + LimitsText(limits) + ", not " + Format(number));
    return false;
  }
  out = number;
  return true;
}

bool DataRecord::Numbers(std::string_view field, const Json& value, std::size_t count, NumberLimits limits,
                         const char* shape, double* out) {
  // The size is checked before any element is looked at, and the types before any is converted, so
  // neither the indexing nor get can go wrong below.
  bool numbers = value.is_array() && value.size() == count;
  for (std::size_t i = 0; numbers && i < count; ++i) numbers = value[i].is_number();
  if (!numbers) {
    Fail(field, std::string("must be ") + shape + " numbers, not " + Shown(value));
    return false;
  }
  // OUT may be partly filled when a later number is out of range, so callers pass a local array
  // and copy it only on true.
  for (std::size_t i = 0; i < count; ++i) {
    const double number = value[i].get<double>();
    if (!Within(number, limits)) {
      Fail(field, std::string("must be ") + shape + " numbers " + LimitsText(limits) + ", not " + ShownNumbers(value));
      return false;
    }
    out[i] = number;
  }
  return true;
}

void DataRecord::Read(std::string_view field, int& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  // The parser keeps 3.0 and 1e3 as floating-point numbers, so both are refused here though their
  // values are whole.
  if (!value->is_number_integer()) {
    Fail(field, "must be a whole number, not " + Shown(*value));
    return;
  }
  // An int cannot hold more, whatever the caller allowed.
  limits.min = std::max(limits.min, static_cast<double>(std::numeric_limits<int>::min()));
  // Narrowing the limits keeps the cast below defined: 3000000000 fails the check instead of
  // overflowing an int. A double holds every int exactly, so nothing is lost on the way.
  limits.max = std::min(limits.max, static_cast<double>(std::numeric_limits<int>::max()));
  double number = 0.0;
  if (Number(field, *value, limits, number)) out = static_cast<int>(number);
}

void DataRecord::Read(std::string_view field, float& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  double number = 0.0;
  // The limits are checked on the double, before narrowing, so an error quotes the number as the
  // file gives it and not its float rounding.
  if (value && Number(field, *value, limits, number)) out = static_cast<float>(number);
}

void DataRecord::Read(std::string_view field, double& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  double number = 0.0;
  if (value && Number(field, *value, limits, number)) out = number;
}

void DataRecord::Read(std::string_view field, bool& out, Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  if (!value->is_boolean()) {
    Fail(field, "must be true or false, not " + Shown(*value));
    return;
  }
  out = value->get<bool>();
}

void DataRecord::Read(std::string_view field, std::string& out, Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  // An empty text is refused too, so an optional field is left out rather than blanked. The type
  // test must come first, as get_ref throws on anything but a string.
  if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
    Fail(field, "must be a non-empty text, not " + Shown(*value));
    return;
  }
  out = value->get<std::string>();
}

void DataRecord::Read(std::string_view field, Vector2& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  // Left unset until Numbers answers true; nothing reads it otherwise.
  double xy[2];
  if (value && Numbers(field, *value, 2, limits, "[x, y]", xy))
    out = {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
}

void DataRecord::Read(std::string_view field, Vector3& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  double xyz[3];
  if (value && Numbers(field, *value, 3, limits, "[x, y, z]", xyz)) {
    out = {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])};
  }
}

void DataRecord::Read(std::string_view field, Rect& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  double rect[4];
  if (!value || !Numbers(field, *value, 4, limits, "[x, y, width, height]", rect)) return;
  // This holds whatever limits the caller gave, which cover all four numbers alike: [-5, 0, 10, 0]
  // fails for its height, while its negative x is a matter for the limits.
  if (!(rect[2] > 0.0 && rect[3] > 0.0)) {
    Fail(field, "must have a width and height above 0, not " + ShownNumbers(*value));
    return;
  }
  out = {static_cast<float>(rect[0]), static_cast<float>(rect[1]), static_cast<float>(rect[2]),
         static_cast<float>(rect[3])};
}

void DataRecord::Read(std::string_view field, std::vector<float>& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  if (!value->is_array()) {
    Fail(field, "must be an array, not " + Shown(*value));
    return;
  }
  // Filled aside and moved into OUT at the end, so a bad element leaves OUT as it was and a good
  // array replaces its contents. An empty array is accepted and empties OUT.
  std::vector<float> numbers;
  numbers.reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i) {
    double number = 0.0;
    if (!Number(Indexed(field, i), (*value)[i], limits, number)) return;
    numbers.push_back(static_cast<float>(number));
  }
  out = std::move(numbers);
}

void DataRecord::Read(std::string_view field, std::vector<Vector2>& out, NumberLimits limits, Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  if (!value->is_array()) {
    Fail(field, "must be an array, not " + Shown(*value));
    return;
  }
  std::vector<Vector2> points;
  points.reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i) {
    double xy[2];
    // A fault names the element: in [[0, 1], [2]] it is the one with index 1.
    if (!Numbers(Indexed(field, i), (*value)[i], 2, limits, "[x, y]", xy)) return;
    points.push_back({static_cast<float>(xy[0]), static_cast<float>(xy[1])});
  }
  out = std::move(points);
}

void DataRecord::ChoiceIndex(std::string_view field, int& index, const char* const* names, std::size_t count,
                             Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  // The match is exact, case included, and gives the position in NAMES: "square" in "sine",
  // "square" gives 1. A value that is not a text falls through to the same message as an unknown
  // one.
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    for (std::size_t i = 0; i < count; ++i) {
      if (text == names[i]) {
        index = static_cast<int>(i);
        return;
      }
    }
  }
  std::string allowed;
  for (std::size_t i = 0; i < count; ++i) allowed += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
  Fail(field, "must be one of " + allowed + ", not " + Shown(*value));
}

void DataRecord::Object(std::string_view field, const std::function<void(DataRecord&)>& read, Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  if (!value->is_object()) {
    Fail(field, "must be an object, not " + Shown(*value));
    return;
  }
  // The child takes over this record's label until the callback sets another.
  DataRecord child(document_, *value, Joined(path_, field), label_);
  read(child);
  child.RejectUnknown();
}

void DataRecord::Records(std::string_view field, const std::function<void(DataRecord&, std::size_t)>& read,
                         std::size_t minCount, Presence presence) {
  const Json* value = Find(field, presence);
  if (!value) return;
  if (!value->is_array()) {
    Fail(field, "must be an array, not " + Shown(*value));
    return;
  }
  // Applies only to an array that is present; an optional one left out passes whatever the
  // minimum.
  if (value->size() < minCount) {
    Fail(field, minCount == 1 ? std::string("must be a non-empty array")
                              : "must hold at least " + std::to_string(minCount) + " records");
    return;
  }
  // Stops at the first fault, so the callback is not run for the elements after it.
  for (std::size_t i = 0; i < value->size() && ok(); ++i) {
    const Json& element = (*value)[i];
    if (!element.is_object()) {
      Fail(Indexed(field, i), "must be an object, not " + Shown(element));
      return;
    }
    DataRecord child(document_, element, Joined(path_, Indexed(field, i)), label_);
    read(child, i);
    // Each element is checked against what its own callback run asked for, so a field may be
    // accepted in one record and refused in the next.
    child.RejectUnknown();
  }
}

// Must run after the callback is done, since a field not yet asked for counts as unknown. The
// object keeps its keys sorted, so of several unknown ones the first in that order is named, not
// the first in the file.
void DataRecord::RejectUnknown() {
  if (!ok()) return;
  for (auto it = object_.begin(); it != object_.end(); ++it) {
    if (std::find(asked_.begin(), asked_.end(), it.key()) == asked_.end()) {
      Fail(it.key(), "is not a known field");
      return;
    }
  }
}

// ERROR is written only on failure. A fault found inside READ does not undo what the callback has
// already stored, so the caller must discard that when the answer is false.
bool DataReader::Read(std::string_view text, const std::string& file, const std::function<void(DataRecord&)>& read,
                      std::string& error) {
  if (const std::size_t deep = TooDeep(text); deep != std::string_view::npos) {
    error =
        file + ": nests arrays and objects deeper than " + std::to_string(MAX_NESTING) + " at " + PlaceOf(text, deep);
    return false;
  }
  Json root;
  JsonBuilder builder(root);
  // The whole text must be one JSON value: anything but white space after it is an error too.
  if (!Json::sax_parse(text.begin(), text.end(), &builder) || builder.is_errored()) {
    error = file + ": not valid JSON at " + PlaceOf(text, builder.faultOffset);
    return false;
  }
  if (!root.is_object()) {
    error = file + ": must hold a JSON object, not " + Shown(root);
    return false;
  }
  DataDocument document(file);
  DataRecord record(document, root, "", "");
  // The callback does not run unless the text is sound JSON with an object at its root.
  read(record);
  record.RejectUnknown();
  if (document.fault) {
    error = *document.fault;
    return false;
  }
  // Reached only without a fault, so a refused document logs no warnings.
  for (const std::string& warning : document.warnings) Log::Warning(warning);
  return true;
}

bool DataReader::ReadFile(const std::string& path, const std::function<void(DataRecord&)>& read, std::string& error) {
  // Binary mode keeps the bytes as they are in the file, so the columns counted in errors match
  // it.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  const std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  return Read(text, path, read, error);
}

}  // namespace game
