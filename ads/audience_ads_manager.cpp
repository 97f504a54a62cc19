#include "ads/audience_ads_manager.h"

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "services/prefs/game_clock.h"

#include <algorithm>
#include <array>

namespace game {
namespace {

constexpr std::array<const char*, 12> POSITION_NAMES = {"None",           "X_Setting", "Continue", "NoThank_Offer",
                                                        "NoThank_TryOut", "TryAgain",  "X_Rate",   "X_Shop",
                                                        "ReturnHome",     "InGame",    "PauseAds", "AppBack"};

double NowMilliseconds() { return static_cast<double>(GameClock::Get().NowMilliseconds()); }

bool Contains(const std::vector<InterstitialPositionType>& list, InterstitialPositionType position) {
  return std::find(list.begin(), list.end(), position) != list.end();
}

}  // namespace

bool AudienceAdsManager::CheckShowInterstitial(InterstitialPositionType positionType) {
  if (positionType == InterstitialPositionType::None) return false;
  const double now = NowMilliseconds();
  // The first check starts both clocks, so no interstitial can follow it at once.
  if (lastTimeWatchInterstitial == UNSET) lastTimeWatchInterstitial = now;
  if (timeInit == UNSET) timeInit = now;
  const auto& inForce = cacheInterstitialPositons.empty() ? defaultInterstitialPositons : cacheInterstitialPositons;
  const bool listed = Contains(inForce, positionType);
  const bool inGame = positionType == InterstitialPositionType::InGame;
  const double sinceInterstitial = (now - lastTimeWatchInterstitial) / 1000.0;
  const double sinceStart = (now - timeInit) / 1000.0;
  const bool intervalKept = sinceInterstitial >= (inGame ? timeIntervalInGame : timeInterval);
  bool blocked = false;
  if (lastTimeWatchReward != UNSET) {
    const double sinceReward = (now - lastTimeWatchReward) / 1000.0;
    blocked = sinceReward < (inGame ? timeIntervalInGame : timeReward);
    // A rewarded video holds interstitials back only until the first check that finds its gap over.
    if (!blocked) lastTimeWatchReward = UNSET;
  }
  Log::Info("Check Audience: " + std::string(listed ? "True" : "False") + " " + (intervalKept ? "True" : "False") +
            ", timeCount = " + std::to_string(sinceInterstitial) +
            ", timeFromFirstInit = " + std::to_string(sinceStart));
  const bool eligible = listed && intervalKept && sinceStart > firstDelay && !blocked;
  Log::Info(eligible ? "Check Audience: true" : "Check Audience: false");
  return eligible;
}

bool AudienceAdsManager::CheckCanShowPauseAds() const {
  const auto& inForce = cacheInterstitialPositons.empty() ? defaultInterstitialPositons : cacheInterstitialPositons;
  return Contains(inForce, InterstitialPositionType::PauseAds);
}

void AudienceAdsManager::InitMediation(const std::function<void(std::vector<std::string>)>& onCompleteCallBack) {
  std::string answer = defaultMediation;
  if (loadInterstialDataDone && !mediations.empty()) {
    const std::array<const char*, 3> candidates = {"ironsource", "mopub", "maxapplovin"};
    std::array<int, 3> sums{};
    int total = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      for (const auto& [name, weight] : mediations) {
        if (name == candidates[i]) total += std::max(0, weight);
      }
      sums[i] = total;
    }
    if (total > 0) {
      const int r = Random::Range(0, total);
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (sums[i] > r) {
          answer = candidates[i];
          break;
        }
      }
    }
  }
  Log::Info("InitMediation netw " + answer);
  if (onCompleteCallBack) onCompleteCallBack({answer});
}

void AudienceAdsManager::ReadAsset(DataRecord& root) {
  root.Records(
      "defaultInterstitialPositons",
      [this](DataRecord& record, std::size_t) {
        InterstitialPositionType position = InterstitialPositionType::None;
        record.Choice("position", position, POSITION_NAMES);
        if (!Contains(defaultInterstitialPositons, position)) defaultInterstitialPositons.push_back(position);
      },
      0, Presence::Optional);
  const NumberLimits seconds = NumberLimits::Between(0, 24 * 3600);
  root.Read("timeInterval", timeInterval, seconds, Presence::Optional);
  root.Read("timeIntervalInGame", timeIntervalInGame, seconds, Presence::Optional);
  root.Read("firstDelay", firstDelay, seconds, Presence::Optional);
  root.Read("timeReward", timeReward, seconds, Presence::Optional);
  root.Read("defaultMediation", defaultMediation, Presence::Optional);
}

}  // namespace game
