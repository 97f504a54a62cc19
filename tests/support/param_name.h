#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace game::testing {

/// TEXT as a test name: letters and digits kept, every other run of characters one underscore, the
/// minus of a negative number as "minus" (gtest accepts only [A-Za-z0-9_] in names).
inline std::string ParamName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else if (c == '-' && (name.empty() || gap)) {
      if (!name.empty()) name += '_';
      name += "minus";
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "empty" : name;
}

}  // namespace game::testing
