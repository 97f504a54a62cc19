/*
 * Checks ShortestText and ParseDoubleText against the C library and, where the standard library
 * has them, its floating-point to_chars and from_chars. A sweep of random and extreme values is
 * written as text and read back bit for bit, while two tables pin the exact spelling and the
 * accepted grammar. The last test joins the two functions under test with no library in between.
 */
#include "platform/base/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

// The standard library's own floating-point forms, where it has them, are the reference.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define GAME_HAS_FLOAT_CHARCONV 1
#else
// Without the reference the sweep still proves that a text reads back exactly, but no longer that
// it is the shortest one.
#define GAME_HAS_FLOAT_CHARCONV 0
#endif

namespace game {
namespace {

// A small fixed-seed generator so the sweep covers the same bit patterns everywhere.
struct SplitMix {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

// Random bit patterns, plus the values either side of every power of two, where the
// spacing of the floats halves and the shortest decimal is hardest to find.
template <class Float, class Bits>
std::vector<Float> SweepValues(int randomCount) {
  std::vector<Float> values;
  SplitMix random{0x5eed};
  for (int i = 0; i < randomCount; ++i) {
    // A bit_cast needs both types to have the same size, so for a float the 64 random bits are
    // first cut to the low 32.
    const auto value = std::bit_cast<Float>(static_cast<Bits>(random.Next()));
    // Patterns that mean infinity or NaN are dropped, so the result can hold fewer than
    // randomCount random values.
    if (std::isfinite(value)) values.push_back(value);
  }
  // The limits count exponents one higher than ldexp does: a float's min_exponent is -125, while
  // its smallest normal power is 2^-126.
  for (int exponent = std::numeric_limits<Float>::min_exponent - 1;
       exponent <= std::numeric_limits<Float>::max_exponent - 1; ++exponent) {
    const Float power = std::ldexp(Float(1), exponent);
    for (const Float value : {power, std::nextafter(power, Float(0)), std::nextafter(power, Float(INFINITY))}) {
      if (std::isfinite(value)) values.push_back(value);
    }
  }
  // Tenths from 0 to 99.9, whose shortest form has at most three digits.
  for (int i = 0; i < 1000; ++i) values.push_back(static_cast<Float>(i) / 10);
  values.push_back(std::numeric_limits<Float>::denorm_min());
  values.push_back(std::numeric_limits<Float>::max());
  return values;
}

template <class Float>
Float Read(const std::string& text) {
  // A float is parsed directly as a float. Going through double would round twice and could land
  // on a neighbouring value.
  if constexpr (sizeof(Float) == sizeof(float)) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

template <class Float, class Bits>
void ExpectShortestAndExact(int randomCount) {
  for (const Float value : SweepValues<Float, Bits>(randomCount)) {
    const std::string text = ShortestText(value);
    const Float back = Read<Float>(text);
    // Comparing bits instead of values also tells -0 from 0.
    ASSERT_EQ(std::bit_cast<Bits>(back), std::bit_cast<Bits>(value)) << text;
#if GAME_HAS_FLOAT_CHARCONV
    // The longest shortest form of a double takes 24 characters, so the buffer is ample. No
    // terminator is written, which is why the string is built from two pointers.
    char reference[64];
    const auto end = std::to_chars(reference, reference + sizeof reference, value).ptr;
    ASSERT_EQ(text, std::string(reference, end)) << "bits " << std::bit_cast<Bits>(value);
#endif
  }
}

TEST(NumberTextTest, FloatsReadBackToTheSameBitsInTheShortestForm) {
  ExpectShortestAndExact<float, std::uint32_t>(50000);
  ExpectShortestAndExact<double, std::uint64_t>(50000);
}

TEST(NumberTextTest, KnownValuesTakeTheStandardForm) {
  struct Case {
    double value;
    bool single;
    const char* text;
  };
  // The shorter of plain and scientific form is expected, and plain on a tie: 10000 and 1e+04 both
  // take five characters, so 10000 stays, while 100000 loses to 1e+05. As a float, 194367670000
  // becomes the nearest multiple of 16384, which is 194367668224.
  const Case cases[] = {
      {0.1, false, "0.1"},
      {0.1, true, "0.1"},
      {1e-5, true, "1e-05"},
      {2.6, true, "2.6"},
      {194367670000.0, true, "194367668224"},
      {10000, false, "10000"},
      {100000, false, "1e+05"},
      {123000, false, "123000"},
      {0.001, false, "0.001"},
      {0.0001, false, "1e-04"},
      {1e20, false, "1e+20"},
      {1.5e300, false, "1.5e+300"},
      {-0.0, false, "-0"},
      {0.0, true, "0"},
      {-2.5, false, "-2.5"},
      {5e-324, false, "5e-324"},
      {1.7976931348623157e308, false, "1.7976931348623157e+308"},
      {INFINITY, false, "inf"},
      {-INFINITY, true, "-inf"},
      {NAN, false, "nan"},
      {-NAN, false, "-nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.single ? ShortestText(static_cast<float>(c.value)) : ShortestText(c.value), c.text);
  }
}

TEST(NumberTextTest, ParsingTakesWhatTheStandardTakes) {
  struct Case {
    const char* text;
    bool valid;
    double value;
  };
  // The whole text has to be a number: spaces, a leading plus and hex are refused. So is 1e400,
  // which a double cannot hold, although a written "inf" is accepted.
  const Case cases[] = {
      {"0", true, 0.0},        {"2.5", true, 2.5},
      {"-1e-3", true, -1e-3},  {"1E+2", true, 100.0},
      {".5", true, 0.5},       {"5.", true, 5.0},
      {"0.1", true, 0.1},      {"123456789012345678901234567890", true, 1.2345678901234568e29},
      {"inf", true, INFINITY}, {"-Infinity", true, -INFINITY},
      {"", false, 0},          {"-", false, 0},
      {".", false, 0},         {" 1", false, 0},
      {"1 ", false, 0},        {"+1", false, 0},
      {"0x10", false, 0},      {"1e", false, 0},
      {"1e+", false, 0},       {"1.2.3", false, 0},
      {"abc", false, 0},       {"1e400", false, 0},
      {"-1e400", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> parsed = ParseDoubleText(c.text);
    // Asserted, because the value is dereferenced next.
    ASSERT_EQ(parsed.has_value(), c.valid);
    if (c.valid) {
      EXPECT_EQ(*parsed, c.value);
    }
#if GAME_HAS_FLOAT_CHARCONV
    const std::string_view text(c.text);
    double reference = 0.0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), reference);
    // from_chars stops quietly at the first character it cannot use, as after the 1 in "1 ", so
    // reaching the end of the text is part of being valid.
    EXPECT_EQ(problem == std::errc() && end == text.data() + text.size(), c.valid);
#endif
  }
  // NaN equals nothing, itself included, so these cases cannot go through the table's comparison.
  EXPECT_TRUE(std::isnan(*ParseDoubleText("nan")));
  EXPECT_TRUE(std::isnan(*ParseDoubleText("-nan")));
  EXPECT_FALSE(ParseDoubleText("nan(").has_value());
}

TEST(NumberTextTest, ShortestTextReadsBackThroughTheParser) {
  for (const double value : SweepValues<double, std::uint64_t>(20000)) {
    const std::optional<double> back = ParseDoubleText(ShortestText(value));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value));
  }
}

}  // namespace
}  // namespace game
