#include "platform/base/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace game {
namespace {

// Enough for a sign, 17 digits, a point, and an exponent of three digits.
constexpr int TEXT_CAPACITY = 40;

template <class Float>
Float ReadBack(const char* text) {
  if constexpr (sizeof(Float) == sizeof(float)) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// The significant digits and decimal exponent of the shortest decimal that reads back as
// VALUE (finite, above zero): 0.15 gives "15" and -1. printf's rounding is exact, so for
// each count of digits the nearest decimal of that many digits is tried, and where it
// misses, the next one up: below a power of two the doubles are twice as dense, so the
// range that reads back is narrower under the value than over it.
template <class Float>
void ShortestDigits(Float value, std::string& digits, int& exponent) {
  constexpr int MAX_DIGITS = std::numeric_limits<Float>::max_digits10;
  char text[TEXT_CAPACITY];
  for (int count = 1; count <= MAX_DIGITS; ++count) {
    std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
    // text is d[.ddd]e±XX; split it into the digits and the exponent.
    std::string mantissa;
    const char* p = text;
    for (; *p != 'e'; ++p) {
      if (*p != '.') mantissa += *p;
    }
    int exp = std::atoi(p + 1);
    if (ReadBack<Float>(text) == value) {
      digits = mantissa;
      exponent = exp;
      break;
    }
    // The next decimal up of COUNT digits: add one to the last digit, carrying.
    std::string up = mantissa;
    int i = static_cast<int>(up.size()) - 1;
    while (i >= 0 && up[i] == '9') up[i--] = '0';
    int upExp = exp;
    if (i >= 0) {
      ++up[i];
    } else {
      up = "1" + up.substr(0, up.size() - 1);
      ++upExp;
    }
    const std::string upText = up.substr(0, 1) + "." + up.substr(1) + "e" + std::to_string(upExp);
    if (ReadBack<Float>(upText.c_str()) == value) {
      digits = up;
      exponent = upExp;
      break;
    }
  }
  // The trailing zeros say nothing: 1e+01 is "1" at 1, not "10" at 1.
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string Scientific(const std::string& digits, int exponent) {
  std::string text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

std::string Fixed(const std::string& digits, int exponent) {
  if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent) - 1, '0') + digits;
  // The digits before the point.
  const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (whole >= digits.size()) return digits + std::string(whole - digits.size(), '0');
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

template <class Float>
std::string Shortest(Float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  std::string digits;
  int exponent = 0;
  ShortestDigits(std::fabs(value), digits, exponent);
  std::string fixed = Fixed(digits, exponent);
  std::string scientific = Scientific(digits, exponent);
  if (scientific.size() < fixed.size()) return sign + scientific;
  if (exponent + 1 > static_cast<int>(digits.size())) {
    // A whole number past its shortest digits is written out exactly, as printf's fixed
    // form gives it: the float nearest 194367670000 is 194367668224, and the text says so.
    char text[TEXT_CAPACITY * 8];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(std::fabs(value)));
    fixed = text;
  }
  return sign + fixed;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether TEXT is [-]digits[.digits][e[±]digits], [-]inf[inity] or [-]nan[(chars)], which
// is all std::from_chars takes in its general form; strtod also takes spaces, '+' and hex.
bool Spelled(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::string_view rest = text.substr(i);
  auto lower = [](std::string_view word, std::string_view want) {
    if (word.size() != want.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
      const char c = word[k] >= 'A' && word[k] <= 'Z' ? static_cast<char>(word[k] - 'A' + 'a') : word[k];
      if (c != want[k]) return false;
    }
    return true;
  };
  if (lower(rest, "inf") || lower(rest, "infinity")) return true;
  if (rest.size() >= 3 && lower(rest.substr(0, 3), "nan")) {
    if (rest.size() == 3) return true;
    if (rest[3] != '(' || rest.back() != ')') return false;
    for (const char c : rest.substr(4, rest.size() - 5)) {
      if (!IsDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_') return false;
    }
    return true;
  }
  std::size_t wholeDigits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++wholeDigits;
  std::size_t fractionDigits = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++fractionDigits;
  }
  if (wholeDigits + fractionDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == text.size();
}

}  // namespace

std::string ShortestText(double value) { return Shortest(value); }
std::string ShortestText(float value) { return Shortest(value); }

std::optional<double> ParseDoubleText(std::string_view text) {
  if (!Spelled(text)) return std::nullopt;
  const std::string copy(text);
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace game
