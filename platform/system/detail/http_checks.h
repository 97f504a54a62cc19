#pragma once

#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace game::detail {

// What every HTTP backend checks and trims the same way, so a request refused by one is
// refused by all.

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

inline std::string_view Trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// A CR or LF in a header would let a caller's value smuggle extra header lines.
inline bool ValidHeader(const std::pair<std::string, std::string>& header) {
  const auto hasBreak = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
  return !header.first.empty() && header.first.find(':') == std::string::npos && !hasBreak(header.first) &&
         !hasBreak(header.second);
}

inline bool KnownMethod(const std::string& method) {
  return method == "GET" || method == "POST" || method == "PUT" || method == "DELETE";
}

}  // namespace game::detail
