/*
 * Feeds server answers as JSON text to the audience manager and checks the pacing values they
 * leave in AudienceAdsManager. Both managers are shared objects, so each case starts from
 * FreshPacing, and each test calls it again at the end to keep applied values out of later tests.
 */
#include "ads/audience_ads_manager.h"
#include "ads/audience_manager.h"
#include "tests/support/core_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

using Position = InterstitialPositionType;

// The pacing as a fresh run starts it, with the asset's timing.
AudienceAdsManager& FreshPacing() {
  // Resets the fields the answers change, but leaves defaultInterstitialPositons and
  // lastTimeWatchReward as they are. The values differ from those in Element, so an answer that
  // was not applied can be told from one that was.
  AudienceAdsManager& ads = AudienceAdsManager::Instance();
  ads.cacheInterstitialPositons.clear();
  ads.mediations.clear();
  ads.loadInterstialDataDone = false;
  ads.timeInterval = 25;
  ads.timeIntervalInGame = 0;
  ads.firstDelay = 60;
  ads.timeReward = 20;
  ads.lastTimeWatchInterstitial = AudienceAdsManager::UNSET;
  ads.timeInit = AudienceAdsManager::UNSET;
  return ads;
}

// The extra text lands inside the object after its last member, so it has to begin with a comma.
std::string Element(int position, int interval, const char* extra = "") {
  return R"({"positionId": )" + std::to_string(position) + R"(, "interval": )" + std::to_string(interval) +
         R"(, "firstDelay": 30, "rewardVideoInterval": 15, "mediations": {"maxapplovin": 100})" + extra + "}";
}

struct AnswerCase {
  const char* name;
  std::string answer;
  bool applied;
  std::vector<Position> positions;
  int timeInterval;
  // An applied element without "intervalInGame" leaves 120; the fresh value 0 means nothing was
  // applied.
  int timeIntervalInGame;
};

// Positions add up while timing is overwritten: intervals 40 then 50 leave both positions and 50.
// A repeated position is kept once, yet its later 45 still wins. The element with position 99 is
// dropped whole, so its interval of 1 does not replace 40.
TEST(AudiencePacing, ServerAnswersApplyWholeElementsAndTheLastOneWins) {
  const AnswerCase cases[] = {
      {"two positions",
       R"({"interstitials": [)" + Element(2, 40) + "," + Element(5, 50, R"(, "intervalInGame": 90)") + "]}",
       true,
       {Position::Continue, Position::TryAgain},
       50,
       90},
      {"a repeated position is stored once",
       R"({"interstitials": [)" + Element(2, 40) + "," + Element(2, 45) + "]}",
       true,
       {Position::Continue},
       45,
       120},
      {"an unreadable element is skipped",
       R"({"interstitials": [)" + Element(2, 40) + R"(, {"positionId": "two"}, {"positionId": 99, "interval": 1}])" +
           "}",
       true,
       {Position::Continue},
       40,
       120},
      {"an empty array changes nothing", R"({"interstitials": []})", false, {}, 25, 0},
      {"no array changes nothing", R"({"something": 1})", false, {}, 25, 0},
      {"text that is not JSON changes nothing", R"({"interstitials": [)", false, {}, 25, 0},
  };
  testing::TempStore store;
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudienceAdsManager& ads = FreshPacing();
    AudienceManager::Instance().LoadAudienceData(c.answer);
    EXPECT_EQ(ads.loadInterstialDataDone, c.applied);
    EXPECT_EQ(ads.cacheInterstitialPositons, c.positions);
    EXPECT_EQ(ads.timeInterval, c.timeInterval);
    EXPECT_EQ(ads.timeIntervalInGame, c.timeIntervalInGame);
    if (c.applied) {
      EXPECT_EQ(ads.firstDelay, 30);
      EXPECT_EQ(ads.timeReward, 15);
      EXPECT_NE(ads.timeInit, AudienceAdsManager::UNSET);
      std::string chosen;
      // The result is read on the next line, so this relies on InitMediation running its callback
      // before it returns.
      ads.InitMediation([&](std::vector<std::string> list) { chosen = list.at(0); });
      EXPECT_EQ(chosen, "maxapplovin");
    }
  }
  FreshPacing();
}

TEST(AudiencePacing, OnlyAnAnswerWithStatus200IsApplied) {
  testing::TempStore store;
  AudienceAdsManager& ads = FreshPacing();
  const std::string answer = R"({"interstitials": [)" + Element(2, 40) + "]}";
  // All three calls pass the same well-formed answer, so only the status can explain why the first
  // two change nothing.
  AudienceManager::Instance().OnRequestAudienceDataFromServerFinish(500, "", answer);
  AudienceManager::Instance().OnRequestAudienceDataFromServerFinish(0, "Couldn't connect to server", answer);
  EXPECT_FALSE(ads.loadInterstialDataDone);
  AudienceManager::Instance().OnRequestAudienceDataFromServerFinish(200, "", answer);
  EXPECT_TRUE(ads.loadInterstialDataDone);
  FreshPacing();
}

}  // namespace
}  // namespace game
