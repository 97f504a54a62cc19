/*
 * Decides whether an interstitial may show at a position now, and draws the mediation to use.
 * ReadAsset supplies the starting pacing, LoadInterstitialData replaces it with the server's, and
 * CheckShowInterstitial weighs the result against clocks kept in milliseconds, while the pacing
 * itself is in seconds. The server's positions take the place of the asset's as soon as there is
 * one. InitMediation draws by the server's weights only when LoadInterstitialData has stored some
 * before it; otherwise it answers with defaultMediation.
 */
#include "ads/audience_ads_manager.h"

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "services/prefs/game_clock.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace game {
namespace {

// Indexed by the enum's value, so the order must follow InterstitialPositionType. The size also
// bounds the positionId that ReadElement takes, and ReadAsset matches against the same names.
constexpr std::array<const char*, 12> POSITION_NAMES = {"None",           "X_Setting", "Continue", "NoThank_Offer",
                                                        "NoThank_TryOut", "TryAgain",  "X_Rate",   "X_Shop",
                                                        "ReturnHome",     "InGame",    "PauseAds", "AppBack"};

double NowMilliseconds() { return static_cast<double>(GameClock::Get().NowMilliseconds()); }

bool Contains(const std::vector<InterstitialPositionType>& list, InterstitialPositionType position) {
  return std::find(list.begin(), list.end(), position) != list.end();
}

// One element of the server's interstitials array, read whole or not at all.
struct InterstitialElement {
  InterstitialPositionType position = InterstitialPositionType::None;
  int interval = 0;
  int firstDelay = 0;
  int rewardVideoInterval = 0;
  // Stands when the element has no intervalInGame, and then replaces the manager's own value.
  int intervalInGame = 120;
  std::vector<std::pair<std::string, int>> mediations;
};

// Gives nothing for a missing key or for a number written as 25.0. The range is tested before the
// narrowing cast, so 3000000000 is refused instead of wrapping. It reads positionId as well as the
// times.
std::optional<int> Seconds(const nlohmann::json& element, const char* key) {
  const auto it = element.find(key);
  if (it == element.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<std::int64_t>();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<InterstitialElement> ReadElement(const nlohmann::json& element) {
  if (!element.is_object()) return std::nullopt;
  InterstitialElement read;
  const std::optional<int> position = Seconds(element, "positionId");
  // Keeps the cast and the later lookup in POSITION_NAMES within range: 0 to 11 pass, 12 refuses
  // the element.
  if (!position || *position < 0 || *position >= static_cast<int>(POSITION_NAMES.size())) return std::nullopt;
  read.position = static_cast<InterstitialPositionType>(*position);
  const std::optional<int> interval = Seconds(element, "interval");
  const std::optional<int> firstDelay = Seconds(element, "firstDelay");
  const std::optional<int> reward = Seconds(element, "rewardVideoInterval");
  if (!interval || !firstDelay || !reward) return std::nullopt;
  read.interval = *interval;
  read.firstDelay = *firstDelay;
  read.rewardVideoInterval = *reward;
  // This key may be absent, but a value that does not read refuses the whole element.
  if (element.contains("intervalInGame")) {
    const std::optional<int> inGame = Seconds(element, "intervalInGame");
    if (!inGame) return std::nullopt;
    read.intervalInGame = *inGame;
  }
  const auto mediations = element.find("mediations");
  if (mediations == element.end() || !mediations->is_object()) return std::nullopt;
  for (const auto& [name, weight] : mediations->items()) {
    if (!weight.is_number_integer()) return std::nullopt;
    const auto value = weight.get<std::int64_t>();
    // A negative weight becomes 0, and the cap keeps InitMediation's int sums far from overflow:
    // its three candidates reach 3,000,000 at most.
    read.mediations.emplace_back(name, static_cast<int>(std::clamp<std::int64_t>(value, 0, 1'000'000)));
  }
  return read;
}

}  // namespace

void AudienceAdsManager::LoadInterstitialData(const std::string& listInsterstitialJson) {
  cacheInterstitialPositons.clear();
  // Restarted before the text is looked at, so an answer without a list also puts off the next
  // interstitial.
  lastTimeWatchInterstitial = NowMilliseconds();
  // With exceptions off, malformed text yields a discarded value, which the array test below turns
  // away.
  const nlohmann::json list =
      listInsterstitialJson.empty() ? nlohmann::json() : nlohmann::json::parse(listInsterstitialJson, nullptr, false);
  if (!list.is_array() || list.empty()) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::optional<InterstitialElement> element = ReadElement(list[i]);
    if (!element) {
      Log::Warning("AudienceAdsManager: interstitials[" + std::to_string(i) + "] does not read; it is skipped");
      continue;
    }
    // These values are shared by the positions, not kept for each: after elements with intervals
    // 30 and 45, both positions wait 45 seconds.
    timeInterval = element->interval;
    firstDelay = element->firstDelay;
    timeReward = element->rewardVideoInterval;
    mediations = element->mediations;
    timeIntervalInGame = element->intervalInGame;
    // Set once, so a later answer does not start firstDelay over.
    if (timeInit == UNSET) timeInit = NowMilliseconds();
    if (!Contains(cacheInterstitialPositons, element->position)) {
      Log::Info("add position " + std::string(POSITION_NAMES[static_cast<std::size_t>(element->position)]));
      cacheInterstitialPositons.push_back(element->position);
    }
  }
  loadInterstialDataDone = true;
}

// Asking changes state: it starts unset clocks and may clear the rewarded one. A true answer does
// not itself move lastTimeWatchInterstitial.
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
  // With timeInterval 25 and the clock at 100,000 ms, a check at 124,000 finds 24 seconds and
  // fails; at 125,000 it finds 25 and passes.
  const bool intervalKept = sinceInterstitial >= (inGame ? timeIntervalInGame : timeInterval);
  bool blocked = false;
  if (lastTimeWatchReward != UNSET) {
    const double sinceReward = (now - lastTimeWatchReward) / 1000.0;
    // InGame uses its one gap for both waits, after an interstitial and after a rewarded video.
    blocked = sinceReward < (inGame ? timeIntervalInGame : timeReward);
    // A rewarded video holds interstitials back only until the first check that finds its gap over.
    if (!blocked) lastTimeWatchReward = UNSET;
  }
  Log::Info("Check Audience: " + std::string(listed ? "True" : "False") + " " + (intervalKept ? "True" : "False") +
            ", timeCount = " + std::to_string(sinceInterstitial) +
            ", timeFromFirstInit = " + std::to_string(sinceStart));
  // The start delay is compared strictly, unlike the interval: with firstDelay 60, exactly 60
  // seconds is still too early.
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
      // A running sum, so each candidate owns the stretch above the sum before it. Weights 50, 0
      // and 50 give 50, 50 and 100: a draw of 49 picks ironsource, 50 picks maxapplovin, and
      // mopub's empty stretch cannot be hit.
      sums[i] = total;
    }
    // Without a positive weight on a known name there is nothing to draw from, and the default
    // stays.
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
  // Called before this method returns.
  if (onCompleteCallBack) onCompleteCallBack({answer});
}

void AudienceAdsManager::ReadAsset(DataRecord& root) {
  root.Records(
      "defaultInterstitialPositons",
      [this](DataRecord& record, std::size_t) {
        InterstitialPositionType position = InterstitialPositionType::None;
        record.Choice("position", position, POSITION_NAMES);
        // A position listed twice in the asset is kept once.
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
