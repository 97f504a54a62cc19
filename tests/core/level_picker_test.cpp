/*
 * Checks which level LevelPicker draws next, given the number of levels, the current level and a
 * queue of recent picks that the picker itself updates. The table tests compare the set of levels
 * drawn over many seeds with the exact set allowed, so both a forbidden level and one that is
 * never drawn fail. The last two tests feed each pick back in as the current level and look at the
 * sequence that results.
 */
#include "core/level_picker.h"

#include "platform/base/random.h"
#include "platform/base/service_locator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <string>

namespace game {
namespace {

// Seeds per case. The largest allowed set has 9 levels; with even draws the chance of missing a
// given one 300 times is (8/9)^300, far below one in a billion.
constexpr int DRAWS = 300;

struct PickCase {
  const char* name;
  int levelAmount;
  std::optional<int> current;
  std::deque<int> recent;
  /// Every pick must be one of these, and with enough draws each shows up.
  std::set<int> allowed;
  friend void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
};

class RandomPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(RandomPick, DrawsOnlyAllowedLevelsAndEnds) {
  const PickCase& c = GetParam();
  std::set<int> seen;
  for (int seed = 0; seed < DRAWS; ++seed) {
    RandomSource source(static_cast<std::uint64_t>(seed));
    // The picker changes the queue, so each seed starts from its own copy of the case's history.
    std::deque<int> recent = c.recent;
    int picked = 0;
    {
      // The seeded source is provided only for this one pick, which makes a failure repeatable
      // from its seed.
      ScopedService<RandomSource> provided(&source);
      picked = LevelPicker::PickRandomIndex(c.levelAmount, c.current, recent);
    }
    ASSERT_TRUE(c.allowed.count(picked)) << "picked " << picked;
    seen.insert(picked);
    ASSERT_EQ(recent.back(), picked);
    ASSERT_LE(recent.size(), LevelPicker::RECENT_PICKS);
  }
  EXPECT_EQ(seen, c.allowed);
}

// Recent picks and the current level are excluded together. In the second case the queue 2, 5, 9,
// 7 already holds the current 7, so four of ten levels drop out and six remain.
const PickCase PICK_CASES[] = {
    {"FiveRecordsFourRecentLeaveOne", 5, 3, {0, 1, 2, 3}, {4}},
    {"NoneOfTheLastFourNorTheCurrent", 10, 7, {2, 5, 9, 7}, {0, 1, 3, 4, 6, 8}},
    {"FirstPickAfterTheLastAuthoredLevel", 10, 9, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {"NoLevelLoadedYetExcludesNothing", 3, std::nullopt, {}, {0, 1, 2}},
    // Five records, four recent picks and a current one that is not among them
    // would exclude all five: the oldest pick becomes eligible again.
    {"FiveRecordsAllExcluded", 5, 4, {0, 1, 2, 3}, {0}},
    {"FourRecordsReleaseTheOldestPick", 4, 3, {1, 2, 0, 3}, {1}},
    {"ThreeRecords", 3, 2, {0, 1, 2}, {0}},
    {"TwoRecordsAlternate", 2, 1, {0, 1}, {0}},
    {"OneRecordIsAlwaysPlayed", 1, 0, {0, 0, 0, 0}, {0}},
    {"OneRecordWithNothingLoaded", 1, std::nullopt, {}, {0}},
};

INSTANTIATE_TEST_SUITE_P(LevelPicker, RandomPick, ::testing::ValuesIn(PICK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LevelPicker, TheQueueKeepsTheLastFourPicks) {
  Random::InitState(11);
  std::deque<int> recent;
  std::optional<int> current;
  std::vector<int> picks;
  for (int i = 0; i < 5; ++i) {
    current = LevelPicker::PickRandomIndex(12, current, recent);
    picks.push_back(*current);
  }
  std::set<int> distinct(picks.begin(), picks.end());
  EXPECT_EQ(distinct.size(), 5u) << "no pick repeats one of the four before it";
  // The fifth pick pushes out picks[0], leaving the other four with the newest at the back.
  EXPECT_EQ(recent, (std::deque<int>{picks[1], picks[2], picks[3], picks[4]}));
}

TEST(LevelPicker, SmallCataloguesCycleThroughEveryLevel) {
  for (int levels = 2; levels <= 4; ++levels) {
    SCOPED_TRACE(levels);
    Random::InitState(static_cast<std::uint64_t>(levels));
    std::deque<int> recent;
    std::optional<int> current;
    std::vector<int> picks;
    for (int i = 0; i < 3 * levels; ++i) {
      const int picked = LevelPicker::PickRandomIndex(levels, current, recent);
      // On the first pass current is empty, which differs from any picked number, so the check
      // holds there too.
      EXPECT_NE(std::optional<int>(picked), current) << "the level just played is not drawn again";
      current = picked;
      picks.push_back(picked);
    }
    // The least recently played level comes next, so each window of LEVELS picks holds every level.
    for (std::size_t start = 0; start + static_cast<std::size_t>(levels) <= picks.size(); ++start) {
      // For four levels there are 12 picks and 9 windows, from picks 0 to 3 up to picks 8 to 11. A
      // window with a repeat gives a smaller set.
      const std::set<int> window(picks.begin() + static_cast<std::ptrdiff_t>(start),
                                 picks.begin() + static_cast<std::ptrdiff_t>(start) + levels);
      EXPECT_EQ(window.size(), static_cast<std::size_t>(levels));
    }
  }
}

}  // namespace
}  // namespace game
