#include "platform/base/random.h"

#include "platform/base/service_locator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

// Answers the same raw bits forever, to reach the ends of the ranges.
class FixedBits : public RandomSource {
 public:
  explicit FixedBits(std::uint64_t bits) : bits_(bits) {}
  // Overriding this alone is enough, because Range and value draw their bits through it.
  std::uint64_t NextUint64() override { return bits_; }

 private:
  std::uint64_t bits_;
};

TEST(RandomTest, SequencesMatchTheReferenceAlgorithms) {
  // Values from an independent implementation of splitmix64 seeding and
  // xoshiro256**; a change here would change every seeded replay.
  RandomSource zero(0);
  const std::uint64_t expectedRaw[] = {0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull,
                                       0x6aa594f1262d2d2cull};
  for (const std::uint64_t expected : expectedRaw) EXPECT_EQ(zero.NextUint64(), expected);

  RandomSource source(12345);
  std::vector<int> small;
  for (int i = 0; i < 12; ++i) small.push_back(source.Range(0, 100));
  EXPECT_EQ(small, (std::vector<int>{74, 13, 96, 4, 55, 1, 15, 29, 38, 91, 78, 53}));

  // Reseeding discards the twelve draws above, so this list depends on 2024 alone.
  source.InitState(2024);
  std::vector<int> wide;
  for (int i = 0; i < 6; ++i) wide.push_back(source.Range(-1000000, 1000000));
  EXPECT_EQ(wide, (std::vector<int>{-888415, 564207, -855891, -680569, 547300, -510256}));

  source.InitState(7);
  // The unit value is a whole number from 0 to 16777215 (2^24 - 1) divided by 16777215, which is
  // why both 0 and 1 can come out.
  const float expectedUnit[] = {11753722.0f / 16777215.0f, 4676669.0f / 16777215.0f, 14086611.0f / 16777215.0f};
  for (const float expected : expectedUnit) EXPECT_EQ(source.value(), expected);
}

TEST(RandomTest, IntRangeStaysInBoundsAndReachesEveryValue) {
  constexpr int INT_LOW = std::numeric_limits<int>::min();
  constexpr int INT_HIGH = std::numeric_limits<int>::max();
  struct Case {
    int min, max;
    int expectedLow, expectedHigh;  // inclusive bounds of the answers
  };
  // The upper end is excluded, so {-3, 3} gives -3 to 2. When max is not above min the answer is
  // min: {7, 3} gives 7. The rows at the limits of int catch a width computed in int, which would
  // overflow.
  const Case cases[] = {
      {0, 1, 0, 0},
      {-3, 3, -3, 2},
      {5, 5, 5, 5},
      {7, 3, 7, 7},
      {-1, 0, -1, -1},
      {INT_LOW, INT_LOW + 1, INT_LOW, INT_LOW},
      {INT_HIGH - 2, INT_HIGH, INT_HIGH - 2, INT_HIGH - 1},
      {INT_LOW, INT_HIGH, INT_LOW, INT_HIGH - 1},
      {INT_HIGH, INT_LOW, INT_HIGH, INT_HIGH},
  };
  RandomSource source(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ", " + std::to_string(c.max));
    std::map<int, int> seen;
    // The widest range whose values are counted has six of them, so 2000 draws leave practically
    // no chance of missing one.
    for (int i = 0; i < 2000; ++i) {
      const int drawn = source.Range(c.min, c.max);
      ASSERT_GE(drawn, c.expectedLow);
      ASSERT_LE(drawn, c.expectedHigh);
      ++seen[drawn];
    }
    // Widened first, because the full range has 4294967295 values, more than an int can hold.
    const long long span = static_cast<long long>(c.expectedHigh) - c.expectedLow + 1;
    if (span <= 10) {
      EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value should come up";
    }
  }
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
  struct Case {
    float min, max;
  };
  // Includes an empty range, a reversed one and one whose ends differ by sixteen powers of ten,
  // where rounding could easily miss an end.
  const Case cases[] = {{-2.5f, 7.25f}, {0.0f, 1.0f}, {3.0f, 3.0f}, {5.0f, 1.0f}, {1e-8f, 1e8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ", " + std::to_string(c.max));
    FixedBits lowest(0);
    FixedBits highest(~0ull);
    // All bits clear must give min and all bits set must give max, exactly. In the reversed row
    // that means 5 and then 1.
    EXPECT_EQ(lowest.Range(c.min, c.max), c.min);
    EXPECT_EQ(highest.Range(c.min, c.max), c.max);
    RandomSource source(3);
    // Sorted, because a reversed range still draws between its two ends.
    const float low = std::min(c.min, c.max);
    const float high = std::max(c.min, c.max);
    for (int i = 0; i < 1000; ++i) {
      const float drawn = source.Range(c.min, c.max);
      ASSERT_GE(drawn, low);
      ASSERT_LE(drawn, high);
    }
  }
  EXPECT_EQ(FixedBits(0).value(), 0.0f);
  EXPECT_EQ(FixedBits(~0ull).value(), 1.0f);
}

TEST(RandomTest, IntRangeIsUniform) {
  constexpr int BUCKETS = 10;
  constexpr int DRAWS = 100000;
  RandomSource source(20240601);
  int counts[BUCKETS] = {};
  for (int i = 0; i < DRAWS; ++i) ++counts[source.Range(0, BUCKETS)];
  double chiSquare = 0.0;
  const double expected = static_cast<double>(DRAWS) / BUCKETS;
  // Each bucket expects 10000 draws, so a count that is off by 100 adds 100 * 100 / 10000 = 1 to
  // the sum.
  for (const int count : counts) chiSquare += (count - expected) * (count - expected) / expected;
  // 27.88 is the 0.1% tail of chi-square with 9 degrees of freedom; the seed is fixed, so this never flakes.
  EXPECT_LT(chiSquare, 27.88);
}

TEST(RandomTest, StaticCallsUseTheInjectedSource) {
  {
    FixedBits highest(~0ull);
    // Provides the source for this block only; the calls after it must not see it any more.
    ScopedService<RandomSource> provided(&highest);
    EXPECT_EQ(Random::value(), 1.0f);
    EXPECT_EQ(Random::Range(0, 10), 9);
  }

  // The shared source may have been used before, so it is seeded to match a local one and then
  // compared draw by draw.
  Random::InitState(12345);
  RandomSource reference(12345);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 100), reference.Range(0, 100));
  // Agrees only if both sources have used up the same number of draws so far.
  EXPECT_EQ(Random::Range(-4.0f, 4.0f), reference.Range(-4.0f, 4.0f));
}

// A stream of a seed starts the same whatever was drawn before it, keeps the seed, and differs from the other
// streams and from another seed's.
TEST(RandomTest, AStreamOfASeedStartsTheSameWhateverWasDrawnBefore) {
  auto firstDraws = [](RandomSource& source) {
    std::vector<std::uint64_t> draws;
    for (int i = 0; i < 4; ++i) draws.push_back(source.NextUint64());
    return draws;
  };
  RandomSource fresh(7);
  fresh.InitStream(3);
  const std::vector<std::uint64_t> expected = firstDraws(fresh);

  RandomSource used(7);
  // Moves the state far from its start; a stream derived from the current state instead of the
  // seed would now differ.
  for (int i = 0; i < 1000; ++i) used.NextUint64();
  used.InitStream(3);
  EXPECT_EQ(firstDraws(used), expected);
  EXPECT_EQ(used.seed(), 7u);

  // The neighbouring streams of the same seed, then the same stream of the neighbouring seed.
  for (const auto& [seed, stream] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{{7, 2}, {7, 4}, {8, 3}}) {
    RandomSource other(seed);
    other.InitStream(stream);
    EXPECT_NE(firstDraws(other), expected) << "seed " << seed << ", stream " << stream;
  }
  RandomSource plain(7);
  EXPECT_NE(firstDraws(plain), expected) << "a stream is not the seed's own sequence";
}

}  // namespace
}  // namespace game
